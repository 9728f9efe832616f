/*
 * Builds a ZIP archive inside a libzip memory buffer. The constructor opens an empty archive on
 * that buffer, and addData and addFile check each name and register an entry whose bytes stay in
 * contents_ until the archive is closed. finish() closes the archive, which writes it into the
 * buffer, and copies the buffer's bytes out. Once finish() has been called, finished_ makes every
 * later adding or finishing call throw. write() hands the finished bytes to AtomicFile, and every
 * failure throws IoError.
 */
#include "zipwriter.h"

#include "atomicfile.h"
#include "ioerror.h"
#include "platformtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace {

QString libraryReason(zip_error_t* error) {
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// Names that a reader could take as a path outside its folder, or that mean nothing inside an archive.
bool acceptableName(const QString& name) {
    // An empty name, a leading slash or any backslash is refused at once, so "/x" and "a\b" fail.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        // "." or ".." as any part is refused, e.g. "a/../b"; "a/.b" passes since that part is
        // ".b".
        if (part == QLatin1String(".") || part == QLatin1String("..")) return false;
        // Only a folder entry ends with "/"; no part may be empty otherwise.
        if (part.isEmpty() && i + 1 < parts.size()) return false;
    }
    // So "docs/" passes as a folder entry, while "a//b" fails at its empty middle part.
    return true;
}

} // namespace

ZipWriter::ZipWriter() {
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source that will receive the archive's bytes when it is closed.
    buffer_ = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer_) {
        // The buffer must outlive the archive: closing the archive leaves its bytes there.
        zip_source_keep(buffer_);
        // ZIP_TRUNCATE starts an empty archive on the source instead of reading one from it.
        archive_ = zip_open_from_source(buffer_, ZIP_TRUNCATE, &error);
    }
    if (!archive_) {
        const QString reason = libraryReason(&error);
        zip_error_fini(&error);
        // The buffer was created but no archive uses it, so it is freed before throwing.
        if (buffer_) zip_source_free(buffer_);
        buffer_ = nullptr;
        throw IoError(PlatformText::text("rs_x_zip_anlegen", "A ZIP archive cannot be started: %1.").arg(reason),
                      QString(), reason);
    }
    zip_error_fini(&error);
}

ZipWriter::~ZipWriter() {
    // Discarding drops an unfinished archive without writing it; the buffer is freed on its own,
    // since zip_source_keep holds it apart from the archive.
    if (archive_) zip_discard(archive_);
    if (buffer_) zip_source_free(buffer_);
}

void ZipWriter::fail(const QString& message, const QString& reason) {
    throw IoError(message, QString(), reason);
}

void ZipWriter::failEntry(const QString& entryName) {
    // zip_strerror reports the archive's last error, so this is called right after the libzip call
    // that failed.
    const QString reason = QString::fromLocal8Bit(zip_strerror(archive_));
    fail(PlatformText::text("rs_x_zip_eintrag", "The entry \"%1\" cannot be added: %2.").arg(entryName, reason),
         reason);
}

void ZipWriter::checkOpen() const {
    // Every adding or finishing method calls this first, so nothing reaches the archive handle
    // after finish() has closed or discarded it.
    if (finished_) throw IoError(QStringLiteral("The ZIP archive is already complete."));
}

