#pragma once

#include <QString>

class RecordTable;

// The record number (recNo(): from 1, in the table's current order) of the first record among those the filter shows
// whose key repeats the key of an earlier record, keys compared without regard to case by the locale's comparison;
// -1 when no key repeats. The cursor is left on that record, or behind the last record when there is none. A record
// being edited is posted first.
int FindDuplicateKey(RecordTable& table);

// Deletes every record among those the filter shows whose key repeats the key of an earlier record (compared as
// FindDuplicateKey compares), so that the first record of each key stays; returns how many were deleted. A record
// being edited is posted first. The cursor is left where the last deletion left it.
int RemoveDuplicateKeys(RecordTable& table);

// True when a stored record other than the current one has exactly this key (case counts), records the filter hides
// included: what the key editor refuses. The current record's own stored key never counts.
bool KeyTakenByAnotherRecord(const RecordTable& table, const QString& key);
