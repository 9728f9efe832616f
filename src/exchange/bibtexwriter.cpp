#include "bibtexwriter.h"

#include "atomicfile.h"
#include "bibtexvalue.h"
#include "helpers.h"
#include "preamblefile.h"
#include "recordfields.h"
#include "resourcestrings.h"
#include "stringlistfile.h"
#include "tablewalk.h"

#include <QSet>

namespace {

const QString Indent = QStringLiteral("        ");

// A name BibTeX takes (an entry type, a @string name): the text without the characters it refuses; empty when
// nothing usable is left.
QString nameText(const QString& text) {
    const QString name = BibTeXValue::identifier(text);
    return name.isEmpty() || name.front().isDigit() ? QString() : name;
}

// A @string text between the delimiters BibTeX reads it with: as written when it is one group in braces, in quotation
// marks when it holds none, in braces otherwise.
QString delimitedText(const QString& text) {
    if (BibTeXValue::isOneGroup(text)) return text;
    if (text.contains(u'"')) return u'{' + text + u'}';
    return u'"' + text + u'"';
}

// The body of the @preamble command closed, so that the command ends where it should and takes no entry with it:
// a "}" without partner is left out, and braces and a quoted string left open are closed at the end, which keeps
// the whole text inside the command.
QString closedPreambleBody(const QString& body) {
    QString out;
    out.reserve(body.size() + 8);
    int depth = 0;
    bool inQuotes = false;
    for (const QChar c : body) {
        if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            if (depth == 0) continue;
            --depth;
        } else if (c == u'"' && depth == 0) {
            inQuotes = !inQuotes;
        }
        out.append(c);
    }
    out.append(QString(depth, u'}'));
    if (inQuotes) out.append(u'"');
    return out;
}

} // namespace

BibTeXWriter::BibTeXWriter(RecordTable& table, const QString& configDir) : table_(table), configDir_(configDir) {}

QString BibTeXWriter::withBibExtension(const QString& fileName) {
    return WithDefaultExtension(fileName, QStringLiteral(".bib"));
}

QString BibTeXWriter::adjustedMessage(const Result& result) {
    if (result.adjusted.isEmpty()) return QString();
    QString text = rs(rs_x_bibtex_angepasst).arg(result.adjusted.size());
    for (qsizetype i = 0; i < result.adjusted.size() && i < NamedAdjustments; ++i) {
        const Adjusted& a = result.adjusted.at(i);
        text += u'\n' + a.name;
        if (!a.writtenAs.isEmpty()) text += QStringLiteral(" \u2192 ") + a.writtenAs;
        if (!a.parts.isEmpty()) text += QStringLiteral(": ") + a.parts.join(QStringLiteral(", "));
    }
    if (result.adjusted.size() > NamedAdjustments) text += QStringLiteral("\n...");
    return text;
}

QByteArray BibTeXWriter::render() {
    table_.checkBrowseMode();
    return render(ShownRecords(table_));
}

QByteArray BibTeXWriter::render(const QList<RecordTable::Bookmark>& records) {
    QByteArray out;
    writeTo(records, [&out](QByteArrayView utf8) { out.append(utf8); });
    return out;
}

BibTeXWriter::Result BibTeXWriter::write(const QString& fileName) {
    table_.checkBrowseMode();
    return write(fileName, ShownRecords(table_));
}

BibTeXWriter::Result BibTeXWriter::write(const QString& fileName, const QList<RecordTable::Bookmark>& records) {
    AtomicFile file(fileName);
    file.open();
    writeTo(records, [&file](QByteArrayView utf8) { file.writeChecked(utf8); });
    file.commit();
    return result_;
}

