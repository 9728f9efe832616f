// The dBase table reader (header, fields, records and memo blocks): any table file and memo file either open or are
// refused with DbaseOpenError; an open table shows every value or refuses a damaged memo with ExchangeError. A record
// appended and written reads back as it was given, beside the old records, which keep their deletion marks and texts.
// The input is the table file's length (4 bytes, little-endian), the table file and then the memo file; without
// bytes left for it there is no memo file.
#include "atomicfile.h"
#include "dbasetable.h"
#include "fuzzinput.h"
#include "utf8text.h"

#include <QFile>

namespace {

// The texts of a table's fields that are not memos, record by record, with the deletion mark in front.
QList<QStringList> plainTexts(const DbaseTable& table, int records) {
    QList<QStringList> rows;
    for (int r = 0; r < records; ++r) {
        QStringList row{table.isDeleted(r) ? QStringLiteral("*") : QString()};
        for (int f = 0; f < table.fieldCount(); ++f)
            if (table.field(f).type != 'M') row << table.value(r, f);
        rows << row;
    }
    return rows;
}

// Every value the table shows; a damaged memo may be refused.
void readAll(const DbaseTable& table) {
    for (int r = 0; r < table.recordCount(); ++r)
        for (int f = 0; f < table.fieldCount(); ++f) {
            try {
                (void)table.value(r, f);
            } catch (const ExchangeError&) {
                fuzzCheck(table.field(f).type == 'M');
            }
        }
}

// What a field shows of a text appended to it: a text field cuts it to its length, without the trailing blanks.
QString expected(const DbaseTable::Field& field, const QString& text) {
    if (field.type == 'M') return text;
    QByteArray cut = Utf8Text::cut(text.toUtf8(), field.length);
    while (cut.endsWith(' '))
        cut.chop(1);
    return QString::fromUtf8(cut);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    const QByteArray input = fuzzInput(data, size);
    if (input.size() < 4) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(input.constData());
    const qsizetype tableLength = qsizetype(std::min<quint32>(
        quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24, quint32(input.size() - 4)));
    const QString dir = folder.fresh();
    const QString tableName = dir + QStringLiteral("t.dbf");
    AtomicFile::write(tableName, input.mid(4, tableLength));
    const QByteArray memo = input.mid(4 + tableLength);
    if (!memo.isEmpty()) AtomicFile::write(dir + QStringLiteral("t.dbt"), memo);

    DbaseTable table;
    try {
        table.open(tableName);
    } catch (const DbaseOpenError&) {
        fuzzCheck(!table.isOpen());
        return 0;
    }
    readAll(table);
    const int records = table.recordCount();
    const QList<QStringList> before = plainTexts(table, records);

    QStringList added;
    for (int f = 0; f < table.fieldCount(); ++f)
        added << QStringLiteral("Wert %1 äß").arg(f);
    try {
        table.append(added);
    } catch (const ExchangeError&) {
        // A field of another type, or a memo field too short for the block number.
        table.discard();
        return 0;
    }
    table.close();

    DbaseTable again;
    again.open(tableName);
    fuzzCheck(again.recordCount() == records + 1);
    fuzzCheck(plainTexts(again, records) == before);
    fuzzCheck(!again.isDeleted(records));
    for (int f = 0; f < again.fieldCount(); ++f)
        fuzzCheck(again.value(records, f) == expected(again.field(f), added.at(f)));
    readAll(again);
    return 0;
}
