/*
 * Builds the Word bibliography XML for records of a RecordTable: lines writes the header, then for
 * each bookmark a b:Source block of element lines from WordSourceElement, which escapes each
 * field's prose value and picks the element by field name. Autor and Typ have their own builders,
 * other fields go through WordFields::sourceElement, and fields without an element are left out.
 * write joins the lines and hands the bytes to AtomicFile.
 */
#include "wordsourcelist.h"

#include "atomicfile.h"
#include "authornames.h"
#include "helpers.h"
#include "markupescape.h"
#include "tablewalk.h"
#include "wordfields.h"

namespace {

struct TypeOf {
    const char* type;
    const char* sourceType;
};
// Types are compared exactly, so "Book" or "ARTICLE" match no row and pass through unchanged;
// several entry types share one source type.
constexpr TypeOf SourceTypes[] = {
    {"book", "Book"},
    {"inbook", "BookSection"},
    {"booklet", "BookSection"},
    {"incollection", "BookSection"},
    {"article", "JournalArticle"},
    {"inproceedings", "ConferenceProceedings"},
    {"conference", "ConferenceProceedings"},
    {"proceedings", "ConferenceProceedings"},
    {"collection", "ConferenceProceedings"},
    {"techreport", "Report"},
    {"manual", "Report"},
    {"misc", "Misc"},
    {"patent", "Patent"},
    {"mastersthesis", "Report"},
    {"phdthesis", "Report"},
    {"unpublished", "Report"},
};

// The content is put in as it is, so callers pass text already escaped.
QString element(const QString& name, const QString& content) {
    return u'<' + name + u'>' + content + QStringLiteral("</") + name + u'>';
}

} // namespace

QString XmlEscape(const QString& text) {
    return EscapeMarkup(text, MarkupMode::XmlMinimal);
}

QString WordSourceType(const QString& escapedType) {
    for (const TypeOf& t : SourceTypes)
        if (escapedType == QLatin1String(t.type)) return QLatin1String(t.sourceType);
    return escapedType;
}

QString WordAuthorList(const QString& escapedAuthors) {
    QString out = QStringLiteral("<b:Author><b:Author><b:NameList>");
    // Each person is split at the first comma: "Doe, Jane" gives Doe and Jane; without a comma the
    // whole text is the last name and b:First is empty.
    for (const QString& person : SplitAuthorNames(escapedAuthors, true)) {
        const qsizetype comma = person.indexOf(u',');
        const QString last = comma < 0 ? person : TrimControls(person.left(comma));
        const QString first = comma < 0 ? QString() : TrimControls(person.mid(comma + 1));
        out += QStringLiteral("<b:Person>") + element(QStringLiteral("b:Last"), last) +
               element(QStringLiteral("b:First"), first) + QStringLiteral("</b:Person>");
    }
    out += QStringLiteral("</b:NameList></b:Author></b:Author>");
    return out;
}

QString WordSourceElement(const QString& fieldName, const QString& value) {
    if (value.isEmpty()) return {};
    const QString escaped = XmlEscape(value);
    if (fieldName == u"Autor") return WordAuthorList(escaped);
    if (fieldName == u"Typ") return element(QStringLiteral("b:SourceType"), WordSourceType(escaped));
    const QString name = WordFields::sourceElement(fieldName);
    return name.isEmpty() ? QString() : element(name, escaped);
}

QStringList WordSourceList::lines(const QList<RecordTable::Bookmark>& records) {
    if (table_.active()) table_.checkBrowseMode();
    QStringList out;
    out << QStringLiteral("<?xml version=\"1.0\"?>")
        << QStringLiteral("<b:Sources SelectedStyle=\"\" xmlns:b=\"%1\" xmlns=\"%1\">").arg(WordFields::Namespace);
    const int fields = table_.fieldCount();
    // Names are read once, ahead of the record loop, and then looked up by field position.
    QStringList names;
    for (int f = 0; f < fields; ++f)
        names << table_.field(f).name;
    for (const RecordTable::Bookmark bm : records) {
        out << QStringLiteral("<b:Source>");
        for (int f = 0; f < fields; ++f) {
            // Each stored text passes through prose_ with its table and field position before
            // WordSourceElement escapes it.
            const QString line = WordSourceElement(names.at(f), prose_.field(table_, f, table_.textAt(bm, f)));
            if (!line.isEmpty()) out << line;
        }
        out << QStringLiteral("</b:Source>");
    }
    out << QStringLiteral("</b:Sources>");
    return out;
}

QStringList WordSourceList::lines() {
    if (table_.active()) table_.checkBrowseMode();
    return lines(ShownRecords(table_));
}

void WordSourceList::write(const QString& fileName) {
    const QStringList all = lines();
    // Joined as TextFileStore::joinLines does: UTF-8, each line ended by LF, no byte-order mark.
    QByteArray bytes;
    for (const QString& line : all) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    AtomicFile::write(fileName, bytes);
}

QString WordSourceList::fileNameFor(const QString& chosenName) {
    return WithExtension(chosenName, QStringLiteral(".xml"));
}
