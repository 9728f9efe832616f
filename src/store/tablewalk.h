#pragma once

#include "recordtable.h"

#include <QList>
#include <QString>
#include <QStringList>

// The bookmarks of the records the filter shows, in the table's current order.
QList<RecordTable::Bookmark> ShownRecords(const RecordTable& table);

// The fields of the record table that have value lists (word completion and keywords), indexed 0 to 8.
inline constexpr int AutoCompleteFieldCount = 9;
inline constexpr const char* AutoCompleteFields[AutoCompleteFieldCount] = {
    "Autor", "Zeitschrift", "Verlag", "Ort", "Herausgeber", "Hochschule", "Organisation", "Institution", "Schlagworte",
};

// Index of the field name (case-sensitive) in AutoCompleteFields, or -1.
int AutoCompleteIndex(const QString& fieldName);

// The distinct non-empty values of the field AutoCompleteFields[index] among the records the filter shows, sorted
// by the locale's case-sensitive comparison. Leaves the table's cursor and any unposted edit as they are. Throws
// std::out_of_range for an index outside 0 to 8 and TableError when the table has no such field.
QStringList DistinctValues(const RecordTable& table, int index);

// The single entries of those distinct values, each value split at ";" and "," from its end to its start, blanks
// and control characters trimmed; not sorted, repeats kept.
QStringList FieldValuesSplit(const RecordTable& table, int index);

// The keywords of a keyword text in their order: split at every "," and ";", blanks and control characters trimmed
// from each piece. An empty piece (two separators side by side, or one at an end) gives none; a piece of blanks
// gives an empty keyword.
QStringList SplitKeywords(const QString& text);
