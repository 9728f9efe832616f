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

// Field values of a record by field index, as texts.
using FieldTexts = QList<QPair<int, QString>>;

// Appends and posts a record with the values; returns its bookmark.
inline RecordTable::Bookmark appendRecord(RecordTable& table, const FieldTexts& values) {
    table.append();
    for (const auto& v : values)
        table.setAsString(v.first, v.second);
    table.post();
    return table.bookmark();
}
