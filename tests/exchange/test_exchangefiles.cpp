/*
 * Checks the exchange files on disk, in a fresh temporary folder for each test. A string list
 * sorts without regard to case and keeps only the first of each name when definitions are added,
 * yet saves rows in the order given. A line splits into name and text at its first equals sign. A
 * preamble file keeps the content it replaces as its backup. The line splitter takes LF, CR and CR
 * LF, and ExchangeError is thrown on writes into a missing folder or on reading a folder as a
 * file.
 */
#include "exchangeerror.h"
#include "preamblefile.h"
#include "stringlistfile.h"
#include "testfiles.h"
#include "textfilestore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestExchangeFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // The temporary folder's path with a trailing slash; the file classes take this folder and
    // keep their files in it.
    QString cfg_;

private slots:
    // Qt Test calls this before every test function; replacing dir_ deletes the previous temporary
    // folder, so each test starts with an empty one.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        cfg_ = dir_->path() + QLatin1Char('/');
    }

    void stringListSortedWithoutRepeats() {
        StringListFile list(cfg_);
        QVERIFY(!list.exists());
        QCOMPARE(list.lines(), QStringList());
        // The blank line is dropped, "alpha = a" repeats the name of "Alpha = A" regardless of
        // case so only the first stays, and the lines are sorted without regard to case.
        list.addDefinitions({"zeta = Z", "Alpha = A", "alpha = a", "", "beta = B"});
        QCOMPARE(readFile(list.fileName()), QByteArray("Alpha = A\nbeta = B\nzeta = Z\n"));
        // Adding again merges with what is stored: "BETA = b" repeats beta and stays out, and only
        // gamma comes in.
        list.addDefinitions({"BETA = b", "gamma = G"});
        QCOMPARE(list.lines(), (QStringList{"Alpha = A", "beta = B", "gamma = G", "zeta = Z"}));
    }

    void stringListSavesRowsInTheirOrder() {
        StringListFile list(cfg_);
        // save writes rows as given, unlike addDefinitions; sortedLines sorts only the list it
        // returns.
        list.save({"b=2", "a=1"});
        QCOMPARE(readFile(list.fileName()), QByteArray("b=2\na=1\n"));
        QCOMPARE(list.sortedLines(), (QStringList{"a=1", "b=2"}));
    }

    void nameAndText_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("blanks around") << " ieee  =  IEEE Press "
                                       << "ieee"
                                       << "IEEE Press";
        // Only the first equals sign splits, so the text may hold more of them.
        QTest::newRow("first equals sign") << "a=b=c"
                                           << "a"
                                           << "b=c";
        // Without an equals sign the whole trimmed line is the name and the text is empty.
        QTest::newRow("no equals sign") << " lonely "
                                        << "lonely"
                                        << "";
    }
    void nameAndText() {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(StringListFile::nameOf(line), name);
        QCOMPARE(StringListFile::textOf(line), text);
    }

    void preambleKeepsThePreviousVersion() {
        PreambleFile pre(cfg_);
        pre.replace({"first"});
        // The first replace has no earlier file, so no backup is made.
        QVERIFY(!pre.backupExists());
        QCOMPARE(readFile(pre.fileName()), QByteArray("first\n"));
        pre.replace({"second", "third"});
        QCOMPARE(pre.lines(), (QStringList{"second", "third"}));
        QCOMPARE(pre.backupLines(), QStringList{"first"});
        pre.replace({"fourth"});
        // Only one earlier version is kept: each replace overwrites the backup with the content it
        // replaces.
        QCOMPARE(pre.backupLines(), (QStringList{"second", "third"}));
    }

    void readingAcceptsOtherLineEnds() {
        // A UTF-8 byte-order mark, a CR LF, a lone CR and no final line end, in the file that
        // PreambleFile reads from cfg_.
        writeFile(cfg_ + "quorix.pre", "\xEF\xBB\xBF"
                                       "a\r\nb\rc");
        QCOMPARE(PreambleFile(cfg_).lines(), (QStringList{"a", "b", "c"}));
    }

    void linesAreSplitAtEveryLineEnd_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("no line end") << QByteArray("a") << QStringList{"a"};
        QTest::newRow("last line end adds nothing") << QByteArray("a\n") << QStringList{"a"};
        QTest::newRow("empty lines kept") << QByteArray("\na\n\n\nb") << QStringList{"", "a", "", "", "b"};
        QTest::newRow("CR LF is one end") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
        // LF followed by CR is not merged into one end, so an empty line lies between them.
        QTest::newRow("LF CR is two") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("UTF-8") << QByteArray("\xC3\xA4\r\xE2\x82\xAC") << QStringList{"ä", "€"};
        QTest::newRow("long line, then short ones")
            << QByteArray("abcdefghij\nxy\n\nz") << QStringList{"abcdefghij", "xy", "", "z"};
        // A broken sequence and a byte-order mark within the text decode as QString::fromUtf8 decodes them.
        const QByteArray broken("a\xC3(\n\xFF\xEF\xBB\xBF"
                                "b");
        QTest::newRow("not UTF-8") << broken
                                   << QStringList{QString::fromUtf8(broken.left(3)), QString::fromUtf8(broken.mid(4))};
    }

    void linesAreSplitAtEveryLineEnd() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, lines);
        QCOMPARE(TextFileStore::splitLines(text), lines);
        QCOMPARE(TextLines(text).count(), lines.size());
        // One line object serves every line, as the readers use it.
        TextLines reader(text);
        QStringList read;
        // The same QString is handed to next for every line, so next must overwrite it completely;
        // the long line followed by short ones shows leftovers.
        for (QString line; reader.next(line);)
            read.append(line);
        QCOMPARE(read, lines);
    }

    void writeFailuresAreReported() {
        // This folder is never created, so every write into it must end in ExchangeError.
        const QString missing = cfg_ + "missing/";
        QVERIFY_THROWS_EXCEPTION(ExchangeError, StringListFile(missing).save({"a=b"}));
        QVERIFY_THROWS_EXCEPTION(ExchangeError, PreambleFile(missing).replace({"x"}));
        QVERIFY_THROWS_EXCEPTION(ExchangeError, TextFileStore::writeBytes(missing + "f", "x"));
    }

    void unreadableFileIsReported() {
        // A folder in place of the file cannot be read as one.
        QVERIFY(QDir().mkpath(cfg_ + "strings.qrx"));
        QVERIFY_THROWS_EXCEPTION(ExchangeError, StringListFile(cfg_).lines());
    }
};

QTEST_GUILESS_MAIN(TestExchangeFiles)
#include "test_exchangefiles.moc"
