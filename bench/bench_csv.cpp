// Generates 100,000 realistic records, then exports them to CSV and imports the file into a new record table, each
// step in a fresh process, printing records per second and peak memory. Goal: each direction under 3 s.
#include "benchdata.h"
#include "benchutil.h"
#include "csvexport.h"
#include "csvimport.h"
#include "recordfields.h"
#include "recordtable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    bench::takeLocaleOption(argc, argv);
    QCoreApplication app(argc, argv);
    bench::cNumbers();
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--export")) {
        // The records as the program holds them after loading its record file.
        RecordTable table;
        bench::printMeasure(
            bench::measure([&] { table.loadFromFile(args.value(1)); }, [&] { CsvExport(table).write(args.value(2)); }));
        return 0;
    }
    if (args.value(0) == QLatin1String("--import")) {
        // A table as the program makes it: standard fields, ordered by the key index.
        RecordTable table;
        bench::printMeasure(bench::measure([&] { CreateNewRecordTable(table); },
                                           [&] {
                                               if (CsvImport(table).readFile(args.value(1)) !=
                                                   CsvImport::Outcome::Replaced)
                                                   qFatal("the exported file was refused");
                                           }));
        return 0;
    }
    if (args.value(0) == QLatin1String("--generate")) {
        // Writes the CSV file and the record file beside it (".qfl" appended), for profiling the steps by hand.
        const QString records = args.value(1) + QStringLiteral(".qfl");
        benchdata::writeRecordFile(records, args.size() > 2 ? args.value(2).toInt() : 100000);
        RecordTable t;
        t.loadFromFile(records);
        CsvExport(t).write(args.value(1));
        return 0;
    }
    const int count = args.isEmpty() ? 100000 : args.value(0).toInt();
    QTemporaryDir dir;
    const QString records = dir.filePath(QStringLiteral("bench.qfl"));
    benchdata::writeRecordFile(records, count);
    const QString csv = dir.filePath(QStringLiteral("bench.csv"));
    const bench::Measure exported = bench::inFreshProcess({QStringLiteral("--export"), records, csv});
    std::printf("%d records, CSV file %.1f MiB\n", count, QFileInfo(csv).size() / 1048576.0);
    bench::reportRate("export", exported, count, "records");
    bench::reportRate("import", bench::inFreshProcess({QStringLiteral("--import"), csv}), count, "records");
    return 0;
}
