/*
 * Checks IniFile, which reads an INI file when constructed, answers reads from memory with caller
 * defaults, and writes the whole document back only on save. Reads cover case-insensitive section
 * and key lookup, tolerant line parsing, and strict integer and boolean conversion. Writes cover
 * key order, the exact output layout and failure handling. All slots share the temporary folder
 * dir_, and the writeFile helper rewrites the same quorix.ini on each call, so each slot that uses
 * it starts from its own content. Errors are expected as IoError whose message contains the file
 * path.
 */
#include "inifile.h"
#include "ioerror.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestIniFile : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so it spans all slots, and files left by one slot are
    // still there for later ones.
    QTemporaryDir dir_;

    // Always writes the same name, overwriting what an earlier slot left there.
    QString writeFile(const QByteArray& content) {
        return ::writeFile(dir_.filePath(QStringLiteral("quorix.ini")), content);
    }

private slots:
    // A missing file is not an error: every read returns its default and sections() is empty.
    void missingFileGivesDefaults() {
        const QString path = dir_.filePath(QStringLiteral("none.ini"));
        const IniFile ini(path);
        QCOMPARE(ini.readString("Default", "Filename", "/cfg/quorix.qfl"), QStringLiteral("/cfg/quorix.qfl"));
        QCOMPARE(ini.readString("Default", "Language", "de"), QStringLiteral("de"));
        QCOMPARE(ini.readBool("Default", "Klang", true), true);
        QCOMPARE(ini.readInteger("Default", "RibbonStyle", 0), 0);
        QVERIFY(ini.sections().isEmpty());
        QVERIFY(!QFile::exists(path)); // opening alone never creates the file
    }

    // A directory at the path makes the constructor throw an IoError naming that path.
    void folderInPlaceOfFileCannotBeRead() {
        const QString path = dir_.filePath(QStringLiteral("folder.ini"));
        QVERIFY(QDir().mkpath(path));
        try {
            IniFile ini(path);
            QFAIL("no error");
        } catch (const IoError& e) {
            QVERIFY(e.message().contains(path));
        }
    }

    // Each row gives the file bytes, the section and key asked for, and the expected string;
    // "<default>" means the lookup found nothing.
    void readText_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QString missing = QStringLiteral("<default>");
        QTest::newRow("plain") << QByteArray("[Default]\nFilename=/home/u/x.qfl\n") << "Default"
                               << "Filename"
                               << "/home/u/x.qfl";
        QTest::newRow("missing key") << QByteArray("[Default]\nA=1\n") << "Default"
                                     << "B" << missing;
        QTest::newRow("missing section") << QByteArray("[Default]\nA=1\n") << "Kat"
                                         << "A" << missing;
        QTest::newRow("present but empty") << QByteArray("[Kat]\nA=\n") << "Kat"
                                           << "A"
                                           << "";
        // Section and key names match regardless of case.
        QTest::newRow("section case") << QByteArray("[DEFAULT]\nLanguage=en\n") << "Default"
                                      << "Language"
                                      << "en";
        QTest::newRow("key case") << QByteArray("[Default]\nlanguage=en\n") << "default"
                                  << "LANGUAGE"
                                  << "en";
        // Blanks around brackets, key and value are trimmed.
        QTest::newRow("blanks around =") << QByteArray("  [Default]  \n  Language =  fr  \n") << "Default"
                                         << "Language"
                                         << "fr";
        QTest::newRow("quotes belong to value") << QByteArray("[Kat]\nA=\"Bücher\"\n") << "Kat"
                                                << "A"
                                                << "\"Bücher\"";
        // Only the first '=' splits key from value, so the value is "x=y".
        QTest::newRow("split at first =") << QByteArray("[Kat]\nA=x=y\n") << "Kat"
                                          << "A"
                                          << "x=y";
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Default]\nLanguage=es\n") << "Default"
                                         << "Language"
                                         << "es";
        // Files joined together carry a mark at the start of each part, also after blanks.
        QTest::newRow("marks of joined files")
            << QByteArray("[Kat]\nA=1\n\xEF\xBB\xBF[Default]\n \xEF\xBB\xBFLanguage=es\n") << "Default"
            << "Language"
            << "es";
        QTest::newRow("CRLF lines") << QByteArray("[Default]\r\nLanguage=en\r\n\r\n[Kat]\r\nA=B\r\n") << "Kat"
                                    << "A"
                                    << "B";
        QTest::newRow("empty lines") << QByteArray("\n\n[Default]\n\n\nLanguage=en\n\n") << "Default"
                                     << "Language"
                                     << "en";
        // A later key differing only in case is the same key, and the first occurrence wins.
        QTest::newRow("first duplicate wins") << QByteArray("[Default]\nLanguage=en\nLANGUAGE=fr\n") << "Default"
                                              << "Language"
                                              << "en";
        // A later "[kat]" merges into Kat: its new key B is found, but its A=4 does not replace
        // A=1.
        QTest::newRow("repeated section joins") << QByteArray("[Kat]\nA=1\n[Default]\nX=2\n[kat]\nB=3\nA=4\n") << "Kat"
                                                << "B"
                                                << "3";
        QTest::newRow("repeated section keeps first key") << QByteArray("[Kat]\nA=1\n[kat]\nA=4\n") << "Kat"
                                                          << "A"
                                                          << "1";
        // Key lines before any section header belong to no section and are not found.
        QTest::newRow("text before first section") << QByteArray("Language=xx\n[Default]\nOther=1\n") << "Default"
                                                   << "Language" << missing;
        // Lines starting with ';' or '#' and lines without '=' are skipped.
        QTest::newRow("comments and junk")
            << QByteArray("; note\n[Default]\n# Language=xx\njunk line\n;Language=yy\n") << "Default"
            << "Language" << missing;
        // A line that is not valid UTF-8 is read as Latin-1, so the value reads as "Bücher".
        QTest::newRow("Latin-1 line") << QByteArray("[Kat]\nA=B\xFC"
                                                    "cher\n")
                                      << "Kat"
                                      << "A"
                                      << "Bücher";
        QTest::newRow("UTF-8") << QByteArray("[Default]\nFilename=/home/jürgen/Bücher.qfl\n") << "Default"
                               << "Filename"
                               << "/home/jürgen/Bücher.qfl";
    }
    void readText() {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const IniFile ini(writeFile(content));
        QCOMPARE(ini.readString(section, key, QStringLiteral("<default>")), expected);
    }

    // Conversion is strict: the trimmed value must be a whole decimal number within the 32-bit int
    // range. Empty, text, trailing text, a decimal point and overflow all give the default 99.
    void readInteger_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("digits") << QByteArray("3") << 3;
        QTest::newRow("negative") << QByteArray("-12") << -12;
        QTest::newRow("leading zeros") << QByteArray("007") << 7;
        QTest::newRow("blanks") << QByteArray("  4 ") << 4;
        QTest::newRow("empty") << QByteArray("") << 99;
        QTest::newRow("text") << QByteArray("abc") << 99;
        QTest::newRow("trailing text") << QByteArray("3x") << 99;
        QTest::newRow("minus alone") << QByteArray("-") << 99;
        QTest::newRow("decimal point") << QByteArray("1.5") << 99;
        QTest::newRow("too large") << QByteArray("99999999999") << 99;
        QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
        // Written via a long long literal because 2147483648 does not fit in int before the minus
        // is applied.
        QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483648LL);
    }
    void readInteger() {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        const IniFile ini(writeFile("[Default]\nRibbonStyle=" + value + "\n"));
        QCOMPARE(ini.readInteger("Default", "RibbonStyle", 99), expected);
    }

    // Only the first character of the trimmed value decides: '1' gives true, the other rows here
    // give false, and only an empty or missing value gives the default.
    void readBool_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << QByteArray("Klang=1") << false << true;
        QTest::newRow("0") << QByteArray("Klang=0") << true << false;
        QTest::newRow("true reads as no") << QByteArray("Klang=true") << true << false;
        QTest::newRow("yes reads as no") << QByteArray("Klang=yes") << true << false;
        QTest::newRow("first character decides") << QByteArray("Klang=10") << false << true;
        QTest::newRow("empty gives default yes") << QByteArray("Klang=") << true << true;
        QTest::newRow("empty gives default no") << QByteArray("Klang=") << false << false;
        QTest::newRow("missing gives default") << QByteArray("Other=0") << true << true;
        QTest::newRow("blanks") << QByteArray("Klang = 1 ") << false << true;
    }
    void readBool() {
        QFETCH(QByteArray, line);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);
        const IniFile ini(writeFile("[Default]\n" + line + "\n"));
        QCOMPARE(ini.readBool("Default", "Klang", defaultValue), expected);
    }

    void writtenFileForm() {
        const QString path = dir_.filePath(QStringLiteral("new.ini"));
        // Removed first so the IniFile starts with no file on disk, whatever earlier slots left in
        // the shared folder.
        QFile::remove(path);
        IniFile ini(path);
        ini.writeString("Default", "Filename", "/home/u/quorix.qfl");
        ini.writeBool("Default", "Klang", true);
        ini.writeInteger("Templates", "Typ", -12);
        // An empty value is written as "A=" and reads back as an empty string, not as the default.
        ini.writeString("Kat", "A", "");
        ini.writeBool("default", "KLANG", false);     // same key: keeps its place and first spelling
        ini.writeString("Default", "Language", "en"); // new key: goes last in its section
        ini.save();
        // Layout: a "[Section]" line, then "key=value" lines with LF ends, a blank line between
        // sections and none after the last; sections keep the order of their first write.
        QCOMPARE(readFile(path), QByteArray("[Default]\nFilename=/home/u/quorix.qfl\nKlang=0\nLanguage=en\n\n"
                                            "[Templates]\nTyp=-12\n\n"
                                            "[Kat]\nA=\n"));
        const IniFile back(path);
        QCOMPARE(back.readString("Kat", "A", "A"), QString());
        QCOMPARE(back.readInteger("Templates", "Typ", 0), -12);
        QCOMPARE(back.readBool("Default", "Klang", true), false);
    }

    // With no sections, save still writes the file, with zero length.
    void emptyDocumentWritesEmptyFile() {
        const QString path = dir_.filePath(QStringLiteral("empty.ini"));
        IniFile ini(path);
        ini.save();
        QCOMPARE(readFile(path), QByteArray());
    }

    // The rewrite drops the byte-order mark, comments and CRLF, turns "key = value" into
    // "key=value" and keeps one blank line between sections. Values such as "true" stay untouched,
    // "a" updates Kat's existing "A" in place, and the new section goes last.
    void handEditedFileIsWrittenInOrder() {
        const QString path = writeFile("\xEF\xBB\xBF; my settings\r\n[Templates]\r\nTyp = 1\r\n\r\n\r\n"
                                       "[Default]\r\n  RibbonStyle= 3\r\nKlang=true\r\n[Kat]\r\nE=Fünf\r\nA=Eins\r\n");
        IniFile ini(path);
        ini.writeString("kat", "a", "Erstes");
        ini.writeString("Neu", "X", "1");
        ini.save();
        QCOMPARE(readFile(path), QByteArray("[Templates]\nTyp=1\n\n"
                                            "[Default]\nRibbonStyle=3\nKlang=true\n\n"
                                            "[Kat]\nE=Fünf\nA=Erstes\n\n"
                                            "[Neu]\nX=1\n"));
    }

    // Values are written raw as UTF-8, without quoting or escaping, so quotes, backslashes, ';',
    // '#' and non-Latin text read back unchanged.
    void valuesStoredAsTheyStand() {
        const QString path = dir_.filePath(QStringLiteral("values.ini"));
        IniFile ini(path);
        const QString value = QStringLiteral("Siber-Türkis \"x\" \\n; #%20 ü€ 日本");
        ini.writeString("Default", "Stil", value);
        ini.save();
        QCOMPARE(readFile(path), QByteArray("[Default]\nStil=") + value.toUtf8() + "\n");
        QCOMPARE(IniFile(path).readString("Default", "Stil", ""), value);
    }

    // Each CR and LF becomes one blank when the value is stored, so "\r\n" turns into two blanks;
    // reads see this form even before save.
    void lineBreaksBecomeBlanks() {
        const QString path = dir_.filePath(QStringLiteral("breaks.ini"));
        IniFile ini(path);
        ini.writeString("Kat", "A", "one\ntwo\r\nthree\rfour");
        QCOMPARE(ini.readString("Kat", "A", ""), QStringLiteral("one two  three four"));
        ini.writeString("Kat", "B", "x");
        ini.save();
        QCOMPARE(readFile(path), QByteArray("[Kat]\nA=one two  three four\nB=x\n"));
    }

    // sections() keeps the file's spelling and order, keys() accepts any case of the section name,
    // and valueExists matches keys regardless of case.
    void sectionsAndKeys() {
        IniFile ini(writeFile("[Default]\nKlang=1\nLanguage=de\n\n[Tabelle]\nForm1.Tabelle.Count=2\n\n[Kat]\nA=x\n"));
        QCOMPARE(ini.sections(), QStringList({"Default", "Tabelle", "Kat"}));
        QCOMPARE(ini.keys("default"), QStringList({"Klang", "Language"}));
        QVERIFY(ini.keys("Nothing").isEmpty());
        QVERIFY(ini.sectionExists("TABELLE"));
        QVERIFY(!ini.sectionExists("Templates"));
        QVERIFY(ini.valueExists("Default", "language"));
        QVERIFY(!ini.valueExists("Default", "Filename"));

        ini.eraseSection("tabelle");
        ini.deleteKey("Default", "KLANG");
        // Removing a key or section that does not exist is ignored.
        ini.deleteKey("Default", "Missing");
        ini.eraseSection("Missing");
        QCOMPARE(ini.sections(), QStringList({"Default", "Kat"}));
        // toUtf8 renders the current document without writing the file.
        QCOMPARE(ini.toUtf8(), QByteArray("[Default]\nLanguage=de\n\n[Kat]\nA=x\n"));
        QCOMPARE(ini.readBool("Default", "Klang", true), true);
    }

    // Saving fails in two ways: the parent of the path is a regular file, or a directory takes the
    // file's place after construction.
    void failedWriteThrowsAndKeepsOldFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("parent is a file") << "parent";
        QTest::newRow("folder in place of the file") << "folder";
    }
    void failedWriteThrowsAndKeepsOldFile() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path;
        if (kind == QLatin1String("parent")) {
            const QString parent = ::writeFile(dir.filePath(QStringLiteral("plain")), "keep");
            path = parent + QStringLiteral("/quorix.ini");
        } else {
            path = dir.filePath(QStringLiteral("quorix.ini"));
        }
        IniFile ini(path);
        ini.writeString("Default", "Language", "en");
        if (kind == QLatin1String("folder")) // the place becomes unusable between reading and writing
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        try {
            ini.save();
            QFAIL("no error");
        } catch (const IoError& e) {
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        }
        // After the failure, the file used as a parent still holds its bytes, and the directory is
        // still there.
        if (kind == QLatin1String("parent"))
            QCOMPARE(readFile(dir.filePath(QStringLiteral("plain"))), QByteArray("keep"));
        else
            QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
        // Counting files, hidden ones too, shows that save left nothing extra behind: only "plain"
        // in one case, none in the other.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
                 kind == QLatin1String("parent") ? 1 : 0);
    }

    // A changed key keeps its place, so Language stays before Filename in the rewritten file.
    void saveReplacesOldFile() {
        const QString path = writeFile("[Default]\nLanguage=de\nFilename=/old\n");
        IniFile ini(path);
        ini.writeString("Default", "Language", "en");
        ini.save();
        QCOMPARE(readFile(path), QByteArray("[Default]\nLanguage=en\nFilename=/old\n"));
    }
};

// Runs the slots under a QCoreApplication; the moc include serves the Q_OBJECT class declared in
// this .cpp file.
QTEST_GUILESS_MAIN(TestIniFile)
#include "test_inifile.moc"
