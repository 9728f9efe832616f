#pragma once

#include "usererror.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs fn in a child process and returns what it returned, or nothing when the child died.
inline std::optional<QByteArray> outputOfChild(const std::function<QByteArray()>& fn) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const QByteArray out = fn();
        const char* p = out.constData();
        qsizetype left = out.size();
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, size_t(left));
            if (n <= 0) break;
            p += n;
            left -= n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray got;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        got.append(buf, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return std::nullopt;
    return got;
}

// The message of the UserError that fn throws, "<no error>" when it returns, or "<other exception>".
inline QByteArray failureOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const UserError& e) {
        return e.message().toUtf8();
    } catch (...) {
        return "<other exception>";
    }
    return "<no error>";
}

// Lets the files of this process grow to limit bytes at most, as on a nearly full disk; a write beyond it then
// fails with EFBIG instead of killing the process.
inline void limitFileSize(rlim_t limit) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
}

// Runs fn in a child process whose files may not grow beyond limit bytes, as on a nearly full disk. Returns the
// message of the UserError that fn threw, "<no error>" when it returned normally, or "<crash>" when the child died.
inline QString failureUnderFileSizeLimit(rlim_t limit, const std::function<void()>& fn) {
    const std::optional<QByteArray> out = outputOfChild([&] {
        limitFileSize(limit);
        return failureOf(fn);
    });
    return out ? QString::fromUtf8(*out) : QStringLiteral("<crash>");
}
