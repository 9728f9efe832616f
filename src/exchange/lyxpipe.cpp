#include "lyxpipe.h"

#include "resourcestrings.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char CitationCommand[] = "LYXCMD:Quorix:citation-insert:";

[[noreturn]] void fail(LyXPipeError::Cause cause, RsId text, const QString& pipePath, int errorNumber = 0) {
    QString message = rs(text).arg(QDir::toNativeSeparators(pipePath));
    if (errorNumber != 0) message += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    throw LyXPipeError(cause, message);
}

// A reader that goes away between open and write would raise SIGPIPE, which ends the program by default; the
// signal is held back in this thread for the write and a pending one is taken away before it is let through.
ssize_t writeWithoutSigpipe(int fd, const QByteArray& bytes) {
    sigset_t pipeOnly, old;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    ssize_t n;
    do {
        n = ::write(fd, bytes.constData(), size_t(bytes.size()));
    } while (n < 0 && errno == EINTR);
    const int writeErrno = errno;
    if (n < 0 && writeErrno == EPIPE && !sigismember(&pendingBefore, SIGPIPE)) {
        const timespec none{0, 0};
        while (sigtimedwait(&pipeOnly, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = writeErrno;
    return n;
}

} // namespace

QString LyXPipe::defaultPath() {
    return QDir::homePath() + QStringLiteral("/.lyx/lyxpipe.in");
}

QByteArray LyXPipe::citationLine(const QByteArray& key) {
    for (const char c : key)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            throw LyXPipeError(LyXPipeError::Cause::ControlCharacter, rs(rs_x_lyx_steuerzeichen));
    return QByteArray(CitationCommand) + key + '\n';
}

void LyXPipe::send(const QString& pipePath, const QByteArray& line) {
    using Cause = LyXPipeError::Cause;
    const QByteArray path = QFile::encodeName(pipePath);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) fail(Cause::Missing, rs_x_lyx_pipe_fehlt, pipePath);
        fail(Cause::Failed, rs_x_lyx_pipe_fehler, pipePath, errno);
    }
    if (!S_ISFIFO(st.st_mode)) fail(Cause::NotPipe, rs_x_lyx_pipe_fehlt, pipePath);
    // Without O_CREAT nothing is ever created; without a reader the open fails with ENXIO instead of waiting.
    const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        if (e == ENXIO) fail(Cause::NotRunning, rs_x_lyx_laeuft_nicht, pipePath);
        if (e == ENOENT) fail(Cause::Missing, rs_x_lyx_pipe_fehlt, pipePath);
        fail(Cause::Failed, rs_x_lyx_pipe_fehler, pipePath, e);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // The path may have been replaced since it was looked at; only a pipe is written.
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) fail(Cause::NotPipe, rs_x_lyx_pipe_fehlt, pipePath);
    const ssize_t n = writeWithoutSigpipe(fd, line);
    if (n == line.size()) return;
    const int e = n < 0 ? errno : EAGAIN;
    if (e == EAGAIN) fail(Cause::Full, rs_x_lyx_pipe_voll, pipePath);
    if (e == EPIPE) fail(Cause::NotRunning, rs_x_lyx_laeuft_nicht, pipePath);
    fail(Cause::Failed, rs_x_lyx_pipe_fehler, pipePath, e);
}
