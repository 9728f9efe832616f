// The record file loader: any bytes either load or are refused with TableError; what loads shows every value and
// writes a file that loads again to the same bytes.
#include "fuzzinput.h"
#include "recordfile.h"
#include "recordtable.h"
#include "tableerror.h"

#include <QBuffer>

namespace {

QByteArray saved(const RecordTable& table) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    RecordFile::save(table, out);
    return out.data();
}

void load(RecordTable& table, const QByteArray& bytes) {
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    RecordFile::load(table, in, QStringLiteral("fuzz.qfl"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordTable table;
    try {
        load(table, fuzzInput(data, size));
    } catch (const TableError&) {
        return 0;
    }
    for (table.first(); !table.eof(); table.next())
        for (int i = 0; i < table.fieldCount(); ++i)
            (void)table.asString(i);
    const QByteArray first = saved(table);
    RecordTable again;
    load(again, first);
    fuzzCheck(again.recordCount() == table.recordCount());
    fuzzCheck(saved(again) == first);
    return 0;
}
