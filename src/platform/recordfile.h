#pragma once

class QString;
class RecordTable;

// The record file: the record table's fields and rows, with its change log, in the binary data-packet layout.
class RecordFile {
public:
    // Replaces the table's fields and records by the file's; throws TableError and leaves the table unchanged when
    // the file cannot be read completely.
    static void load(RecordTable& table, const QString& path);
    // Writes the table through a temporary file that replaces the old one only when complete; throws TableError.
    static void save(const RecordTable& table, const QString& path);
};
