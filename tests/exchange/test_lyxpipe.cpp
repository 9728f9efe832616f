/*
 * Tests LyXPipe, which sends citation commands into LyX's server pipe, with HOME pointing to a new
 * temporary folder for each test; the real HOME is saved once and restored at the end. The helpers
 * build the pipe as LyX would, open its reading end without blocking, drain what arrived, and turn
 * the outcome of send into a cause number. Sending must write the key's bytes unchanged and refuse
 * control characters. It must report a missing pipe, a regular file, a pipe without a reader or a
 * full pipe at once as an LyXPipeError, creating no files.
 */
#include "lyxpipe.h"
#include "testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Every test runs with a temporary home folder holding LyX's server pipe.
class TestLyXPipe : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home_;
    QByteArray oldHome_;
    QString pipe_;

    // mkfifo fails when anything already exists at pipe_.
    bool makePipe() {
        return QDir(home_->path()).mkpath(QStringLiteral(".lyx")) &&
               ::mkfifo(QFile::encodeName(pipe_).constData(), 0600) == 0;
    }
    // Opens the pipe for reading as LyX does, without waiting for a writer.
    int openReader() { return ::open(QFile::encodeName(pipe_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }
    // read returns 0 once no writer is open and -1 when a non-blocking pipe is empty; either one
    // ends the loop, so it never waits.
    static QByteArray readAvailable(int fd) {
        QByteArray got;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            got.append(buf, n);
        return got;
    }
    // The cause of the failure of sending the line, or -1 when it went out.
    int failureOf(const QByteArray& line, QString* message = nullptr) {
        try {
            // Goes through defaultPath, so the HOME set in init decides which pipe is used.
            LyXPipe::send(LyXPipe::defaultPath(), line);
            return -1;
        } catch (const LyXPipeError& e) {
            if (message) *message = e.message();
            // Returned as int so that callers compare it, and -1 for success, in one QCOMPARE.
            return int(e.cause());
        }
    }

private slots:
    void initTestCase() { oldHome_ = qgetenv("HOME"); }
    void cleanupTestCase() { qputenv("HOME", oldHome_); }
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        // HOME is changed before pipe_ is derived, so defaultPath must equal pipe_, as
        // pathInTheHomeFolder checks.
        qputenv("HOME", QFile::encodeName(home_->path()));
        pipe_ = home_->filePath(QStringLiteral(".lyx/lyxpipe.in"));
    }

    void pathInTheHomeFolder() { QCOMPARE(LyXPipe::defaultPath(), pipe_); }

    // Whatever the key holds goes into the pipe as it is, and nothing of it runs.
    void exactBytes_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("plain") << QByteArray("smith2000");
        // Blanks, a semicolon, command substitution and quotes, which a shell would act upon.
        QTest::newRow("shell characters") << QByteArray("a b;$(touch x)`id`\"'");
        QTest::newRow("UTF-8") << QByteArray("m\xC3\xBCller");
    }
    void exactBytes() {
        QFETCH(QByteArray, key);
        QVERIFY(makePipe());
        // The reader is open before sending, because a pipe without a reader is refused as
        // NotRunning.
        const int reader = openReader();
        QVERIFY(reader >= 0);
        QCOMPARE(failureOf(LyXPipe::citationLine(key)), -1);
        QCOMPARE(readAvailable(reader), "LYXCMD:Quorix:citation-insert:" + key + "\n");
        ::close(reader);
        // No file x appears in the working folder or in the home folder, so the touch inside the
        // key never ran.
        QVERIFY(!QFile::exists(QStringLiteral("x")));
        QVERIFY(!QFile::exists(home_->filePath(QStringLiteral("x"))));
    }

    void controlCharactersAreRefused_data() {
        QTest::addColumn<QByteArray>("key");
        // A line feed would let the key begin a second LYXCMD command of its own.
        QTest::newRow("line feed") << QByteArray("a\nLYXCMD:x");
        QTest::newRow("carriage return") << QByteArray("a\rb");
        QTest::newRow("NUL") << QByteArray("a\0b", 3);
        QTest::newRow("escape") << QByteArray("a\x1B");
        QTest::newRow("delete") << QByteArray("a\x7F");
    }
    void controlCharactersAreRefused() {
        QFETCH(QByteArray, key);
        try {
            // citationLine itself throws, before any pipe is touched.
            LyXPipe::citationLine(key);
            QFAIL("a key with a control character was taken");
        } catch (const LyXPipeError& e) {
            QCOMPARE(e.cause(), LyXPipeError::Cause::ControlCharacter);
            QVERIFY(!e.message().isEmpty());
        }
    }

    // Without LyX the message comes at once instead of a window that waits for a reader.
    void noReaderGivesAMessageAtOnce() {
        QVERIFY(makePipe());
        QElapsedTimer timer;
        timer.start();
        QString message;
        QCOMPARE(failureOf("LYXCMD:Quorix:citation-insert:k\n", &message), int(LyXPipeError::Cause::NotRunning));
        // The failure must come within five seconds instead of blocking.
        QVERIFY(timer.elapsed() < 5000);
        // The message names the pipe with native separators.
        QVERIFY2(message.contains(QDir::toNativeSeparators(pipe_)), qPrintable(message));
    }

    void missingPipeCreatesNoFile() {
        QString message;
        QCOMPARE(failureOf("x\n", &message), int(LyXPipeError::Cause::Missing));
        QVERIFY(message.contains(pipe_));
        QVERIFY(!QFile::exists(pipe_));
        // Even with the .lyx folder in place, a missing pipe is reported and not created.
        QVERIFY(QDir(home_->path()).mkpath(QStringLiteral(".lyx")));
        QCOMPARE(failureOf("x\n"), int(LyXPipeError::Cause::Missing));
        QVERIFY(!QFile::exists(pipe_));
    }

    void regularFileIsNoPipe() {
        QVERIFY(QDir(home_->path()).mkpath(QStringLiteral(".lyx")));
        writeFile(pipe_, "keep");
        QCOMPARE(failureOf("x\n"), int(LyXPipeError::Cause::NotPipe));
        // The file keeps its content, so nothing was written into it.
        QCOMPARE(readFile(pipe_), QByteArray("keep"));
    }

    // A LyX that hangs and reads nothing: once the pipe is full the command is refused, not waited for.
    void fullPipe() {
        QVERIFY(makePipe());
        const int reader = openReader();
        // A second, non-blocking writer fills the pipe: write returns -1 once the pipe's buffer is
        // full, which ends the loop, and the open reader keeps the send from counting as
        // NotRunning.
        const int filler = ::open(QFile::encodeName(pipe_).constData(), O_WRONLY | O_NONBLOCK);
        QVERIFY(reader >= 0 && filler >= 0);
        const QByteArray block(4096, 'f');
        while (::write(filler, block.constData(), size_t(block.size())) > 0) {
        }
        QString message;
        QCOMPARE(failureOf("LYXCMD:Quorix:citation-insert:k\n", &message), int(LyXPipeError::Cause::Full));
        QVERIFY(message.contains(pipe_));
        ::close(filler);
        ::close(reader);
    }
};

QTEST_GUILESS_MAIN(TestLyXPipe)
#include "test_lyxpipe.moc"