void ZipWriter::addData(const QString& entryName, const QByteArray& bytes, Method method, const QDateTime& modified) {
    checkOpen();
    if (!acceptableName(entryName))
        throw IoError(
            PlatformText::text("rs_x_zip_eintragsname", "\"%1\" cannot be the name of an entry of a ZIP archive.")
                .arg(entryName));
    // The archive reads the bytes only when it is completed; the shared copy kept here holds them until then.
    contents_.append(bytes);
    // The pointer comes from the copy held in contents_, whose shared data stay put when the list
    // grows, so it stays valid until finish() clears the list.
    const QByteArray& kept = contents_.last();
    // The final 0 tells libzip not to free the data, which contents_ owns.
    zip_source_t* source = zip_source_buffer(archive_, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!source) failEntry(entryName);
    const QByteArray name = entryName.toUtf8();
    const zip_int64_t index = zip_file_add(archive_, name.constData(), source, ZIP_FL_ENC_UTF_8);
    // A failed add leaves the source with the caller, so it is freed before throwing; a name
    // already in the archive fails here.
    if (index < 0) {
        zip_source_free(source);
        failEntry(entryName);
    }
    // Stored means no compression; any other method deflates.
    const zip_int32_t compression = method == Method::Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    // An invalid date means now, so an entry added without a date is dated when it is added.
    const QDateTime when = modified.isValid() ? modified : QDateTime::currentDateTime();
    if (zip_set_file_compression(archive_, zip_uint64_t(index), compression, 0) != 0 ||
        zip_file_set_mtime(archive_, zip_uint64_t(index), time_t(when.toSecsSinceEpoch()), 0) != 0)
        failEntry(entryName);
    // Counted only after every libzip step succeeded, which lets finish() tell an archive with no
    // entries.
    ++count_;
}

void ZipWriter::addFile(const QString& entryName, const QString& fileName, Method method) {
    checkOpen();
    QFile file(fileName);
    // Built on demand so that it reads file.errorString() at the moment of the failure.
    const auto cannotRead = [&] {
        return IoError(PlatformText::text("rs_x_datei_lesen", "The file \"%1\" cannot be read: %2.")
                           .arg(QDir::toNativeSeparators(fileName), file.errorString()),
                       fileName, file.errorString());
    };
    if (!file.open(QIODevice::ReadOnly)) throw cannotRead();
    const QByteArray bytes = file.readAll();
    // readAll() returns no error of its own, so the device's error state is checked after it.
    if (file.error() != QFileDevice::NoError) throw cannotRead();
    addData(entryName, bytes, method, QFileInfo(file).lastModified());
}

QByteArray ZipWriter::finish() {
    checkOpen();
    // Set before closing, so a failed close also blocks any further call.
    finished_ = true;
    if (count_ == 0) {
        // The ZIP library removes an archive that holds nothing; an empty archive is its end record alone.
        return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    }
    // Closing makes libzip read every kept entry source and write the whole archive into buffer_.
    if (zip_close(archive_) != 0) {
        const QString reason = QString::fromLocal8Bit(zip_strerror(archive_));
        // After a failed close the handle is still open and must be discarded; contents_ is freed
        // since no source reads it any more.
        zip_discard(archive_);
        archive_ = nullptr;
        contents_.clear();
        fail(PlatformText::text("rs_x_zip_abschliessen", "The ZIP archive cannot be completed: %1.").arg(reason),
             reason);
    }
    archive_ = nullptr;
    contents_.clear();

    QByteArray out;
    zip_stat_t st;
    zip_stat_init(&st);
    // Stat gives the written length, and opening lets the source be read from its start; the &&
    // order skips the open when the stat fails.
    const bool ok = zip_source_stat(buffer_, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(buffer_) == 0;
    const auto cannotReadBack = [this] {
        const QString reason = libraryReason(zip_source_error(buffer_));
        fail(PlatformText::text("rs_x_zip_zuruecklesen", "The ZIP archive cannot be read back: %1.").arg(reason),
             reason);
    };
    if (!ok) cannotReadBack();
    // The array is sized to the stated length and filled by one read; a negative or short result
    // counts as failure.
    out.resize(qsizetype(st.size));
    const zip_int64_t got = zip_source_read(buffer_, out.data(), st.size);
    zip_source_close(buffer_);
    if (got < 0 || zip_uint64_t(got) != st.size) cannotReadBack();
    return out;
}

void ZipWriter::write(const QString& fileName) {
    // finish() runs before AtomicFile is reached, so an archive that cannot be built leaves
    // fileName as it was.
    AtomicFile::write(fileName, finish());
}
