#pragma once

#include <QString>

class RecordTable;

// Orders the table by a field: the first sort is ascending, each further sort of the same field switches the
// direction. Index definitions "<field>__IdxA" and "<field>__IdxD" are made on demand. False when the table has
// no such field; throws TableError when the table cannot take another order (the order stays as it was).
bool ToggleColumnSort(RecordTable& table, const QString& fieldName);
