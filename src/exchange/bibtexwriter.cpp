#include "bibtexwriter.h"

#include "preamblefile.h"
#include "recordfields.h"
#include "stringlistfile.h"
#include "textfilestore.h"

#include <QFileInfo>
#include <QSet>

namespace {
const QString Indent = QStringLiteral("        ");
}

BibTeXWriter::BibTeXWriter(RecordTable& table, const QString& configDir) : table_(table), configDir_(configDir) {}

QList<RecordTable::Bookmark> BibTeXWriter::shownRecords(const RecordTable& table) {
    QList<RecordTable::Bookmark> list;
    const int rows = table.visibleCount();
    list.reserve(rows);
    for (int row = 0; row < rows; ++row)
        list.append(table.visibleBookmark(row));
    return list;
}

QString BibTeXWriter::withBibExtension(const QString& fileName) {
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".bib") : fileName;
}

QByteArray BibTeXWriter::render() {
    table_.checkBrowseMode();
    return render(shownRecords(table_));
}

QByteArray BibTeXWriter::render(const QList<RecordTable::Bookmark>& records) {
    if (table_.active()) table_.checkBrowseMode();
    QString out;
    const auto addLine = [&out](const QString& line) {
        out += line;
        out += u'\n';
    };

    const PreambleFile preamble(configDir_);
    if (preamble.exists()) {
        const QStringList command = PreambleFile::bibTeXCommand(preamble.lines());
        if (!command.isEmpty()) {
            for (const QString& line : command)
                addLine(line);
            addLine(QStringLiteral(" "));
        }
    }

    // A value is written bare, as a reference, only when it is the name of a @string written above.
    QSet<QString> stringNames;
    for (const QString& line : StringListFile(configDir_).lines()) {
        if (line.isEmpty()) continue;
        const QString name = StringListFile::nameOf(line);
        stringNames.insert(name);
        addLine(QStringLiteral("@string{") + name + QStringLiteral(" = \"") + StringListFile::textOf(line) +
                QStringLiteral("\"}"));
        addLine(QStringLiteral(" "));
    }

    const QStringList names = BibTeXNameTableFor(table_);
    const int fields = table_.fieldCount();
    const int total = int(records.size());
    for (int p = 0; p < total; ++p) {
        if (progress_) progress_(p, total);
        const RecordTable::Bookmark bm = records.at(p);
        QString type = table_.textAt(bm, Fld::Typ);
        // BibTeX refuses an entry without a type; "misc" takes any fields.
        if (type.isEmpty()) type = QStringLiteral("misc");
        QString pending = u'@' + type + u'{' + table_.textAt(bm, Fld::Kuerzel);
        for (int f = 1; f < fields; ++f) {
            if (f == Fld::Typ) continue;
            QString value = table_.textAt(bm, f);
            if (f == Fld::Abstrakt && abstractToText_ && !value.isEmpty()) value = abstractToText_(value);
            if (value.isEmpty()) continue;
            pending += u',';
            addLine(pending);
            if (stringNames.contains(value))
                pending = Indent + names.value(f) + QStringLiteral(" = ") + value;
            else
                pending = Indent + names.value(f) + QStringLiteral(" = {") + value + u'}';
        }
        addLine(pending);
        addLine(QStringLiteral("}"));
        addLine(QStringLiteral(" "));
    }
    if (progress_) progress_(total, total);
    return out.toUtf8();
}

void BibTeXWriter::write(const QString& fileName, const QList<RecordTable::Bookmark>& records) {
    TextFileStore::writeBytes(fileName, render(records));
}

void BibTeXWriter::write(const QString& fileName) {
    table_.checkBrowseMode();
    write(fileName, shownRecords(table_));
}
