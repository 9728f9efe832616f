// Reads files made to break a BibTeX reader at growing sizes and prints the time of each, with the time per MiB:
// a reader that is linear in its input keeps that figure flat as the size doubles.
#include "benchutil.h"
#include "bibtexreader.h"
#include "recordfields.h"
#include "recordtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

struct Shape {
    const char* name;
    qsizetype base;                            // the smallest size, in units of the shape
    std::function<QByteArray(qsizetype)> make; // the file's text for a size
};

QByteArray repeated(const QByteArray& piece, qsizetype bytes) {
    QByteArray out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes)
        out += piece;
    return out;
}

const QList<Shape>& shapes() {
    static const QList<Shape> list = {
        {"nested braces", 25000,
         [](qsizetype n) { return "@misc{a, title = {" + QByteArray(n, '{') + "x" + QByteArray(n, '}') + "}}\n"; }},
        {"braces never closed", 25000, [](qsizetype n) { return "@misc{a, title = {" + QByteArray(n, '{') + "x\n"; }},
        {"nested braces, command", 25000,
         [](qsizetype n) {
             return "@misc{a, title = {{\\em " + QByteArray(n, '{') + "x" + QByteArray(n, '}') + "}}}\n";
         }},
        {"run of backslashes", 128 * 1024,
         [](qsizetype n) {
             return "@misc{a, title = {" + QByteArray(n, '\\') + "}, note = " + QByteArray(n, '\\') + "%\n}\n";
         }},
        {"accents", 128 * 1024,
         [](qsizetype n) { return "@misc{a, title = {" + repeated("\\\"u{\\\"a}\\'e\\l ", n) + "}}\n"; }},
        {"one long line", 4 << 20, [](qsizetype n) { return "@misc{a, abstract = {" + repeated("word ", n) + "}}\n"; }},
        {"entries on one line", 1 << 20, [](qsizetype n) { return repeated("@misc{k, title = {x}} ", n); }},
        {"NUL bytes", 4 << 20,
         [](qsizetype n) { return "@misc{a, title = {" + repeated(QByteArray("a\0", 2), n) + "}}\n"; }},
        {"lines of one value", 1 << 20,
         [](qsizetype n) { return "@misc{a, title = \"x\" #\n" + repeated("   %\n \"y\" #\n", n) + "\"z\"}\n"; }},
        {"@ lines in a value", 1 << 20,
         [](qsizetype n) { return "@misc{a, note = {x\n" + repeated("@b{c, d\n", n) + "}}\n"; }},
    };
    return list;
}

double readSeconds(const QByteArray& text, const QString& configDir) {
    RecordTable table;
    CreateNewRecordTable(table);
    QElapsedTimer timer;
    timer.start();
    BibTeXReader(table, configDir).readText(text);
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    bench::takeLocaleOption(argc, argv);
    QCoreApplication app(argc, argv);
    bench::cNumbers();
    // Arguments: the number of doublings (4), and a part of the names of the files to read (all).
    const int steps = argc > 1 ? std::atoi(argv[1]) : 4;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir dir;
    const QString cfg = dir.path() + QLatin1Char('/');
    std::printf("%-24s %10s %10s %12s\n", "file", "MiB", "seconds", "s per MiB");
    for (const Shape& shape : shapes()) {
        if (!QString::fromLatin1(shape.name).contains(only)) continue;
        for (int step = 0; step < steps; ++step) {
            const QByteArray text = shape.make(shape.base << step);
            const double mib = text.size() / 1048576.0;
            const double s = readSeconds(text, cfg);
            std::printf("%-24s %10.2f %10.3f %12.3f\n", shape.name, mib, s, s / mib);
            std::fflush(stdout);
        }
    }
    return 0;
}
