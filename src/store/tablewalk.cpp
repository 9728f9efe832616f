/*
 * Reads the records the filter shows, by bookmark and in the table's order. It lists them,
 * collects the value lists of the completion fields, and splits texts into entries. DistinctValues
 * keeps each non-empty field value once and sorts the result. FieldValuesSplit breaks those values
 * into single entries. SplitKeywords breaks a typed keyword text the same way, but in reading
 * order.
 */
#include "tablewalk.h"

#include "helpers.h"
#include "recordtable.h"

#include <QCollator>
#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace {

bool isEntrySeparator(QChar c) {
    return c == u';' || c == u',';
}

} // namespace

QList<RecordTable::Bookmark> ShownRecords(const RecordTable& table) {
    QList<RecordTable::Bookmark> list;
    const int rows = table.visibleCount();
    list.reserve(rows);
    for (int row = 0; row < rows; ++row)
        list.append(table.visibleBookmark(row));
    return list;
}

int AutoCompleteIndex(const QString& fieldName) {
    for (int i = 0; i < AutoCompleteFieldCount; ++i)
        if (fieldName == QLatin1String(AutoCompleteFields[i])) return i;
    return -1;
}

QStringList DistinctValues(const RecordTable& table, int index) {
    if (index < 0 || index >= AutoCompleteFieldCount)
        throw std::out_of_range("DistinctValues: no value-list field with index " + std::to_string(index));
    const int field = table.fieldByName(QLatin1String(AutoCompleteFields[index]));
    // Reading the stored records by bookmark leaves the cursor alone: moving it would post the record being
    // edited, or drop the one being inserted.
    QSet<QString> seen;
    // seen only answers whether a value was met before; values keeps each value where it first
    // appeared, ready for the sort below.
    QStringList values;
    const int count = table.visibleCount();
    for (int row = 0; row < count; ++row) {
        const QString value = table.textAt(table.visibleBookmark(row), field);
        if (!value.isEmpty() && !seen.contains(value)) {
            seen.insert(value);
            values.append(value);
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    // Texts the locale ranks equal but that differ stay distinct entries, in a fixed order.
    std::sort(values.begin(), values.end(), [&collator](const QString& a, const QString& b) {
        const int c = collator.compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return values;
}

QStringList FieldValuesSplit(const RecordTable& table, int index) {
    QStringList entries;
    for (const QString& value : DistinctValues(table, index)) {
        qsizetype pos = value.size();
        // Walks from the end. With «A; B;» it first skips the trailing «;», takes « B» as «B»,
        // then skips «;» and takes «A», giving B before A. Separators at either end give no empty
        // entry.
        while (pos > 0) {
            while (pos > 0 && isEntrySeparator(value.at(pos - 1)))
                --pos;
            qsizetype start = pos;
            while (start > 0 && !isEntrySeparator(value.at(start - 1)))
                --start;
            entries.append(TrimControls(value.mid(start, pos - start)));
            pos = start;
        }
    }
    return entries;
}

QStringList SplitKeywords(const QString& text) {
    QStringList keywords;
    qsizetype start = 0;
    // pos runs up to text.size() inclusive, so the piece after the last separator is closed there
    // like the others. In «a,,b» the piece between the commas has pos == start and is dropped.
    for (qsizetype pos = 0; pos <= text.size(); ++pos) {
        if (pos < text.size() && !isEntrySeparator(text.at(pos))) continue;
        if (pos > start) keywords.append(TrimControls(text.mid(start, pos - start)));
        start = pos + 1;
    }
    return keywords;
}
