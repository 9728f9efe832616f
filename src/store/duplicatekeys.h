#pragma once

class RecordTable;

// The record number (from 1) of the first record, in the table's order and filter, whose key repeats the key of
// an earlier record (keys compared without regard to case); -1 when no key repeats. The cursor is left on that
// record, or at the end when there is none.
int FindDuplicateKey(RecordTable& table);
