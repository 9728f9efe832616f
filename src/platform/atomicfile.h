#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>

// Replaces one file as a whole or not at all. The bytes go into a temporary file beside the target, written with
// our own buffer and checked on every system call; commit() flushes, syncs to disk and renames the temporary file
// over the target only when every byte was written. Any failure throws IoError with the system's reason and leaves
// the old file as it was. Every file the program writes goes through this class.
//
// As a QIODevice it serves writers that want a device (XML, PDF, HTML, ZIP); a failed write makes the device return
// -1 and commit() throw. It can seek back, for writers that fill in a header once the rest is written.
class AtomicFile : public QIODevice {
    Q_OBJECT
public:
    // What a symbolic link at the file's name means.
    enum class Links {
        Follow, // the file it points to is replaced; the link stays
        Refuse, // nothing is written where a link or anything but a regular file stands
    };

    // Prepares the replacement of fileName; nothing is created before open().
    explicit AtomicFile(const QString& fileName, QObject* parent = nullptr);
    AtomicFile(const QString& fileName, Links links, QObject* parent = nullptr);
    // Removes the temporary file unless commit() succeeded.
    ~AtomicFile() override;

    // Creates the temporary file; throws IoError when the folder does not take it or the old file is write-protected.
    // Only WriteOnly is accepted, and only once.
    bool open(OpenMode mode = QIODevice::WriteOnly) override;
    // Moves the write position within what was written so far (or to its end).
    bool seek(qint64 pos) override;
    // The number of bytes written so far.
    qint64 size() const override;
    // Appends bytes; throws IoError at the first failure (also one a previous buffered write left).
    void writeChecked(QByteArrayView bytes);
    // Puts every byte written so far into the temporary file and onto the disk, so that a write that does not fit
    // fails now rather than in commit(); throws IoError.
    void sync();
    // Makes the new content the file's: flush, sync, close and rename, then removes the temporary files that earlier
    // interrupted replacements left beside it. Throws IoError and leaves the old file on any failure; after it the
    // object is closed.
    void commit();
    // Drops the temporary file and keeps the old one.
    void discard();

    // The file that is replaced.
    QString fileName() const { return target_; }
    // The system's reason of the first failure, empty while none happened.
    QString failure() const { return failure_; }

    // Writes the bytes as the whole new content of fileName; throws IoError and leaves the old file on failure.
    static void write(const QString& fileName, QByteArrayView bytes, Links links = Links::Follow);
    // Writes the new content of fileName through fill, which writes to the open device and may stop at the first
    // failed write by throwing; then commits. Throws IoError with the system's reason when a write failed (also
    // when fill threw because of it) and passes on any other exception of fill; the old file stays on any failure.
    static void writeWith(const QString& fileName, const std::function<void(QIODevice&)>& fill);
    // The temporary files that an interrupted replacement of fileName may have left beside it.
    static QStringList leftovers(const QString& fileName);
    // Removes those temporary files.
    static void removeLeftovers(const QString& fileName);
    // Removes the temporary files that interrupted replacements of any file directly in the folder left there.
    static void removeLeftoversIn(const QString& folder);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool flushBuffer();
    bool fail(int errorNumber, const char* step);
    [[noreturn]] void raise();
    void closeDescriptor();

    QString target_;
    Links links_ = Links::Follow;
    QStringList leftovers_; // found beside the target when it was opened
    QByteArray tempPath_;
    QByteArray buffer_;
    QString failure_;
    int fd_ = -1;
    qint64 size_ = 0;
    bool used_ = false;
    bool committed_ = false;
};
