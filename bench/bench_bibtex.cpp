// Generates a BibTeX file of 100,000 entries, then imports it into a new record table and exports it again, each
// step in a fresh process, printing entries per second and peak memory. Goal: the import under 2 s.
#include "benchutil.h"
#include "bibtexreader.h"
#include "bibtexwriter.h"
#include "entrytypes.h"
#include "recordfields.h"
#include "recordtable.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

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

void generate(const QString& file, int count) {
    QRandomGenerator rng(4711);
    QByteArray out;
    out += "% Generated test data\n@string{jal = \"Journal of Applied "
           "Logic\"}\n@preamble{\"\\newcommand{\\noop}[1]{}\"}\n\n";
    for (int i = 0; i < count; ++i) {
        const int type = rng.bounded(EntryTypeCount);
        out += '@';
        out += QByteArray(EntryTypeNames[type]).toUpper();
        out += "{key" + QByteArray::number(i) + ",\n  author = {";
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
    }
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size()) qFatal("cannot write %s", qPrintable(file));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
    if (args.value(0) == QLatin1String("--generate")) {
        // Writes the test file only, for profiling the steps by hand.
        generate(args.value(1), args.size() > 2 ? args.value(2).toInt() : 100000);
        return 0;
    }
    const int count = args.isEmpty() ? 100000 : args.value(0).toInt();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.bib"));
    generate(file, count);
    std::printf("%d entries, file %.1f MiB\n", count, QFileInfo(file).size() / 1048576.0);
    const QString cfg = dir.path() + QLatin1Char('/');
    bench::reportRate("import", bench::inFreshProcess({QStringLiteral("--import"), file, cfg}), count, "entries");
    bench::reportRate(
        "export",
        bench::inFreshProcess({QStringLiteral("--export"), file, dir.filePath(QStringLiteral("out.bib")), cfg}), count,
        "entries");
    return 0;
}
