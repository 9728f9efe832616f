#pragma once

#include "recordtable.h"

#include <QList>
#include <QSet>

// The rows selected in the record grid, held as bookmarks of the record table in the order they were selected.
class SelectedRows {
public:
    int count() const { return int(order_.size()); }
    // The bookmark at a position from 0.
    RecordTable::Bookmark at(int i) const { return order_.value(i); }
    bool contains(RecordTable::Bookmark bm) const { return set_.contains(bm); }
    void add(RecordTable::Bookmark bm) {
        if (bm && !set_.contains(bm)) {
            set_.insert(bm);
            order_.append(bm);
        }
    }
    void remove(RecordTable::Bookmark bm) {
        if (set_.remove(bm)) order_.removeOne(bm);
    }
    void clear() {
        set_.clear();
        order_.clear();
    }
    // Drops bookmarks of records that no longer exist.
    void prune(const RecordTable& table) {
        for (int i = order_.size() - 1; i >= 0; --i)
            if (!table.bookmarkValid(order_[i])) set_.remove(order_.takeAt(i));
    }

private:
    QList<RecordTable::Bookmark> order_;
    QSet<RecordTable::Bookmark> set_;
};
