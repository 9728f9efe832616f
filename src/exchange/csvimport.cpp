#include "csvimport.h"

#include "csvdocument.h"
#include "recordfields.h"
#include "recordtable.h"
#include "resourcestrings.h"
#include "textencoding.h"

#include <QDateTime>
#include <QFileInfo>
#include <climits>
#include <optional>

namespace {

// The day count of a date in one of the two forms the export writes, "dd.MM.yyyy" and "dd.MM.yyyy hh:mm:ss".
// Read here without the general date parser, which consults the locale and the time zone for every cell.
std::optional<double> exportedDate(QByteArrayView s) {
    if (s.size() != 10 && s.size() != 19) return std::nullopt;
    const auto number = [s](qsizetype at, int length, int& value) {
        value = 0;
        for (qsizetype i = at; i < at + length; ++i) {
            const char c = s.at(i);
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        return true;
    };
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!number(0, 2, day) || s.at(2) != '.' || !number(3, 2, month) || s.at(5) != '.' || !number(6, 4, year))
        return std::nullopt;
    if (s.size() == 19 && (s.at(10) != ' ' || !number(11, 2, hour) || s.at(13) != ':' || !number(14, 2, minute) ||
                           s.at(16) != ':' || !number(17, 2, second)))
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    // UTC keeps the clock time as written: no time zone is asked, and no time inside a daylight-saving gap moves.
    return RecordTable::toDays(QDateTime(date, time, Qt::UTC));
}

} // namespace

CsvImport::Outcome CsvImport::readFile(const QString& fileName) {
    Utf8FileLines file(fileName);
    if (!file.open()) return readText(ConvertFileToUTF8(fileName));
    // A file of plain UTF-8 is read in chunks: its text is never held whole beside the records made from it.
    CsvFileReader reader(file);
    return readRows(reader, QFileInfo(fileName).size());
}

CsvImport::Outcome CsvImport::readText(const QByteArray& bytes) {
    // The cells go into the table as UTF-8 bytes; a text that is not valid UTF-8 gets replacement characters first.
    const QByteArray utf8 = bytes.isValidUtf8() ? bytes : QString::fromUtf8(bytes).toUtf8();
    CsvReader reader(utf8, CsvDocument::detectSeparator(utf8));
    return readRows(reader, utf8.size());
}

template <class Reader> CsvImport::Outcome CsvImport::readRows(Reader& reader, qint64 size) {
    nulBytes_ = 0;
    QList<QByteArrayView> cells;
    if (!reader.next(cells)) return Outcome::WrongStructure;
    // A quotation mark that is never closed would swallow every later row into one cell: the file is broken.
    const auto checkQuotes = [&reader](int row) {
        if (reader.unclosedQuote()) throw CsvError(rs(rs_x_csv_anfuehrung).arg(row));
    };
    QStringList firstRow;
    for (const QByteArrayView cell : cells)
        firstRow.append(QString::fromUtf8(cell));
    if (!structureFits(firstRow, table_)) return Outcome::WrongStructure;

    RecordTable rows;
    rows.copyFrom(table_, false);
    int shift = 0; // progress counts bytes, scaled down for a text beyond the range of int
    while ((size >> shift) > INT_MAX)
        ++shift;
    const int total = int(size >> shift);
    rows.disableControls();
    try {
        int row = 1;
        checkQuotes(row);
        if (!isHeader(firstRow)) addRecord(rows, cells, row);
        while (reader.next(cells)) {
            if (progress_) progress_(int(qMin(reader.position(), size) >> shift), total);
            checkQuotes(++row);
            addRecord(rows, cells, row);
        }
    } catch (...) {
        rows.cancel();
        rows.enableControls();
        throw;
    }
    rows.enableControls();
    if (progress_) progress_(total, total);
    replaceRecords(table_, rows);
    return Outcome::Replaced;
}

void CsvImport::addRecord(RecordTable& into, const QList<QByteArrayView>& cells, int row) {
    into.append();
    const int fields = qMin(into.fieldCount(), int(cells.size()));
    for (int f = 0; f < fields; ++f) {
        QByteArrayView cell = cells.at(f);
        QByteArray withoutNul;
        if (cell.contains('\0')) {
            withoutNul = cell.toByteArray();
            withoutNul.removeIf([](char c) { return c == '\0'; });
            nulBytes_ += cell.size() - withoutNul.size();
            cell = withoutNul;
        }
        if (cell.isEmpty()) continue;
        const FieldKind kind = into.field(f).kind;
        if (kind == FieldKind::Text) {
            into.setAsUtf8(f, QByteArray::fromRawData(cell.data(), cell.size()));
            continue;
        }
        if (kind == FieldKind::DateTime) {
            if (const std::optional<double> days = exportedDate(cell)) {
                into.setAsDateTime(f, *days);
                continue;
            }
        }
        const QString text = QString::fromUtf8(cell);
        try {
            into.setAsString(f, text);
        } catch (const TableError& e) {
            // A date the table cannot read either is left out; the record is kept.
            if (kind == FieldKind::DateTime) continue;
            throw CsvError(rs(rs_x_csv_feld).arg(QString::number(row), FieldCaption(into.field(f).name), e.message()));
        }
    }
    into.post();
}

bool CsvImport::isHeader(const QStringList& firstRow) {
    return firstRow.contains(FieldCaption(StandardFieldName(Fld::Autor)));
}

bool CsvImport::structureFits(const QStringList& firstRow, const RecordTable& table) {
    if (firstRow.size() != table.fieldCount()) return false;
    return !isHeader(firstRow) || firstRow.contains(FieldCaption(StandardFieldName(Fld::Erwerbsdatum)));
}

void CsvImport::replaceRecords(RecordTable& table, RecordTable& from) {
    // No order carries over: the records stand in the file's order until the user sorts. They move over, so that
    // the imported records are never held twice.
    table.clearIndexDefs();
    table.setIndexFieldNames(QString());
    table.moveFrom(from);
}
