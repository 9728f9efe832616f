// The real main window (offscreen) on generated record files of 100,000 and 1,000,000 records (or the sizes given):
// opening it (construction and first show), a sort by a click on the title of the column "Titel", moving to the last
// record (End in the grid), one record forward ("Nächster Datensatz"), closing with "Ja" until the window is gone, and
// the import of a generated .bib of as many entries through the ribbon's command into the table of a first start.
// Each step runs in a fresh process and prints its time, processor time and peak memory, beside the same work done
// by the libraries alone, in the C locale and in the user's (the environment's, or --locale NAME). Goals: the window
// within a little of its libraries; 1,000,000 records shown in under 0.7 s and sorted in under 1 s; a sort of 100,000
// in under 0.15 s, in the user's locale within 1.2 x the time in the C locale.
#include "benchdata.h"
#include "benchutil.h"
#include "bibtexreader.h"
#include "columnsort.h"
#include "form1.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "ribbon.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <vector>

namespace {

// Lets the window handle what is pending and draw itself, as it would before the user sees the result.
void settle(Form1& w) {
    QApplication::processEvents();
    w.Tabelle->viewport()->repaint();
    w.repaint();
}

// A window on the configuration folder of the environment, with every question answered by the script.
struct Window {
    ScriptedDialogs dialogs;
    std::unique_ptr<Form1> w;
    void open() {
        w = std::make_unique<Form1>();
        w->show();
        settle(*w);
    }
    void clickRibbon(int tab, const char* name) {
        w->SpkToolbar1->setCurrentTab(tab);
        QTest::mouseClick(w->findChild<QToolButton*>(QString::fromLatin1(name)), Qt::LeftButton);
        settle(*w);
    }
};

// Runs one step in this process and prints its measurement; the arguments are the step, the configuration base
// and, for the imports, the .bib file.
int runStep(const QStringList& args) {
    const QString step = args.value(0);
    qputenv("XDG_CONFIG_HOME", args.value(1).toUtf8());
    const QString records = Form1::configDirFromEnvironment() + QStringLiteral("quorix.qfl");
    const QString bib = args.value(2);
    Window win;
    RecordTable* table = nullptr;
    bench::Measure m;
    if (step == QLatin1String("open")) {
        m = bench::measure([] {}, [&] { win.open(); });
    } else if (step == QLatin1String("sort")) {
        m = bench::measure([&] { win.open(); },
                           [&] {
                               QHeaderView* header = win.w->Tabelle->horizontalHeader();
                               QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                                 QPoint(header->sectionViewportPosition(Fld::Titel) + 5, 5));
                               settle(*win.w);
                           });
    } else if (step == QLatin1String("last")) {
        m = bench::measure([&] { win.open(); },
                           [&] {
                               QTest::keyClick(win.w->Tabelle, Qt::Key_End);
                               settle(*win.w);
                           });
    } else if (step == QLatin1String("next")) {
        m = bench::measure([&] { win.open(); }, [&] { win.clickRibbon(0, "NaechsterDatensatz"); });
    } else if (step == QLatin1String("close")) {
        m = bench::measure(
            [&] {
                win.open();
                win.dialogs.answers << true;
            },
            [&] {
                win.w->close();
                QApplication::processEvents();
                win.w.reset();
            });
        if (win.w) return 1; // the window refused to close
    } else if (step == QLatin1String("import")) {
        m = bench::measure(
            [&] {
                win.open();
                win.dialogs.fileNames << bib;
            },
            [&] { win.clickRibbon(0, "BibTeXImportieren"); });
        if (win.w->state().Main.recordCount() < 2) return 1; // nothing was imported
    } else if (step == QLatin1String("lib-open")) {
        m = bench::measure([] {},
                           [&] {
                               table = new RecordTable;
                               table->loadFromFile(records);
                           });
    } else if (step == QLatin1String("lib-sort")) {
        table = new RecordTable;
        m = bench::measure([&] { table->loadFromFile(records); },
                           [&] { ToggleColumnSort(*table, QStringLiteral("Titel")); });
    } else if (step == QLatin1String("lib-last")) {
        table = new RecordTable;
        m = bench::measure([&] { table->loadFromFile(records); }, [&] { table->last(); });
    } else if (step == QLatin1String("lib-next")) {
        table = new RecordTable;
        m = bench::measure([&] { table->loadFromFile(records); }, [&] { table->next(); });
    } else if (step == QLatin1String("lib-close")) {
        table = new RecordTable;
        m = bench::measure([&] { table->loadFromFile(records); },
                           [&] {
                               table->saveToFile(records);
                               delete table;
                               table = nullptr;
                           });
    } else if (step == QLatin1String("lib-import")) {
        table = new RecordTable;
        const QString cfg = Form1::configDirFromEnvironment();
        m = bench::measure(
            [&] {
                // The table of a first start: new, ordered by its key, one empty record open.
                QDir().mkpath(cfg);
                CreateNewRecordTable(*table);
                table->append();
            },
            [&] { BibTeXReader(*table, cfg).readFile(bib); });
    } else {
        return 2;
    }
    if (win.w) win.w->state().IsClosing = true;
    bench::printMeasure(m);
    std::fflush(stdout);
    std::_Exit(0); // freeing the records is measured by the close steps only
}

