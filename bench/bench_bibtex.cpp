// Generates BibTeX files of 100,000 and 1,000,000 entries (or the sizes given), then imports each into a new record
// table, ordered by its key index as the program makes it, and exports it again, each step in a fresh process,
// printing the time, the processor time, entries per second and peak memory. The keys come in ascending,
// descending or shuffled order (--order, "all" for each in turn), since a table ordered by its key receives them
// in that order. Goals: 100,000 imported in under 1 s, 1,000,000 in under 12 s whatever the order, and ten times
// the entries in at most eleven times the time. With --peer [count] it reads and writes 10,000 entries (or count)
// beside bibtool, which it should beat.
#include "benchutil.h"
#include "bibtexreader.h"
#include "bibtexwriter.h"
#include "entrytypes.h"
#include "recordfields.h"
#include "recordtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <sys/resource.h>
#include <vector>

namespace {

const char* const FirstNames[] = {"Anna",      "Hans",    "Eva",     "Peter",  "Maria",  "J{\\\"u}rgen",
                                  "Sophie",    "Ludwig",  "Clara",   "Thomas", "Ingrid", "Paul",
                                  "\\'Elodie", "Jos\\'e", "Zo\\\"e", "Kenji"};
const char* const LastNames[] = {"M\\\"uller",    "Schmidt",    "Schneider", "Fischer",   "Weber",
                                 "Meyer",         "Wagner",     "Becker",    "Schulz",    "Hoffmann",
                                 "van Beethoven", "von Goethe", "Dupont",    "Garc\\'ia", "Tanaka",
                                 "Smith",         "Johnson",    "Nowak",     "Kowalski",  "Stra\\ss{}er"};
const char* const Words[] = {"Grundlagen", "der",     "Theorie",    "und",        "Praxis",   "Einf{\\\"u}hrung",
                             "in",         "die",     "Geschichte", "modernen",   "Physik",   "Analyse",
                             "Methoden",   "Studien", "zur",        "{NASA}",     "Sprache",  "Systeme",
                             "Handbuch",   "Quantum", "Data",       "Structures", "Learning", "\\\"uber"};
const char* const Journals[] = {"Zeitschrift f{\\\"u}r Physik", "Journal of Applied Logic", "Nature",
                                "Communications of the ACM", "Historische Zeitschrift"};
const char* const Publishers[] = {"Springer", "Suhrkamp", "Oxford University Press", "dtv", "Rowohlt", "Wiley"};

template <size_t N> QByteArray pick(QRandomGenerator& rng, const char* const (&list)[N]) {
    return QByteArray(list[rng.bounded(int(N))]);
}

QByteArray words(QRandomGenerator& rng, int from, int to) {
    QByteArray w;
    const int n = from + rng.bounded(to - from + 1);
    for (int i = 0; i < n; ++i) {
        if (i) w += ' ';
        w += pick(rng, Words);
    }
    return w;
}

// The order in which the entries' keys come.
enum class KeyOrder { Ascending, Descending, Shuffled };
const char* const KeyOrderNames[] = {"ascending", "descending", "shuffled"};

// The key number of each entry: the same entries in every order, only their keys differ.
std::vector<int> keyNumbers(int count, KeyOrder order) {
    std::vector<int> numbers(static_cast<size_t>(count));
    std::iota(numbers.begin(), numbers.end(), 0);
    if (order == KeyOrder::Descending) std::reverse(numbers.begin(), numbers.end());
    if (order == KeyOrder::Shuffled) {
        QRandomGenerator rng(815);
        for (int i = count - 1; i > 0; --i)
            std::swap(numbers[size_t(i)], numbers[size_t(rng.bounded(i + 1))]);
    }
    return numbers;
}

void generate(const QString& file, int count, KeyOrder order) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(file));
    const std::vector<int> numbers = keyNumbers(count, order);
    // Keys of one length, so that their order as texts is the order of their numbers.
    const int digits = int(QByteArray::number(qMax(count - 1, 0)).size());
    QRandomGenerator rng(4711);
    QByteArray out;
    out += "% Generated test data\n@string{jal = \"Journal of Applied "
           "Logic\"}\n@preamble{\"\\newcommand{\\noop}[1]{}\"}\n\n";
    for (int i = 0; i < count; ++i) {
        const int type = rng.bounded(EntryTypeCount);
        out += '@';
        out += QByteArray(EntryTypeNames[type]).toUpper();
        out += "{key" + QByteArray::number(numbers[size_t(i)]).rightJustified(digits, '0') + ",\n  author = {";
        for (int a = 0, n = 1 + rng.bounded(3); a < n; ++a)
            out += (a ? " and " : "") + pick(rng, LastNames) + ", " + pick(rng, FirstNames);
        out += "},\n  title = {" + words(rng, 3, 10) + "},\n  year = " + QByteArray::number(1900 + rng.bounded(126));
        if (type == 0)
            out += ",\n  journal = " + (rng.bounded(4) == 0 ? QByteArray("jal") : "{" + pick(rng, Journals) + "}") +
                   ",\n  volume = " + QByteArray::number(1 + rng.bounded(80)) + ",\n  pages = \"" +
                   QByteArray::number(rng.bounded(200)) + "--" + QByteArray::number(200 + rng.bounded(50)) + "\"";
        else
            out += ",\n  publisher = {" + pick(rng, Publishers) + "},\n  address = {Berlin},\n  isbn = {978-3-" +
                   QByteArray::number(rng.bounded(1000)) + "-" + QByteArray::number(rng.bounded(100000)) + "}";
        out += ",\n  keywords = {" + words(rng, 1, 4) + "}";
        if (rng.bounded(10) == 0) out += ",\n  abstract = {" + words(rng, 20, 40) + "\n    " + words(rng, 20, 40) + "}";
        if (rng.bounded(4) == 0) out += ",\n  note = \"" + words(rng, 5, 20) + "\"";
        out += "\n}\n\n";
        if (out.size() > (1 << 20) || i == count - 1) {
            if (f.write(out) != out.size()) qFatal("cannot write %s", qPrintable(file));
            out.clear();
        }
    }
}

