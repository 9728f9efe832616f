/*
 * Opens a ZIP archive read-only through libzip and answers, by entry index, for each entry's name,
 * stated size and content, plus the total of all sizes. The constructor opens the archive with
 * consistency checks and keeps the entry count, and every index-taking method expects an index
 * from 0 to count() - 1. Every failure goes through fail() or a direct IoError naming the archive.
 * read() streams an entry through a fixed buffer into the caller's sink, and readAll() gathers
 * those pieces. The object owns the archive handle and discards it in its destructor.
 */
#include "zipreader.h"

#include "ioerror.h"
#include "platformtext.h"

#include <QFile>
#include <climits>
#include <limits>
#include <zip.h>

namespace {

// Renders a libzip error as text, decoded from the local 8-bit encoding.
QString zipReason(zip_error_t* error) {
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

QString cannotRead(const QString& fileName, const QString& reason) {
    return PlatformText::text("rs_x_archiv_lesen", "The archive \"%1\" cannot be read: %2.").arg(fileName, reason);
}

} // namespace

ZipReader::ZipReader(const QString& fileName) : fileName_(fileName) {
    int code = 0;
    // ZIP_CHECKCONS makes libzip check the central directory against the entries when opening, so
    // an inconsistent archive is refused here rather than on a later read; on failure the error
    // code arrives in code.
    archive_ = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive_) {
        zip_error_t error;
        // zip_open reports only an integer code, so an error object is built from it to get the
        // message and is released before throwing.
        zip_error_init_with_code(&error, code);
        const QString reason = zipReason(&error);
        zip_error_fini(&error);
        throw IoError(cannotRead(fileName, reason), fileName, reason);
    }
    const zip_int64_t n = zip_get_num_entries(archive_, 0);
    // Indexes are ints throughout, so the count must fit one; a negative count means libzip could
    // not report it. The handle is discarded here because a constructor that throws never reaches
    // the destructor.
    if (n < 0 || n > INT_MAX) {
        zip_discard(archive_);
        archive_ = nullptr;
        throw IoError(cannotRead(fileName, PlatformText::text("rs_x_archiv_zu_viele", "it holds too many entries")));
    }
    count_ = int(n);
}

ZipReader::~ZipReader() {
    // Opened read-only: discarding changes nothing on disk.
    if (archive_) zip_discard(archive_);
}

void ZipReader::fail(const QString& reason) const {
    throw IoError(cannotRead(fileName_, reason), fileName_, reason);
}

QString ZipReader::name(int index) const {
    // ZIP_FL_ENC_GUESS lets libzip pick the name's encoding and return it as UTF-8, hence fromUtf8
    // below.
    const char* raw = zip_get_name(archive_, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
    if (!raw) fail(zipReason(zip_get_error(archive_)));
    return QString::fromUtf8(raw);
}

qint64 ZipReader::size(int index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, zip_uint64_t(index), 0, &st) != 0) fail(zipReason(zip_get_error(archive_)));
    // Without the size flag st.size means nothing, so the entry fails instead of being read as
    // size zero.
    if (!(st.valid & ZIP_STAT_SIZE)) fail(QStringLiteral("entry \"%1\" has no size").arg(name(index)));
    // libzip sizes are unsigned 64-bit; anything above the qint64 maximum is clamped to it, e.g.
    // 2^64 - 1 becomes 2^63 - 1.
    return st.size > zip_uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                      : qint64(st.size);
}

qint64 ZipReader::totalSize() const {
    qint64 total = 0;
    for (int i = 0; i < count_; ++i) {
        const qint64 s = size(i);
        // Saturating sum: testing s against max - total avoids overflowing the addition, so e.g.
        // max - 10 plus 20 yields max and the total stays there.
        total = s > std::numeric_limits<qint64>::max() - total ? std::numeric_limits<qint64>::max() : total + s;
    }
    return total;
}

void ZipReader::read(int index, const std::function<void(QByteArrayView)>& sink) const {
    // A small archive can unpack to far more than it says (a deflated run of zeros shrinks a thousandfold): the
    // bytes are counted against the stated size, so nothing beyond it is ever handed on.
    qint64 left = size(index);
    // From here the file handle must be closed on every way out; fail() and the sink may both
    // throw, hence the catch-all that closes and rethrows.
    zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
    if (!file) fail(zipReason(zip_get_error(archive_)));
    char buffer[64 * 1024];
    try {
        for (;;) {
            // The checksum is compared when the last byte has been read, so an entry counts as sound only here.
            const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
            if (got < 0)
                fail(PlatformText::text("rs_x_archiv_eintrag", "entry \"%1\": %2")
                         .arg(name(index), zipReason(zip_file_get_error(file))));
            if (got == 0) break;
            // A chunk bigger than what is left is refused whole: with a stated 100 bytes and
            // chunks of 64 and 40, the sink gets the 64 and then the call throws.
            if (got > left) {
                const QString why = PlatformText::text("rs_x_zip_mehr_als_angegeben",
                                                       "The entry \"%1\" of the archive \"%2\" unpacks to more "
                                                       "than the %3 bytes that the archive states.")
                                        .arg(name(index), fileName_)
                                        .arg(size(index));
                // The same text serves as message and reason, since this failure has no library
                // reason.
                throw IoError(why, fileName_, why);
            }
            left -= got;
            sink(QByteArrayView(buffer, qsizetype(got)));
        }
    } catch (...) {
        zip_fclose(file);
        throw;
    }
    zip_fclose(file);
}

QByteArray ZipReader::readAll(int index) const {
    QByteArray bytes;
    // On a throw the partly filled array is dropped with this frame, so a caller gets either the
    // whole entry or an exception.
    read(index, [&bytes](QByteArrayView chunk) { bytes.append(chunk); });
    return bytes;
}
