#include "duplicatekeys.h"

#include "recordfields.h"
#include "recordtable.h"
#include "utf8text.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The key case-folded, as UTF-8.
void foldKey(QByteArrayView key, std::string& folded) {
    folded.clear();
    Utf8Text::appendFolded(key, folded);
}

// The rows, among those the filter shows, whose key case-folded repeats the key of an earlier row, in row order.
// The keys are hashed and the hashes sorted, which keeps a million keys in one array; only keys of one hash are
// compared as texts.
std::vector<int> rowsRepeatingFoldedKeys(const RecordTable& table) {
    const int rows = table.visibleCount();
    QByteArray buffer;
    std::string folded;
    std::vector<std::pair<size_t, int>> hashes(static_cast<size_t>(rows)); // (hash of the folded key, row)
    std::vector<const RowData*> rowData(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row)
        rowData[size_t(row)] = table.visibleRow(row);
    // The rows lie in memory in the order they were made, not in the order shown: each is fetched a few rows ahead,
    // the row object first, then its values.
    constexpr size_t Ahead = 8;
    for (size_t row = 0; row < size_t(rows); ++row) {
        if (row + 2 * Ahead < size_t(rows)) __builtin_prefetch(rowData[row + 2 * Ahead]);
        if (row + Ahead < size_t(rows)) rowData[row + Ahead]->prefetch();
        foldKey(table.utf8Of(*rowData[row], Fld::Kuerzel, buffer), folded);
        hashes[row] = {std::hash<std::string_view>()(folded), int(row)};
    }
    std::sort(hashes.begin(), hashes.end());
    std::vector<int> repeated;
    std::vector<std::pair<std::string, int>> same; // the folded keys of one hash, with their rows
    for (size_t i = 0; i < hashes.size();) {
        size_t end = i + 1;
        while (end < hashes.size() && hashes[end].first == hashes[i].first)
            ++end;
        if (end - i > 1) {
            same.clear();
            for (size_t k = i; k < end; ++k) {
                foldKey(table.utf8Of(*rowData[size_t(hashes[k].second)], Fld::Kuerzel, buffer), folded);
                same.emplace_back(folded, hashes[k].second);
            }
            // Sorted by text, then row: every row after the first of its text repeats it.
            std::sort(same.begin(), same.end());
            for (size_t k = 1; k < same.size(); ++k)
                if (same[k].first == same[k - 1].first) repeated.push_back(same[k].second);
        }
        i = end;
    }
    std::sort(repeated.begin(), repeated.end());
    return repeated;
}

// Calls found with the bookmark of each record, among those the filter shows and in the table's order, whose key
// repeats the key of an earlier record; stops when found returns false.
template <typename Found> void forEachRepeatedKey(const RecordTable& table, Found found) {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The C locale's collator compares plain code points, and its sort keys keep the case: there, case-folded texts
    // do the same.
    if (collator.locale().language() == QLocale::C) {
        for (const int row : rowsRepeatingFoldedKeys(table))
            if (!found(table.visibleBookmark(row))) return;
        return;
    }
    // Sort keys of a case-insensitive collator compare equal exactly when the collator finds the texts equal, and
    // they compare much faster than the texts, which matters for tables of many thousand records.
    std::set<QCollatorSortKey> seen;
    const int rows = table.visibleCount();
    for (int row = 0; row < rows; ++row) {
        const RecordTable::Bookmark bm = table.visibleBookmark(row);
        if (!seen.insert(collator.sortKey(table.textAt(bm, Fld::Kuerzel))).second && !found(bm)) return;
    }
}

} // namespace

int FindDuplicateKey(RecordTable& table) {
    if (!table.active()) return -1;
    table.checkBrowseMode();
    std::optional<RecordTable::Bookmark> first;
    forEachRepeatedKey(table, [&](RecordTable::Bookmark bm) {
        first = bm;
        return false;
    });
    if (first) {
        table.gotoBookmark(*first);
        return table.recNo();
    }
    table.last();
    table.next();
    return -1;
}

int RemoveDuplicateKeys(RecordTable& table) {
    if (!table.active()) return 0;
    table.checkBrowseMode();
    // Deleting a record never changes which keys came before another, so one walk finds every record to delete.
    QList<RecordTable::Bookmark> repeated;
    forEachRepeatedKey(table, [&](RecordTable::Bookmark bm) {
        repeated.append(bm);
        return true;
    });
    int deleted = 0;
    for (const RecordTable::Bookmark bm : repeated) {
        if (!table.gotoBookmark(bm)) continue;
        table.deleteRecord();
        ++deleted;
    }
    return deleted;
}

bool KeyTakenByAnotherRecord(const RecordTable& table, const QString& key) {
    if (!table.active()) return false;
    const RecordTable::Bookmark self = table.bookmark();
    for (int pos = 0; pos < table.recordCount(); ++pos) {
        const RecordTable::Bookmark bm = table.bookmarkAt(pos);
        if (bm != self && table.textAt(bm, Fld::Kuerzel) == key) return true;
    }
    return false;
}
