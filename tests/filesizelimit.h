#pragma once

#include "usererror.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs fn in a child process whose files may not grow beyond limit bytes, as on a nearly full disk. Returns the
// message of the UserError that fn threw, "<no error>" when it returned normally, or "<crash>" when the child died.
inline QString failureUnderFileSizeLimit(rlim_t limit, const std::function<void()>& fn) {
    int fds[2];
    if (::pipe(fds) != 0) return QStringLiteral("<pipe>");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN); // a write beyond the limit then fails with EFBIG instead of killing
        const rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        QByteArray out = "<no error>";
        try {
            fn();
        } catch (const UserError& e) {
            out = e.message().toUtf8();
        } catch (...) {
            out = "<other exception>";
        }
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
    if (!WIFEXITED(status)) return QStringLiteral("<crash>");
    return QString::fromUtf8(got);
}
