#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

// Small helpers shared by the benchmarks: the locale they run in, memory readings from /proc and measuring a step in
// a child process.
namespace bench {

// Takes "--locale NAME" (say de_DE.UTF-8) out of the arguments and makes NAME the locale of this process and of the
// steps it starts; without it the environment's locale holds. Call before the application object is made, which
// reads the locale.
inline void takeLocaleOption(int& argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--locale") != 0) continue;
        qputenv("LC_ALL", argv[i + 1]);
        qputenv("LANG", argv[i + 1]);
        for (int j = i; j + 2 <= argc; ++j)
            argv[j] = argv[j + 2];
        argc -= 2;
        return;
    }
}

// Lets this process write and read its figures with a decimal point whatever the user's locale: a step's figures go
// to its parent as text, and a report is read by people and scripts alike. Only the C library's number format
// changes; the program measured keeps the user's locale (Qt takes it from the environment). Call after the
// application object is made, which sets the C library's locale from the environment.
inline void cNumbers() {
    std::setlocale(LC_NUMERIC, "C");
}

// The name of the locale the measured steps run in, as the program sees it ("de_DE", "C").
inline QString localeName() {
    return QLocale().name();
}

// A value in kB from /proc/self/status ("VmHWM", "VmRSS").
inline long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Resets the peak resident size, so the next reading covers only what follows.
inline void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Processor time of this process so far, in seconds: on a busy machine it varies much less than the wall-clock time.
inline double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

struct Measure {
    double seconds = 0;
    double cpu = 0;  // processor time of the step
    long peakKb = 0; // peak resident size during the step
    long baseKb = 0; // resident size when the step began
};

// Runs the measured step; a function of its own, so that a profiler can count this step alone
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='bench::measuredStep*').
[[gnu::noinline]] inline void measuredStep(const std::function<void()>& step) {
    step();
}

// Measures one step of the current process: prepare runs first and is not counted.
inline Measure measure(const std::function<void()>& prepare, const std::function<void()>& step) {
    prepare();
    resetPeak();
    Measure m;
    m.baseKb = statusKb("VmRSS");
    QElapsedTimer timer;
    const double cpu = cpuSeconds();
    timer.start();
    measuredStep(step);
    m.seconds = timer.nsecsElapsed() / 1e9;
    m.cpu = cpuSeconds() - cpu;
    m.peakKb = statusKb("VmHWM");
    return m;
}

// Runs this program again with the arguments and returns the measurement it prints on its first output line
// ("seconds cpuSeconds peakKb baseKb"), so that every step starts in a fresh process with its own peak memory. A locale
// given (say "C.UTF-8") is the step's; else it runs in this process's.
inline Measure inFreshProcess(const QStringList& args, const QString& locale = {}) {
    QProcess p;
    if (!locale.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), locale);
        env.insert(QStringLiteral("LANG"), locale);
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral("/proc/self/exe"), args);
    p.waitForFinished(-1);
    const QList<QByteArray> v = p.readAllStandardOutput().trimmed().split(' ');
    Measure m;
    if (p.exitCode() != 0 || v.size() != 4) {
        std::fprintf(stderr, "the measured step failed: %s\n", p.readAllStandardError().constData());
        return m;
    }
    m.seconds = v[0].toDouble();
    m.cpu = v[1].toDouble();
    m.peakKb = v[2].toLong();
    m.baseKb = v[3].toLong();
    return m;
}

// Prints one measured step for the reader: its time, how many items per second of processor time (unit: "entries",
// "records") and its peak memory.
inline void reportRate(const char* what, const Measure& m, int count, const char* unit) {
    std::printf("  %-7s %8.3f s (processor %8.3f s) %9.0f %s/s   peak memory %7.1f MiB (%.1f MiB before)\n", what,
                m.seconds, m.cpu, m.cpu > 0 ? count / m.cpu : 0.0, unit, m.peakKb / 1024.0, m.baseKb / 1024.0);
}

// Prints a measurement in the form inFreshProcess reads: numbers in the C locale's form, as QByteArray reads them.
inline void printMeasure(const Measure& m) {
    const QByteArray line = QByteArray::number(m.seconds, 'f', 6) + ' ' + QByteArray::number(m.cpu, 'f', 6) + ' ' +
                            QByteArray::number(qint64(m.peakKb)) + ' ' + QByteArray::number(qint64(m.baseKb)) + '\n';
    std::fputs(line.constData(), stdout);
}

} // namespace bench
