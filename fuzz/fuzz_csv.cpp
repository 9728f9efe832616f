// The CSV import of a file's text into a record table with a user field: any bytes replace the records or are
// refused, the table untouched then; what was imported shows every value and is exported and imported again to the
// same texts.
#include "csvexport.h"
#include "csvimport.h"
#include "fuzzinput.h"
#include "recordfields.h"
#include "recordtable.h"
#include "textencoding.h"
#include "usererror.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
