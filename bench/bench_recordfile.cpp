// Generates a record file of 100,000 records with realistic values, then loads and saves it, printing the time and
// peak memory of each step. Goal: load and save each under 0.5 s, peak memory under three times the file size.
#include "benchdata.h"
#include "benchutil.h"
#include "entrytypes.h"
#include "recordfields.h"
#include "recordtable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void report(const char* what, const bench::Measure& m, qint64 fileBytes) {
    std::printf("%-5s %7.3f s   peak memory %7.1f MiB (%.2f x file size)\n", what, m.seconds, m.peakKb / 1024.0,
                m.peakKb * 1024.0 / double(fileBytes));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--load")) {
        RecordTable* table = nullptr;
        bench::printMeasure(bench::measure([] {},
                                           [&] {
                                               table = new RecordTable;
                                               table->loadFromFile(args.value(1));
                                           }));
        return 0;
    }
    if (args.value(0) == QLatin1String("--save")) {
        RecordTable table;
        bench::printMeasure(
            bench::measure([&] { table.loadFromFile(args.value(1)); }, [&] { table.saveToFile(args.value(2)); }));
        return 0;
    }
    const int count = args.isEmpty() ? 100000 : args.value(0).toInt();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.qfl"));
    benchdata::writeRecordFile(file, count);
    const qint64 bytes = QFileInfo(file).size();
    std::printf("%d records, file %.1f MiB\n", count, bytes / 1048576.0);
    report("load", bench::inFreshProcess({QStringLiteral("--load"), file}), bytes);
    report("save", bench::inFreshProcess({QStringLiteral("--save"), file, dir.filePath(QStringLiteral("out.qfl"))}),
           bytes);
    return 0;
}
