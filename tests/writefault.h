#pragma once

#include "filesizelimit.h"
#include "usererror.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// The ways a write fails that the program must survive: the file may not grow (a size limit, as on a nearly full
// disk), the disk is full (a small tmpfs, where the test may mount one), the old file is write-protected, the disk
// is mounted read-only (that tmpfs again, mounted anew read-only once the old files are on it).
enum class WriteFault { FileSizeLimit, FullDisk, WriteProtected, ReadOnlyDisk };

// The system's text for the error a fault causes.
inline QString writeFaultReason(WriteFault fault) {
    int e = EACCES;
    if (fault == WriteFault::FileSizeLimit) e = EFBIG;
    if (fault == WriteFault::FullDisk) e = ENOSPC;
    if (fault == WriteFault::ReadOnlyDisk) e = EROFS;
    return QString::fromLocal8Bit(std::strerror(e));
}

struct WriteFaultResult {
    bool skipped = false; // the fault could not be set up here (no tmpfs can be mounted)
    QString message;      // the UserError's message, "<no error>" or "<other exception>"
    QString changed;      // the files that were not left as they were, empty when every old file stayed
};

namespace writefault {

inline bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Every file in the folder and its subfolders by its relative path, with its bytes.
inline QHash<QString, QByteArray> snapshot(const QString& folder) {
    QHash<QString, QByteArray> files;
    const QDir dir(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files.insert(dir.relativeFilePath(path),
                     f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

// A private tmpfs of a few pages on the folder, seen only by this process; false when the system does not allow it.
inline bool mountSmallTmpfs(const QString& folder) {
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        auto put = [](const char* file, const QByteArray& text) {
            const int fd = ::open(file, O_WRONLY);
            const bool ok = fd >= 0 && writeAll(fd, text);
            if (fd >= 0) ::close(fd);
            return ok;
        };
        put("/proc/self/setgroups", "deny");
        if (!put("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
            !put("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return false;
    }
    // Private first, so that the mount never reaches the namespace the test was started in.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k,mode=0755") == 0;
}

// Fills the disk of the folder to the last byte.
inline void fillDisk(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder + QStringLiteral("/.filler")).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const QByteArray chunk(4096, 'f');
    while (fd >= 0 && writeAll(fd, chunk)) {
    }
    const QByteArray one(1, 'f');
    while (fd >= 0 && ::write(fd, one.constData(), 1) == 1) {
    }
    if (fd >= 0) ::close(fd);
}

} // namespace writefault

// In a child process: prepare(folder) writes the old files into the empty folder, then the fault is set up (for
// WriteProtected on target, a path relative to the folder), then write(folder) runs. Reports the message of the
// UserError that write threw and which of the old files changed (or which files were added).
inline WriteFaultResult runUnderWriteFault(WriteFault fault, const QString& folder, const QString& target,
                                           const std::function<void(const QString&)>& prepare,
                                           const std::function<void(const QString&)>& write) {
    const std::optional<QByteArray> out = outputOfChild([&]() -> QByteArray {
        const bool tmpfs = fault == WriteFault::FullDisk || fault == WriteFault::ReadOnlyDisk;
        if (tmpfs && !writefault::mountSmallTmpfs(folder)) return "<skip>";
        prepare(folder);
        if (fault == WriteFault::FullDisk) writefault::fillDisk(folder);
        if (fault == WriteFault::ReadOnlyDisk &&
            ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return "<skip>";
        if (fault == WriteFault::WriteProtected)
            ::chmod(QFile::encodeName(folder + QLatin1Char('/') + target).constData(), 0444);
        const auto before = writefault::snapshot(folder);
        if (fault == WriteFault::FileSizeLimit) limitFileSize(4096);
        const QByteArray message = failureOf([&] { write(folder); });
        const auto after = writefault::snapshot(folder);
        QStringList changed;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (before.value(it.key(), "<new>") != it.value()) changed << it.key();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (!after.contains(it.key())) changed << it.key();
        return message + '\x1f' + changed.join(u',').toUtf8();
    });
    if (!out) return {false, QStringLiteral("<crash>"), QString()};
    if (*out == "<skip>") return {true, QString(), QString()};
    const qsizetype sep = out->indexOf('\x1f');
    return {false, QString::fromUtf8(out->left(sep)), QString::fromUtf8(out->mid(sep + 1))};
}
