#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

struct zip;

// Reads a ZIP archive entry by entry. Opening checks the archive's directory against its entries, and reading an
// entry to its end checks its CRC, so a damaged archive is found before anything is made of it.
//
//     ZipReader zip(archivePath);
//     for (int i = 0; i < zip.count(); ++i)
//         zip.read(i, [&](QByteArrayView chunk) { out.writeChecked(chunk); });
//
// Every failure throws IoError with a message that names the archive.
class ZipReader {
public:
    // Opens the archive for reading; throws IoError when it cannot be read or is no consistent ZIP archive.
    explicit ZipReader(const QString& fileName);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The number of entries.
    int count() const { return count_; }
    // The entry's name as stored, as UTF-8 when the archive says so and otherwise read as the ZIP default code page.
    QString name(int index) const;
    // True for an entry that stands for a folder (its name ends with "/").
    bool isFolder(int index) const { return name(index).endsWith(QLatin1Char('/')); }
    // The size of the entry's data as the archive's directory states it.
    qint64 size(int index) const;
    // The sizes of all entries together, at most the largest qint64.
    qint64 totalSize() const;
    // Reads the entry to its end and hands its bytes to the sink in pieces; throws IoError when the entry cannot be
    // read, its data do not match their checksum, or it unpacks to more than its stated size (the sink may have
    // been given a part by then, never more than the stated size).
    void read(int index, const std::function<void(QByteArrayView)>& sink) const;
    // The entry's whole content; throws as read().
    QByteArray readAll(int index) const;

private:
    [[noreturn]] void fail(const QString& reason) const;

    QString fileName_;
    zip* archive_ = nullptr;
    int count_ = 0;
};
