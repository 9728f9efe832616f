// The BibTeX import of a file's text into a new record table, with its @string list and preamble.
#include "bibtexreader.h"
#include "fuzzinput.h"
#include "recordfields.h"
#include "recordtable.h"
#include "textencoding.h"
#include "usererror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    RecordTable table;
    CreateNewRecordTable(table, {QStringLiteral("Signatur")});
    BibTeXReader reader(table, folder.fresh());
    try {
        // Through the encoding guess, as the import reads a file.
        reader.readText(ConvertToUTF8(fuzzInput(data, size)));
    } catch (const UserError&) {
        // A record the table refuses ends the import with a message; nothing else may escape.
    }
    for (table.first(); !table.eof(); table.next())
        for (int i = 0; i < table.fieldCount(); ++i)
            (void)table.asString(i);
    return 0;
}
