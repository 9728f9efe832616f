// Writes the HTML bibliography of 10,000 generated records, all of them selected, with the preset bibliography
// template, in a fresh process, printing the time and the peak memory. Goal: under 1 s.
#include "benchdata.h"
#include "benchutil.h"
#include "htmlbibliography.h"
#include "templatepreset.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    bench::takeLocaleOption(argc, argv);
    QCoreApplication app(argc, argv);
    bench::cNumbers();
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--write")) {
        RecordTable table;
        QList<RecordTable::Bookmark> selected;
        const TemplateList bibliography(TemplatePreset::bibliography());
        bench::printMeasure(bench::measure(
            [&] {
                CreateNewRecordTable(table);
                benchdata::fill(table, args.value(2).toInt());
                // Selected as a user selects them all: every shown row, in the grid's order.
                for (int row = 0; row < table.visibleCount(); ++row)
                    selected.append(table.visibleBookmark(row));
            },
            [&] {
                HtmlBibliography(table, bibliography)
                    .write(args.value(1), QStringLiteral("Literaturverzeichnis"), selected);
            }));
        return 0;
    }
    const int count = args.isEmpty() ? 10000 : args.value(0).toInt();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.htm"));
    const bench::Measure m = bench::inFreshProcess({QStringLiteral("--write"), file, QString::number(count)});
    std::printf("%d records, file %.1f MiB\n", count, QFileInfo(file).size() / 1048576.0);
    std::printf("html    %7.3f s   %9.0f records/s   peak memory %7.1f MiB (%.1f MiB before)\n", m.seconds,
                m.seconds > 0 ? count / m.seconds : 0.0, m.peakKb / 1024.0, m.baseKb / 1024.0);
    return 0;
}
