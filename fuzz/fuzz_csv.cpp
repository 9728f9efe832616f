// The CSV import of a file's text into a record table with a user field: any bytes replace the records or are
// refused, the table untouched then; what was imported shows every value and is exported and imported again to the
// same texts. A file of plain UTF-8 read in chunks of any size gives the rows of its whole text.
#include "csvdocument.h"
#include "csvexport.h"
#include "csvimport.h"
#include "fuzzinput.h"
#include "recordfields.h"
#include "recordtable.h"
#include "textencoding.h"
#include "usererror.h"

#include <QFile>

namespace {

QList<QStringList> texts(RecordTable& table) {
    QList<QStringList> rows;
    for (table.first(); !table.eof(); table.next()) {
        QStringList cells;
        for (int i = 0; i < table.fieldCount(); ++i)
            cells << table.asString(i);
        rows << cells;
    }
    return rows;
}

// The rows of a reader, each cell as text, with whether a quotation mark was left open.
template <class Reader> QList<QStringList> rows(Reader& reader) {
    QList<QStringList> all;
    for (QList<QByteArrayView> cells; reader.next(cells);) {
        QStringList row;
        for (const QByteArrayView cell : cells)
            row << QString::fromUtf8(cell);
        all << row;
    }
    all << QStringList{reader.unclosedQuote() ? QStringLiteral("unclosed") : QStringLiteral("closed")};
    return all;
}

void checkChunkedReading(const QByteArray& bytes) {
    static FuzzFolder folder;
    const QString file = folder.fresh() + QStringLiteral("input.csv");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return;
    out.close();
    for (const qsizetype chunk : {1, 3, 4096}) {
        Utf8FileLines lines(file, chunk);
        if (!lines.open()) return; // read whole and converted instead
        CsvFileReader chunked(lines, chunk);
        // The file's own text, and the text the whole file converts to, which ends with a line end: they give the same
        // rows unless a quotation mark runs to the end, which the import refuses either way.
        const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        const QByteArray converted = ConvertToUTF8(bytes);
        fuzzCheck(chunked.separator() == CsvDocument::detectSeparator(converted));
        CsvReader whole(text, chunked.separator());
        const QList<QStringList> read = rows(chunked);
        fuzzCheck(read == rows(whole));
        fuzzCheck(chunked.position() == text.size());
        CsvReader wholeConverted(converted, chunked.separator());
        if (!chunked.unclosedQuote()) fuzzCheck(read == rows(wholeConverted));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkChunkedReading(fuzzInput(data, size));
    RecordTable table;
    CreateNewRecordTable(table, {QStringLiteral("Signatur")});
    table.append();
    table.setAsString(Fld::Kuerzel, QStringLiteral("old"));
    table.post();
    try {
        // Through the encoding guess, as the import reads a file.
        if (CsvImport(table).readText(ConvertToUTF8(fuzzInput(data, size))) != CsvImport::Outcome::Replaced) {
            fuzzCheck(table.recordCount() == 1);
            return 0;
        }
    } catch (const UserError&) {
        // A cell that does not fit its field ends the import with a message and the records in place.
        fuzzCheck(table.recordCount() == 1);
        return 0;
    }
    const QList<QStringList> imported = texts(table);
    RecordTable again;
    CreateNewRecordTable(again, {QStringLiteral("Signatur")});
    fuzzCheck(CsvImport(again).readText(CsvExport(table).render()) == CsvImport::Outcome::Replaced);
    fuzzCheck(texts(again) == imported);
    return 0;
}
