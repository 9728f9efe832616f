// The main window with 100,000 records: opening it (loading the record file and showing the grid), scrolling to
// the last record, sorting by a column title, and moving from record to record with the editor following.
// Goal: each of the first three in well under a second; a move without a visible delay, none above 30 ms.
#include "benchdata.h"
#include "benchutil.h"
#include "form1.h"
#include "gridroom.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "recordroom.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
void settle(Form1& w) {
    QApplication::processEvents();
    w.Tabelle->viewport()->repaint();
    w.repaint();
}
double seconds(QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::takeLocaleOption(argc, argv);
    QApplication app(argc, argv);
    bench::cNumbers();
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir base;
    qputenv("XDG_CONFIG_HOME", base.path().toUtf8());
    const QString cfg = Form1::configDirFromEnvironment();
    QDir().mkpath(cfg);
    benchdata::writeRecordFile(cfg + QStringLiteral("quorix.qfl"), count, false);
    QElapsedTimer timer;
    timer.start();
    Form1 w;
    const double loaded = seconds(timer);
    w.show();
    settle(w);
    const double opened = seconds(timer);
    std::printf("%d records\n", w.state().Main.recordCount());
    std::printf("open window      %6.3f s (of which loading the record file %.3f s)\n", opened, loaded);

    timer.restart();
    w.state().Main.last();
    settle(w);
    std::printf("scroll to end    %6.3f s\n", seconds(timer));

    timer.restart();
    w.grid()->TabelleTitleClick(Fld::Titel);
    settle(w);
    std::printf("sort by Titel    %6.3f s\n", seconds(timer));
    timer.restart();
    w.grid()->TabelleTitleClick(Fld::Titel);
    settle(w);
    std::printf("sort descending  %6.3f s\n", seconds(timer));

    w.state().Main.first();
    // BENCH_MOVES sets another number of moves, for a profile of the moves alone.
    const int moves = qEnvironmentVariableIsSet("BENCH_MOVES") ? qEnvironmentVariableIntValue("BENCH_MOVES") : 200;
    timer.restart();
    std::vector<double> steps;
    for (int i = 0; i < moves; ++i) {
        QElapsedTimer one;
        one.start();
        w.records()->NaechsterDatensatzClick();
        settle(w);
        steps.push_back(seconds(one) * 1000);
    }
    const double total = seconds(timer) * 1000;
    std::sort(steps.begin(), steps.end());
    std::printf("next record      %6.2f ms on average, median %.2f ms, %.2f ms at most, %d of %d above 30 ms\n",
                total / moves, steps[steps.size() / 2], steps.back(),
                int(steps.end() - std::upper_bound(steps.begin(), steps.end(), 30.0)), moves);
    w.state().IsClosing = true;
    return 0;
}
