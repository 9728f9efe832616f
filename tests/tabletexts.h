#pragma once

#include "recordtable.h"

#include <QStringList>

// The texts of one field in the records the table shows, in the table's order.
inline QStringList columnTexts(const RecordTable& table, int field) {
    QStringList texts;
    for (int row = 0; row < table.visibleCount(); ++row)
        texts << table.textAt(table.visibleBookmark(row), field);
    return texts;
}
