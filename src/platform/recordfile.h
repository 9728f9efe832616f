#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class QIODevice;
class RecordTable;

// The record file: the record table's fields and rows, with its change log, in the binary data-packet layout.
class RecordFile {
public:
    // Replaces the table's fields and records by the file's; throws TableError and leaves the table unchanged when
    // the file cannot be read completely or holds a value no record can have.
    static void load(RecordTable& table, const QString& path);
    // The same for the file's content read from the device's position to its end; path only names it in messages.
    static void load(RecordTable& table, QIODevice& device, const QString& path);
    // Writes the table through a temporary file that replaces the old one only when complete; throws IoError with
    // the system's reason and keeps the old file on failure.
    static void save(const RecordTable& table, const QString& path);
    // Writes the table's file content to the device; throws IoError when a write fails.
    static void save(const RecordTable& table, QIODevice& device);

    // What became of the record file when the program started.
    struct Opening {
        bool loaded = false; // the table holds the file's records
        QString error;       // why an existing file could not be read; empty when it loaded or did not exist
        QString keptAs;      // where the unreadable file was moved; empty when it stayed or could not be moved
    };
    // Loads the record file at start-up. A file that loads (and passes check, when given) has the temporary files
    // of an interrupted save beside it removed; a file that does not is moved aside (keepAside), so that the next
    // save cannot destroy it. A missing file is no error.
    static Opening open(RecordTable& table, const QString& path,
                        const std::function<void(const RecordTable&)>& check = {});
    // Moves a file that could not be read to "<path>.unreadable-<yyyyMMdd-HHmmss>", with "-2", "-3" ... added when
    // that name is taken, and returns its new name; empty when it could not be moved.
    static QString keepAside(const QString& path, const QDateTime& now = QDateTime::currentDateTime());
};
