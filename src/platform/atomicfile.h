#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringList>

// Replaces one file as a whole or not at all. The bytes go into a temporary file beside the target, written with
// our own buffer and checked on every system call; commit() flushes, syncs to disk and renames the temporary file
// over the target only when every byte was written. Any failure throws IoError with the system's reason and leaves
// the old file as it was. Every file the program writes goes through this class.
//
// As a QIODevice it serves writers that want a device (XML, PDF, HTML); a failed write makes the device return -1
// and commit() throw.
class AtomicFile : public QIODevice {
    Q_OBJECT
public:
    // Prepares the replacement of fileName; nothing is created before open().
    explicit AtomicFile(const QString& fileName, QObject* parent = nullptr);
    // Removes the temporary file unless commit() succeeded.
    ~AtomicFile() override;

    // Creates the temporary file; throws IoError when the folder does not take it. Only WriteOnly is accepted.
    bool open(OpenMode mode = QIODevice::WriteOnly) override;
    // Appends bytes; throws IoError at the first failure (also one a previous buffered write left).
    void writeChecked(QByteArrayView bytes);
    // Makes the new content the file's: flush, sync, close and rename. Throws IoError and leaves the old file on any
    // failure; after it the object is closed.
    void commit();
    // Drops the temporary file and keeps the old one.
    void discard();

    // The file that is replaced.
    QString fileName() const { return target_; }
    // The system's reason of the first failure, empty while none happened.
    QString failure() const { return failure_; }

    // Writes the bytes as the whole new content of fileName; throws IoError and leaves the old file on failure.
    static void write(const QString& fileName, QByteArrayView bytes);
    // The temporary files that an interrupted replacement of fileName may have left beside it.
    static QStringList leftovers(const QString& fileName);
    // Removes those temporary files.
    static void removeLeftovers(const QString& fileName);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool flushBuffer();
    bool fail(int errorNumber, const char* step);
    [[noreturn]] void raise();
    void closeDescriptor();

    QString target_;
    QByteArray tempPath_;
    QByteArray buffer_;
    QString failure_;
    int fd_ = -1;
    bool committed_ = false;
};
