// Generates record files of 100,000 and 1,000,000 records (or the sizes given) with realistic values, then loads and
// saves each, printing the time, the processor time and the peak memory of each step. Goals: 100,000 loaded and saved
// each in under 0.5 s, peak memory under three times the file size, ten times the records in at most eleven times
// the time.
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
#include <vector>

namespace {

void report(const char* what, const bench::Measure& m, qint64 fileBytes) {
    std::printf("  %-5s %7.3f s (processor %7.3f s)   peak memory %7.1f MiB (%.2f x file size)\n", what, m.seconds,
                m.cpu, m.peakKb / 1024.0, m.peakKb * 1024.0 / double(fileBytes));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    bench::takeLocaleOption(argc, argv);
    QCoreApplication app(argc, argv);
    bench::cNumbers();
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
    std::vector<int> counts;
    for (const QString& a : args)
        counts.push_back(a.toInt());
    if (counts.empty()) counts = {100000, 1000000};
    std::vector<std::pair<bench::Measure, bench::Measure>> results;
    for (const int count : counts) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bench.qfl"));
        benchdata::writeRecordFile(file, count, false);
        const qint64 bytes = QFileInfo(file).size();
        std::printf("%d records, file %.1f MiB\n", count, bytes / 1048576.0);
        const bench::Measure load = bench::inFreshProcess({QStringLiteral("--load"), file});
        report("load", load, bytes);
        const bench::Measure save =
            bench::inFreshProcess({QStringLiteral("--save"), file, dir.filePath(QStringLiteral("out.qfl"))});
        report("save", save, bytes);
        results.push_back({load, save});
    }
    for (size_t i = 1; i < counts.size(); ++i)
        std::printf("%d against %d records: load %.1f x, save %.1f x (processor time)\n", counts[i], counts[0],
                    results[i].first.cpu / qMax(1e-9, results[0].first.cpu),
                    results[i].second.cpu / qMax(1e-9, results[0].second.cpu));
    return 0;
}
