#include "duplicatekeys.h"

#include "recordfields.h"
#include "recordtable.h"

#include <QCollator>
#include <QLocale>
#include <QSet>
#include <set>

int FindDuplicateKey(RecordTable& table) {
    if (!table.active()) return -1;
    table.checkBrowseMode();
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sort keys of a case-insensitive collator compare equal exactly when the collator finds the texts equal, and
    // they compare much faster than the texts, which matters for tables of many thousand records. The C locale's
    // collator compares plain code points, and its sort keys keep the case: there, case-folded texts do the same.
    const bool plain = collator.locale().language() == QLocale::C;
    std::set<QCollatorSortKey> seen;
    QSet<QString> seenFolded;
    const int rows = table.visibleCount();
    for (int row = 0; row < rows; ++row) {
        const RecordTable::Bookmark bm = table.visibleBookmark(row);
        const QString key = table.textAt(bm, Fld::Kuerzel);
        const bool added = plain ? !seenFolded.contains(key.toCaseFolded()) : seen.insert(collator.sortKey(key)).second;
        if (plain && added) seenFolded.insert(key.toCaseFolded());
        if (!added) {
            table.gotoBookmark(bm);
            return table.recNo();
        }
    }
    table.last();
    table.next();
    return -1;
}
