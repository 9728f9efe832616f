#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct zip;
struct zip_source;

// Builds a ZIP archive in memory, entry by entry in the order they are added, and writes it through AtomicFile, so
// that an existing archive is replaced only by a complete new one and kept on any failure. Each entry is stored or
// deflated; entry names are UTF-8 with "/" between folders and are marked as UTF-8 in the archive when they are
// not plain ASCII.
//
//     ZipWriter zip;
//     zip.addData(QStringLiteral("mimetype"), mimeType, ZipWriter::Method::Stored);
//     zip.addFile(QStringLiteral("quorix.ini"), configDir + QStringLiteral("quorix.ini"));
//     zip.write(archivePath);
//
// Every failure throws IoError with a message a user can act on.
class ZipWriter {
public:
    enum class Method { Stored, Deflated };

    // An empty archive; throws IoError when the ZIP library cannot start one.
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Adds an entry holding the bytes, dated modified (now when invalid). Throws IoError for a name that is empty,
    // absolute, holds "." or ".." as a folder, a backslash, or is already in the archive.
    void addData(const QString& entryName, const QByteArray& bytes, Method method = Method::Deflated,
                 const QDateTime& modified = {});
    // Adds an entry holding the file's content, dated as the file. Throws IoError when the file cannot be read, or
    // for a name addData refuses.
    void addFile(const QString& entryName, const QString& fileName, Method method = Method::Deflated);
    // The number of entries added so far.
    int count() const { return count_; }

    // Completes the archive and returns its bytes; nothing can be added afterwards. Throws IoError.
    QByteArray finish();
    // Completes the archive and writes it as the whole new content of fileName. Throws IoError with the system's
    // reason and leaves an existing file as it was on any failure.
    void write(const QString& fileName);

private:
    [[noreturn]] void fail(const QString& message, const QString& reason);
    // Fails with the ZIP library's reason why an entry could not be added.
    [[noreturn]] void failEntry(const QString& entryName);
    void checkOpen() const;

    zip_source* buffer_ = nullptr; // the archive's bytes, kept beyond the archive's close
    zip* archive_ = nullptr;
    QList<QByteArray> contents_; // the entries' bytes, held until the archive is complete
    int count_ = 0;
    bool finished_ = false;
};