void report(const char* what, const QString& locale, const bench::Measure& window, const bench::Measure& library) {
    std::printf("  %-7s %-6s window %7.3f s (processor %7.3f s, peak %7.1f MiB)   libraries %7.3f s (processor %7.3f "
                "s, peak %7.1f MiB)\n",
                what, qPrintable(locale), window.seconds, window.cpu, window.peakKb / 1024.0, library.seconds,
                library.cpu, library.peakKb / 1024.0);
    std::fflush(stdout);
}

// Writes the record file of count records into the configuration folder under base, and a .bib file of as many
// entries.
void prepare(const QString& base, const QString& bib, int count) {
    qputenv("XDG_CONFIG_HOME", base.toUtf8());
    const QString cfg = Form1::configDirFromEnvironment();
    QDir().mkpath(cfg);
    benchdata::writeRecordFile(cfg + QStringLiteral("quorix.qfl"), count, false);
    // The .bib file is the bibtex benchmark's, made by that program beside this one.
    QProcess gen;
    gen.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bibtex"),
              {QStringLiteral("--generate"), bib, QString::number(count)});
    gen.waitForFinished(-1);
    if (gen.exitCode() != 0 || !QFileInfo::exists(bib)) qFatal("bench_bibtex --generate failed");
    std::printf("%d records, record file %.1f MiB, .bib file %.1f MiB\n", count,
                QFileInfo(cfg + QStringLiteral("quorix.qfl")).size() / 1048576.0, QFileInfo(bib).size() / 1048576.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::takeLocaleOption(argc, argv);
    QApplication app(argc, argv);
    bench::cNumbers();
    const QStringList args = app.arguments().mid(1);
    // For profiling a step by hand: bench_window --prepare base bibFile count, then
    // bench_window --step open|sort|last|next|close|import|lib-open|... base|emptyBase bibFile
    if (args.value(0) == QLatin1String("--step")) return runStep(args.mid(1));
    if (args.value(0) == QLatin1String("--prepare")) {
        prepare(args.value(1), args.value(2), args.value(3).toInt());
        return 0;
    }
    std::vector<int> counts;
    for (const QString& a : args)
        counts.push_back(a.toInt());
    if (counts.empty()) counts = {100000, 1000000};
    // "C.UTF-8" for the C locale, empty for the user's; the user's alone when it is C.
    QStringList locales{QStringLiteral("C.UTF-8")};
    if (QLocale().language() != QLocale::C) locales << QString();
    for (const int count : counts) {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("records"));
        const QString empty = dir.filePath(QStringLiteral("first-start"));
        const QString bib = dir.filePath(QStringLiteral("import.bib"));
        prepare(base, bib, count);
        // Each step in the C locale, in which every earlier figure was taken, and in the user's.
        const auto both = [&](const char* step, const QString& windowBase, const QString& libraryBase) {
            const QString name = QString::fromLatin1(step);
            for (const QString& locale : locales) {
                const QString label = locale.isEmpty() ? bench::localeName() : QStringLiteral("C");
                report(step, label, bench::inFreshProcess({QStringLiteral("--step"), name, windowBase, bib}, locale),
                       bench::inFreshProcess(
                           {QStringLiteral("--step"), QStringLiteral("lib-") + name, libraryBase, bib}, locale));
            }
        };
        both("open", base, base);
        both("sort", base, base);
        both("last", base, base);
        both("next", base, base);
        both("close", base, base); // writes the record file back, so it comes after the steps that read it
        both("import", empty, empty + QStringLiteral("-lib"));
    }
    return 0;
}
