// The text filters and the search over 100,000 records: the full-text filter with a word that a tenth of the
// records hold and with one that none holds, the one-field filter on Autor, and a search that scans the whole
// table without a hit. Goal: each under 0.1 s, so that typing into the filter box feels instant.
#include "benchdata.h"
#include "benchutil.h"
#include "recordfields.h"
#include "recordfilter.h"
#include "recordsearch.h"
#include "recordtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The median and the best of a few runs of a step, in wall-clock time and in processor time of this thread (which a
// busy machine inflates less).
void report(const char* what, const std::function<void()>& step) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        const double cpuStart = cpuSeconds();
        timer.start();
        step();
        wall.push_back(timer.nsecsElapsed() / 1e9);
        cpu.push_back(cpuSeconds() - cpuStart);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-34s %7.3f s (best %.3f s; processor %.3f s, best %.3f s)\n", what, wall[wall.size() / 2],
                wall.front(), cpu[cpu.size() / 2], cpu.front());
}

} // namespace

int main(int argc, char** argv) {
    bench::takeLocaleOption(argc, argv);
    QCoreApplication app(argc, argv);
    bench::cNumbers();
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    RecordTable table;
    CreateNewRecordTable(table);
    table.setIndexName(QString());
    benchdata::fill(table, count);
    table.first();
    std::printf("%d records\n", table.recordCount());

    RecordFilter filter;
    table.setOnFilterRecord([&filter](RecordTable& t) { return filter.accepts(t); });
    auto filterBy = [&](const char* what, const QString& text, int field) {
        filter.setCriteria(text, QStringLiteral("Filtertext"), field);
        int shown = 0;
        report(what, [&] {
            // As every keystroke does: off, and on again over every record.
            table.setFiltered(false);
            table.setFiltered(true);
            shown = table.visibleCount();
        });
        std::printf("%34s %d records shown\n", "", shown);
        table.setFiltered(false);
    };
    filterBy("full text, a tenth hold the word", QStringLiteral("goethe"), -1);
    filterBy("full text, none holds the word", QStringLiteral("zyxwvu"), -1);
    filterBy("one field Autor", QStringLiteral("Hans Meier"), Fld::Autor);

    const RecordSearch search(table, {QStringLiteral("zyxwvu"), 0, false, false});
    report("search through every record", [&] { search.scan(1, [] { return false; }); });
    const RecordSearch words(table, {QStringLiteral("zyxwv*"), 0, true, false});
    report("the same, whole words with a star", [&] { words.scan(1, [] { return false; }); });
    int start = 1;
    report("fresh search (locate, then scan)", [&] {
        start = 1;
        search.run(start, 1, [] { return false; });
    });
    return 0;
}
