#include "duplicatekeys.h"

#include "recordfields.h"
#include "recordtable.h"

#include <QCollator>
#include <QLocale>
#include <set>

int FindDuplicateKey(RecordTable& table) {
    if (!table.active())
        return -1;
    table.checkBrowseMode();
    // Sort keys of a case-insensitive collator compare equal exactly when the collator finds the texts equal, and
    // they compare much faster than the texts, which matters for tables of many thousand records.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::set<QCollatorSortKey> seen;
    const int rows = table.visibleCount();
    for (int row = 0; row < rows; ++row) {
        const RecordTable::Bookmark bm = table.visibleBookmark(row);
        if (!seen.insert(collator.sortKey(table.textAt(bm, Fld::Kuerzel))).second) {
            table.gotoBookmark(bm);
            return table.recNo();
        }
    }
    table.last();
    table.next();
    return -1;
}
