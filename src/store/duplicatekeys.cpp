#include "duplicatekeys.h"

#include "recordfields.h"
#include "recordtable.h"

#include <QCollator>
#include <QLocale>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>

namespace {

// The key case-folded, as UTF-8. Keys are mostly ASCII, where folding is lower-casing A-Z; any other text is folded
// as the whole text, since a character outside ASCII may fold into ASCII letters.
void foldKey(QByteArrayView key, std::string& folded) {
    folded.assign(key.data(), size_t(key.size()));
    for (char& c : folded) {
        if (uchar(c) >= 0x80) {
            folded = QString::fromUtf8(key).toCaseFolded().toStdString();
            return;
        }
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
}

// Calls found with the bookmark of each record, among those the filter shows and in the table's order, whose key
// repeats the key of an earlier record; stops when found returns false.
template <typename Found> void forEachRepeatedKey(const RecordTable& table, Found found) {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sort keys of a case-insensitive collator compare equal exactly when the collator finds the texts equal, and
    // they compare much faster than the texts, which matters for tables of many thousand records. The C locale's
    // collator compares plain code points, and its sort keys keep the case: there, case-folded texts do the same.
    const bool plain = collator.locale().language() == QLocale::C;
    std::set<QCollatorSortKey> seen;
    std::unordered_set<std::string> seenFolded;
    QByteArray buffer;
    std::string folded;
    const int rows = table.visibleCount();
    for (int row = 0; row < rows; ++row) {
        bool added = false;
        if (plain) {
            foldKey(table.utf8Of(*table.visibleRow(row), Fld::Kuerzel, buffer), folded);
            added = seenFolded.insert(folded).second;
        } else {
            added = seen.insert(collator.sortKey(table.textAt(table.visibleBookmark(row), Fld::Kuerzel))).second;
        }
        if (!added && !found(table.visibleBookmark(row))) return;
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