void BibTeXWriter::writeTo(const QList<RecordTable::Bookmark>& records, const Sink& sink) {
    if (table_.active()) table_.checkBrowseMode();
    result_ = Result();
    // Each entry is put together as text and handed on as UTF-8 at once, so that the whole file is never held.
    QString chunk;
    const auto addLine = [&chunk](const QString& line) {
        chunk += line;
        chunk += u'\n';
    };
    const auto hand = [&] {
        sink(chunk.toUtf8());
        chunk.clear();
    };

    const PreambleFile preamble(configDir_);
    if (preamble.exists()) {
        QStringList command = PreambleFile::bibTeXCommand(preamble.lines());
        if (!command.isEmpty()) {
            // "@preamble{" and the first body, later bodies, and "}" on a line of its own.
            command.removeLast();
            const QString head = QStringLiteral("@preamble{");
            const QString body = command.join(u'\n').mid(head.size());
            const QString closed = closedPreambleBody(body);
            if (closed != body) result_.adjusted.append({QStringLiteral("@preamble"), QString(), {}});
            addLine(head + closed);
            addLine(QStringLiteral("}"));
            addLine(QStringLiteral(" "));
        }
    }

    // A value is written bare, as a reference, when it is the name of a @string written above or a month macro;
    // BibTeX matches such names without regard to case.
    QSet<QString> stringNames;
    qsizetype longestStringName = 0;
    for (const QString& line : StringListFile(configDir_).lines()) {
        if (line.isEmpty()) continue;
        const QString written = StringListFile::nameOf(line);
        const QString name = nameText(written);
        Adjusted adjusted{QStringLiteral("@string ") + written, QString(), {}};
        if (name.isEmpty() || !line.contains(u'=')) {
            // No definition BibTeX could read: left out, and said so.
            result_.adjusted.append(adjusted);
            continue;
        }
        if (name != written) adjusted.writtenAs = name;
        const QString text = StringListFile::textOf(line);
        const QString balanced = BibTeXValue::balanceBraces(text);
        if (balanced != text) adjusted.parts.append(name);
        if (!adjusted.writtenAs.isEmpty() || !adjusted.parts.isEmpty()) result_.adjusted.append(adjusted);
        stringNames.insert(name.toLower());
        longestStringName = qMax(longestStringName, name.toLower().size());
        addLine(QStringLiteral("@string{") + name + QStringLiteral(" = ") + delimitedText(balanced) + u'}');
        addLine(QStringLiteral(" "));
    }
    hand();

    const QStringList names = BibTeXNameTableFor(table_);
    const int fields = table_.fieldCount();
    const int total = int(records.size());
    for (int p = 0; p < total; ++p) {
        if (progress_) progress_(p, total);
        const RecordTable::Bookmark bm = records.at(p);
        const QString storedType = table_.textAt(bm, Fld::Typ);
        QString type = nameText(storedType);
        // BibTeX refuses an entry without a type; "misc" takes any fields.
        if (type.isEmpty()) type = QStringLiteral("misc");
        const QString storedKey = table_.textAt(bm, Fld::Kuerzel);
        const QString key = BibTeXValue::keyText(storedKey);
        Adjusted adjusted{storedKey, key != storedKey ? key : QString(), {}};
        if (!storedType.isEmpty() && type != storedType) adjusted.parts.append(QStringLiteral("@") + type);
        // Each field line ends with a comma when another follows.
        chunk += u'@';
        chunk += type;
        chunk += u'{';
        chunk += key;
        for (int f = 1; f < fields; ++f) {
            if (f == Fld::Typ) continue;
            QString value = table_.textAt(bm, f);
            if (f == Fld::Abstrakt && abstractToText_ && !value.isEmpty()) value = abstractToText_(value);
            if (value.isEmpty()) continue;
            chunk += u",\n";
            chunk += Indent;
            chunk += names.value(f);
            // Lower-casing never shortens a text: a value longer than every name cannot be one.
            const bool stringName = value.size() <= longestStringName && stringNames.contains(value.toLower());
            if (stringName || BibTeXValue::isMonthMacro(value)) {
                chunk += QLatin1String(" = ");
                chunk += value;
            } else {
                const QString balanced = BibTeXValue::balanceBraces(value);
                if (balanced != value) adjusted.parts.append(names.value(f));
                chunk += QLatin1String(" = {");
                chunk += balanced;
                chunk += u'}';
            }
        }
        chunk += u'\n';
        addLine(QStringLiteral("}"));
        addLine(QStringLiteral(" "));
        hand();
        if (!adjusted.writtenAs.isEmpty() || !adjusted.parts.isEmpty()) result_.adjusted.append(adjusted);
        ++result_.records;
    }
    if (progress_) progress_(total, total);
}
