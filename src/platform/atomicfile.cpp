#include "atomicfile.h"

#include "ioerror.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large enough that a writer's small pieces cost few system calls, small enough to stay unnoticed in memory.
constexpr qsizetype BufferSize = 64 * 1024;
const char TempMarker[] = ".tmp-";

// The file that is really replaced: a symbolic link keeps pointing where it pointed.
QString resolvedTarget(const QString& fileName) {
    const QFileInfo info(fileName);
    if (info.isSymLink()) {
        const QString target = info.symLinkTarget();
        if (!target.isEmpty()) return target;
    }
    return info.absoluteFilePath();
}

QString systemReason(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

} // namespace

AtomicFile::AtomicFile(const QString& fileName, QObject* parent)
    : QIODevice(parent), target_(resolvedTarget(fileName)) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::open(OpenMode mode) {
    if (isOpen() || committed_ || !(mode & QIODevice::WriteOnly) ||
        (mode & (QIODevice::ReadOnly | QIODevice::Append))) {
        failure_ = QStringLiteral("wrong use of the file");
        raise();
    }
    const QFileInfo info(target_);
    if (info.isDir()) {
        failure_ = systemReason(EISDIR);
        raise();
    }
    QByteArray templ = QFile::encodeName(target_) + TempMarker + "XXXXXX";
    const int fd = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0) {
        failure_ = systemReason(errno);
        raise();
    }
    fd_ = fd;
    tempPath_ = templ;
    // mkostemp makes the file private; the new file gets the old one's permissions, or the usual ones.
    struct stat old {};
    mode_t perms;
    if (::stat(QFile::encodeName(target_).constData(), &old) == 0) {
        perms = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        perms = 0666 & ~mask;
    }
    ::fchmod(fd_, perms);
    failure_.clear();
    buffer_.clear();
    buffer_.reserve(BufferSize);
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

qint64 AtomicFile::readData(char*, qint64) {
    return -1;
}

qint64 AtomicFile::writeData(const char* data, qint64 size) {
    if (fd_ < 0 || !failure_.isEmpty()) return -1;
    if (buffer_.size() + size > BufferSize && !flushBuffer()) return -1;
    if (size >= BufferSize) {
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd_, data + done, size_t(size - done));
            if (n < 0) {
                if (errno == EINTR) continue;
                fail(errno, "write");
                return -1;
            }
            done += n;
        }
        return size;
    }
    buffer_.append(data, size);
    return size;
}

void AtomicFile::writeChecked(QByteArrayView bytes) {
    if (!isOpen()) open();
    if (QIODevice::write(bytes.data(), bytes.size()) != bytes.size()) raise();
}

bool AtomicFile::flushBuffer() {
    const char* p = buffer_.constData();
    qsizetype left = buffer_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno, "write");
        }
        p += n;
        left -= n;
    }
    buffer_.clear();
    return true;
}

bool AtomicFile::fail(int errorNumber, const char*) {
    if (failure_.isEmpty()) failure_ = systemReason(errorNumber);
    setErrorString(failure_);
    return false;
}

void AtomicFile::closeDescriptor() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void AtomicFile::commit() {
    if (fd_ < 0) {
        if (failure_.isEmpty()) failure_ = QStringLiteral("the file was not opened");
        raise();
    }
    if (!failure_.isEmpty() || !flushBuffer()) raise();
    if (::fsync(fd_) != 0 && errno != EINVAL) {
        fail(errno, "fsync");
        raise();
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        fail(errno, "close");
        raise();
    }
    if (::rename(tempPath_.constData(), QFile::encodeName(target_).constData()) != 0) {
        fail(errno, "rename");
        raise();
    }
    tempPath_.clear();
    committed_ = true;
    QIODevice::close();
    // The rename is durable only once the folder is on disk too; a failure here loses nothing already written.
    const int dir = ::open(QFile::encodeName(QFileInfo(target_).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void AtomicFile::discard() {
    closeDescriptor();
    if (!tempPath_.isEmpty()) ::unlink(tempPath_.constData());
    tempPath_.clear();
    buffer_.clear();
    if (isOpen()) QIODevice::close();
}

void AtomicFile::raise() {
    const QString reason = failure_;
    discard();
    throw IoError(
        QStringLiteral("The file \"%1\" cannot be written: %2.").arg(QDir::toNativeSeparators(target_), reason),
        target_, reason);
}

void AtomicFile::write(const QString& fileName, QByteArrayView bytes) {
    AtomicFile file(fileName);
    file.open();
    file.writeChecked(bytes);
    file.commit();
}

QStringList AtomicFile::leftovers(const QString& fileName) {
    const QFileInfo info(resolvedTarget(fileName));
    const QString prefix = info.fileName() + QLatin1String(TempMarker);
    QStringList found;
    const QDir dir = info.absoluteDir();
    for (const QString& name : dir.entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden))
        found << dir.filePath(name);
    return found;
}

void AtomicFile::removeLeftovers(const QString& fileName) {
    for (const QString& path : leftovers(fileName))
        QFile::remove(path);
}