// Processor time of the waited-for children so far, in seconds.
double childCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Reads a generated file and writes it again, with this program's libraries and with bibtool (when installed),
// five times each in turn, and prints the medians: the goal is to do it faster than bibtool.
int compareWithBibtool(int count) {
    if (count <= 0) count = 10000;
    const QString bibtool = QStandardPaths::findExecutable(QStringLiteral("bibtool"));
    if (bibtool.isEmpty()) {
        std::printf("bibtool is not installed (Debian package bibtool): no comparison\n");
        return 0;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.bib"));
    generate(file, count, KeyOrder::Ascending);
    // bibtool leaves out entries of types it does not know: it is told every type the file uses.
    QFile resources(dir.filePath(QStringLiteral("types.rsc")));
    if (!resources.open(QIODevice::WriteOnly)) qFatal("cannot write the bibtool resources");
    for (const char* const type : EntryTypeNames)
        resources.write("new.entry.type{" + QByteArray(type) + "}\n");
    resources.close();
    std::vector<double> ours, oursWall, theirs, theirsWall;
    for (int run = 0; run < 5; ++run) {
        const QTemporaryDir cfg; // a configuration folder of its own for every run
        const bench::Measure m = bench::inFreshProcess(
            {QStringLiteral("--roundtrip"), file, dir.filePath(QStringLiteral("ours.bib")), cfg.path() + u'/'});
        ours.push_back(m.cpu);
        oursWall.push_back(m.seconds);
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        const double cpu = childCpuSeconds();
        timer.start();
        p.start(bibtool, {QStringLiteral("-q"), QStringLiteral("-r"), resources.fileName(), QStringLiteral("-i"), file,
                          QStringLiteral("-o"), dir.filePath(QStringLiteral("bibtool.bib"))});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) qFatal("bibtool failed");
        theirsWall.push_back(timer.nsecsElapsed() / 1e9);
        theirs.push_back(childCpuSeconds() - cpu);
    }
    std::printf("%d entries read and written again (medians of 5):\n", count);
    std::printf("  this program  %6.3f s (processor %6.3f s)\n", median(oursWall), median(ours));
    std::printf("  bibtool       %6.3f s (processor %6.3f s)\n", median(theirsWall), median(theirs));
    std::printf("  this program takes %.2f x the processor time of bibtool\n", median(ours) / median(theirs));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    bench::takeLocaleOption(argc, argv);
    QCoreApplication app(argc, argv);
    bench::cNumbers();
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--import")) {
        // Imports the file into a table as the program makes it: standard fields, ordered by the key index.
        RecordTable table;
        CreateNewRecordTable(table);
        const QString cfg = args.value(2);
        bench::printMeasure(bench::measure([] {}, [&] { BibTeXReader(table, cfg).readFile(args.value(1)); }));
        return 0;
    }
    if (args.value(0) == QLatin1String("--export")) {
        RecordTable table;
        const QString cfg = args.value(3);
        bench::printMeasure(bench::measure(
            [&] {
                CreateNewRecordTable(table);
                BibTeXReader(table, cfg).readFile(args.value(1));
            },
            [&] { BibTeXWriter(table, cfg).write(args.value(2)); }));
        return 0;
    }
    if (args.value(0) == QLatin1String("--roundtrip")) {
        // Import and export as one step, for the comparison with bibtool.
        RecordTable table;
        CreateNewRecordTable(table);
        const QString cfg = args.value(3);
        bench::printMeasure(bench::measure([] {},
                                           [&] {
                                               BibTeXReader(table, cfg).readFile(args.value(1));
                                               BibTeXWriter(table, cfg).write(args.value(2));
                                           }));
        return 0;
    }
    if (args.value(0) == QLatin1String("--peer")) return compareWithBibtool(args.value(1).toInt());
    // bench_bibtex [--order ascending|descending|shuffled|all] [count ...]
    // bench_bibtex --peer [count]
    // bench_bibtex --generate file [--order ascending|descending|shuffled] [count]
    const bool generateOnly = args.value(0) == QLatin1String("--generate");
    std::vector<KeyOrder> orders{KeyOrder::Ascending};
    std::vector<int> counts;
    for (int i = generateOnly ? 2 : 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--order") && i + 1 < args.size()) {
            const QString name = args.at(++i);
            orders.clear();
            for (int o = 0; o < 3; ++o)
                if (name == QLatin1String("all") || name == QLatin1String(KeyOrderNames[o]))
                    orders.push_back(KeyOrder(o));
            if (orders.empty()) qFatal("unknown key order %s", qPrintable(name));
        } else {
            counts.push_back(args.at(i).toInt());
        }
    }
    if (generateOnly) {
        // Writes the test file only, for profiling the steps by hand.
        generate(args.value(1), counts.empty() ? 100000 : counts.front(), orders.front());
        return 0;
    }
    if (counts.empty()) counts = {100000, 1000000};
    std::map<std::pair<int, int>, std::pair<bench::Measure, bench::Measure>> results; // (order, count) -> steps
    for (const KeyOrder order : orders) {
        for (const int count : counts) {
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("bench.bib"));
            generate(file, count, order);
            std::printf("%d entries, keys %s, file %.1f MiB\n", count, KeyOrderNames[int(order)],
                        QFileInfo(file).size() / 1048576.0);
            std::fflush(stdout);
            const QString cfg = dir.path() + QLatin1Char('/');
            const bench::Measure in = bench::inFreshProcess({QStringLiteral("--import"), file, cfg});
            bench::reportRate("import", in, count, "entries");
            std::fflush(stdout);
            const bench::Measure out =
                bench::inFreshProcess({QStringLiteral("--export"), file, dir.filePath(QStringLiteral("out.bib")), cfg});
            bench::reportRate("export", out, count, "entries");
            std::fflush(stdout);
            results[{int(order), count}] = {in, out};
        }
    }
    // How the time grows with the entries, and how much the order of the keys matters.
    const auto ratio = [](const bench::Measure& a, const bench::Measure& b) { return b.cpu > 0 ? a.cpu / b.cpu : 0.0; };
    for (const KeyOrder order : orders)
        for (size_t i = 1; i < counts.size(); ++i) {
            const auto& big = results[{int(order), counts[i]}];
            const auto& small = results[{int(order), counts[0]}];
            std::printf("keys %s, %d against %d entries: import %.1f x, export %.1f x (processor time)\n",
                        KeyOrderNames[int(order)], counts[i], counts[0], ratio(big.first, small.first),
                        ratio(big.second, small.second));
        }
    for (size_t o = 1; o < orders.size(); ++o)
        for (const int count : counts)
            std::printf("%d entries: import with keys %s %.2f x the time with keys %s (processor time)\n", count,
                        KeyOrderNames[int(orders[o])],
                        ratio(results[{int(orders[o]), count}].first, results[{int(orders[0]), count}].first),
                        KeyOrderNames[int(orders[0])]);
    return 0;
}
