#include "atomicfile.h"

#include "ioerror.h"
#include "platformtext.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large enough that a writer's small pieces cost few system calls, small enough to stay unnoticed in memory.
constexpr qsizetype BufferSize = 64 * 1024;
const char TempMarker[] = ".tmp-";
constexpr int TempSuffixLength = int(sizeof TempMarker) - 1 + 6; // the marker and mkostemp's six characters
constexpr int MaxLinkDepth = 40;                                 // as the system follows links

// The file that is really replaced: a symbolic link, also one of a chain or one whose file does not exist yet,
// keeps pointing where it pointed.
QString resolvedTarget(const QString& fileName) {
    QFileInfo info(fileName);
    for (int i = 0; i < MaxLinkDepth && info.isSymLink(); ++i) {
        const QString target = info.symLinkTarget();
        if (target.isEmpty()) break;
        info = QFileInfo(target);
    }
    return info.absoluteFilePath();
}

// The start of the temporary file names beside the target: its name, cut so that the whole name still fits the
// folder's limit, and the marker.
QByteArray tempPrefix(const QString& target) {
    const QFileInfo info(target);
    QByteArray name = QFile::encodeName(info.fileName());
    const qsizetype room = NAME_MAX - TempSuffixLength;
    if (name.size() > room) {
        name.truncate(room);
        // Cut at a whole UTF-8 character, so that the name stays readable in listings.
        while (!name.isEmpty() && (quint8(name.back()) & 0xC0) == 0x80)
            name.chop(1);
        if (!name.isEmpty() && quint8(name.back()) >= 0xC0) name.chop(1);
    }
    return QFile::encodeName(info.absolutePath()) + '/' + name + TempMarker;
}

QString systemReason(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// The permissions a file gets when the program creates it new.
mode_t newFilePermissions() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

AtomicFile::AtomicFile(const QString& fileName, QObject* parent)
    : QIODevice(parent), target_(resolvedTarget(fileName)) {}

AtomicFile::AtomicFile(const QString& fileName, Links links, QObject* parent)
    : QIODevice(parent),
      target_(links == Links::Follow ? resolvedTarget(fileName) : QFileInfo(fileName).absoluteFilePath()),
      links_(links) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::open(OpenMode mode) {
    if (used_ || !(mode & QIODevice::WriteOnly) || (mode & (QIODevice::ReadOnly | QIODevice::Append))) {
        failure_ = QStringLiteral("wrong use of the file");
        raise();
    }
    used_ = true;
    const QByteArray target = QFile::encodeName(target_);
    struct stat old {};
    if (links_ == Links::Refuse && ::lstat(target.constData(), &old) == 0 && !S_ISREG(old.st_mode)) {
        failure_ = S_ISLNK(old.st_mode) ? PlatformText::text("rs_x_ist_verknuepfung", "it is a symbolic link")
                   : S_ISDIR(old.st_mode)
                       ? systemReason(EISDIR)
                       : PlatformText::text("rs_x_keine_gewoehnliche_datei", "it is not a regular file");
        raise();
    }
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        failure_ = systemReason(EISDIR);
        raise();
    }
    // A write-protected file is not replaced behind its owner's back, although the folder would allow it.
    if (exists && (old.st_mode & 0222) == 0) {
        failure_ = systemReason(EACCES);
        raise();
    }
    // The system says why it cannot be written (a read-only disk, no permission).
    if (exists && ::access(target.constData(), W_OK) != 0) {
        failure_ = systemReason(errno);
        raise();
    }
    leftovers_ = leftovers(target_);
    QByteArray templ = tempPrefix(target_) + "XXXXXX";
    const int fd = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0) {
        failure_ = systemReason(errno);
        raise();
    }
    fd_ = fd;
    tempPath_ = templ;
    // mkostemp makes the file private; the new file gets the old one's permissions, or the usual ones.
    ::fchmod(fd_, exists ? (old.st_mode & 07777) : newFilePermissions());
    failure_.clear();
    buffer_.clear();
    buffer_.reserve(BufferSize);
    size_ = 0;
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
    } else {
        buffer_.append(data, size);
    }
    // The device keeps the position; what lies beyond the furthest byte written so far is new.
    size_ = std::max(size_, pos() + size);
    return size;
}

bool AtomicFile::seek(qint64 pos) {
    if (fd_ < 0 || !failure_.isEmpty() || pos < 0 || pos > size_) return false;
    if (!flushBuffer()) return false;
    if (::lseek(fd_, off_t(pos), SEEK_SET) < 0) return fail(errno, "seek");
    return QIODevice::seek(pos);
}

qint64 AtomicFile::size() const {
    return size_;
}

void AtomicFile::writeChecked(QByteArrayView bytes) {
    if (!used_) open();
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

void AtomicFile::sync() {
    if (fd_ < 0 || !failure_.isEmpty() || !flushBuffer()) raise();
    if (::fsync(fd_) != 0 && errno != EINVAL) {
        fail(errno, "fsync");
        raise();
    }
}

void AtomicFile::commit() {
    sync();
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
    // The file is whole now, so what earlier writes left half-done beside it is of no use any more. Only those found
    // at the start: a temporary file that appeared since belongs to a write still going on.
    for (const QString& path : std::as_const(leftovers_))
        ::unlink(QFile::encodeName(path).constData());
    leftovers_.clear();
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
    if (failure_.isEmpty())
        failure_ = committed_ ? QStringLiteral("it was already written") : QStringLiteral("it was not opened");
    const QString reason = failure_;
    discard();
    throw IoError(PlatformText::text("rs_x_datei_schreiben", "The file \"%1\" cannot be written: %2.")
                      .arg(QDir::toNativeSeparators(target_), reason),
                  target_, reason);
}

void AtomicFile::write(const QString& fileName, QByteArrayView bytes, Links links) {
    AtomicFile file(fileName, links);
    file.open();
    file.writeChecked(bytes);
    file.commit();
}

void AtomicFile::writeWith(const QString& fileName, const std::function<void(QIODevice&)>& fill) {
    AtomicFile file(fileName);
    file.open();
    try {
        fill(file);
    } catch (...) {
        // A writer that stopped at a failed write reports the system's reason rather than its own.
        if (!file.failure_.isEmpty()) file.raise();
        throw;
    }
    file.commit();
}

QStringList AtomicFile::leftovers(const QString& fileName) {
    const QFileInfo info(QFile::decodeName(tempPrefix(resolvedTarget(fileName))));
    const QString prefix = info.fileName();
    QStringList found;
    const QDir dir = info.absoluteDir();
    // Compared by hand: a wildcard pattern would read brackets or stars in the file's own name as wildcards.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (name.size() == prefix.size() + 6 && name.startsWith(prefix)) found << dir.filePath(name);
    return found;
}

void AtomicFile::removeLeftovers(const QString& fileName) {
    for (const QString& path : leftovers(fileName))
        QFile::remove(path);
}

void AtomicFile::removeLeftoversIn(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const qsizetype marker = name.size() - TempSuffixLength;
        if (marker <= 0 || QStringView(name).sliced(marker, sizeof TempMarker - 1) != QLatin1String(TempMarker))
            continue;
        const QStringView suffix = QStringView(name).sliced(name.size() - 6);
        if (std::all_of(suffix.begin(), suffix.end(),
                        [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 0x80; }))
            QFile::remove(dir.filePath(name));
    }
}
