// The text filters and the search over 100,000 records: the full-text filter with a word that a tenth of the
// records hold and with one that none holds, the one-field filter on Autor, and a search that scans the whole
// table without a hit. Goal: each under 0.1 s, so that typing into the filter box feels instant.
#include "benchdata.h"
#include "recordfields.h"
#include "recordfilter.h"
#include "recordsearch.h"
#include "recordtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The best and the median of a few runs of a step.
void report(const char* what, const std::function<void()>& step, const char* note = "") {
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(timer.nsecsElapsed() / 1e9);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-34s %7.3f s (best %.3f s)%s\n", what, times[times.size() / 2], times.front(), note);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
