/*
 * Runs each of the program's file writers under each of four write faults and checks that the
 * failure is reported while nothing on disk changes. For a given name, writer returns the target
 * file relative to the folder, a step that puts old files in the folder, and a write whose new
 * content is larger than the fault lets through. The data function crosses the twelve writer names
 * with the four faults, giving one row each. Each row hands these to runUnderWriteFault, whose
 * result holds the error message, the changed files, and whether the fault could be set up at all.
 */
#include "bibtexwriter.h"
#include "columnlayoutstore.h"
#include "coverfile.h"
#include "dbasetable.h"
#include "helpers.h"
#include "inifile.h"
#include "preamblefile.h"
#include "recordfields.h"
#include "recordtable.h"
#include "stringlistfile.h"
#include "templatelist.h"
#include "templateslot.h"
#include "testfiles.h"
#include "wordsourcelist.h"
#include "writefault.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// One of the program's file writers: the file it writes in the folder, the old files it finds there, and the
// write itself, whose new content is larger than the size limit of the fault.
struct Writer {
    // Path of the file the write replaces, relative to the folder; it may include a subfolder.
    QString target;
    // Writes the old files that must still be there, byte for byte, after the failed write.
    std::function<void(const QString& folder)> prepare;
    std::function<void(const QString& folder)> write;
};

// Joins a folder given without a trailing slash and a relative name with one slash.
QString in(const QString& folder, const char* name) {
    return folder + QLatin1Char('/') + QLatin1String(name);
}

// Recreates the table, then appends records that each get a key made from their index, the type
// book and a fixed title, posting each one so it is kept.
void fillTable(RecordTable& table, int records) {
    CreateNewRecordTable(table);
    for (int i = 0; i < records; ++i) {
        table.append();
        table.setAsString(Fld::Kuerzel, QStringLiteral("key%1").arg(i));
        table.setAsString(Fld::Typ, QStringLiteral("book"));
        table.setAsString(Fld::Titel, QStringLiteral("A title that makes the file large enough"));
        table.post();
    }
}

// Builds 300 lines from a pattern whose %1 placeholders all take the line's index, so the new
// content is large.
QStringList manyLines(const char* pattern) {
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QString::fromLatin1(pattern).arg(i);
    return lines;
}

// Looks up a writer by the row's name. An unknown name reaches qFatal at the end, because there is
// no Writer to return.
Writer writer(const QString& name) {
    // Shared by the settings and column-layout writers, which both target the same settings file.
    const auto oldSettings = [](const QString& f) { writeFile(in(f, "quorix.ini"), "[Default]\nLanguage=de\n"); };
    if (name == QLatin1String("record file"))
        return {QStringLiteral("quorix.qfl"),
                [](const QString& f) {
                    // The old record file holds one record, so it differs from the 300-record file
                    // the failed write would have produced.
                    RecordTable old;
                    fillTable(old, 1);
                    old.saveToFile(in(f, "quorix.qfl"));
                },
                [](const QString& f) {
                    RecordTable table;
                    fillTable(table, 300);
                    table.saveToFile(in(f, "quorix.qfl"));
                }};
    if (name == QLatin1String("settings"))
        return {QStringLiteral("quorix.ini"), oldSettings, [](const QString& f) {
                    IniFile ini(in(f, "quorix.ini"));
                    // A single 5000-character value makes the saved settings file large.
                    ini.writeString(QStringLiteral("Default"), QStringLiteral("Filename"), QString(5000, u'x'));
                    ini.save();
                }};
    if (name == QLatin1String("column layout"))
        return {QStringLiteral("quorix.ini"), oldSettings, [](const QString& f) {
                    QList<ColumnLayoutItem> columns;
                    for (const QString& caption : manyLines("Spalte %1"))
                        columns.append({caption, 80, std::nullopt, true});
                    // Stores 300 columns into the settings file that oldSettings prepared.
                    ColumnLayoutStore(in(f, "quorix.ini")).save(columns);
                }};
    if (name == QLatin1String("BibTeX export"))
        return {QStringLiteral("export.bib"), [](const QString& f) { writeFile(in(f, "export.bib"), "@misc{old}\n"); },
                [](const QString& f) {
                    RecordTable table;
                    fillTable(table, 300);
                    // The writer is constructed with the folder and a trailing slash, and is given
                    // the export path separately.
                    BibTeXWriter(table, f + QLatin1Char('/')).write(in(f, "export.bib"));
                }};
    if (name == QLatin1String("@string list"))
        return {QStringLiteral("strings.qrx"), [](const QString& f) { writeFile(in(f, "strings.qrx"), "a = {A}\n"); },
                [](const QString& f) { StringListFile(f + QLatin1Char('/')).save(manyLines("s%1 = {String %1}")); }};
    if (name == QLatin1String("preamble"))
        return {
            QStringLiteral("quorix.pre"),
            [](const QString& f) {
                writeFile(in(f, "quorix.pre"), "old preamble\n");
                // An older backup is prepared too, because replacing the preamble also writes the
                // backup file, as the next writer shows.
                writeFile(in(f, "preambel.bak"), "older preamble\n");
            },
            [](const QString& f) { PreambleFile(f + QLatin1Char('/')).replace(manyLines("\\newcommand{\\x%1}{%1}")); }};
    if (name == QLatin1String("preamble backup"))
        return {QStringLiteral("preambel.bak"),
                [](const QString& f) {
                    // Here the current preamble is 6001 bytes while the new one is a single short
                    // line. When replace copies the old preamble into the backup, that backup
                    // write is the one that meets the fault.
                    writeFile(in(f, "quorix.pre"), QByteArray(6000, 'p') + '\n');
                    writeFile(in(f, "preambel.bak"), "older preamble\n");
                },
                [](const QString& f) { PreambleFile(f + QLatin1Char('/')).replace({QStringLiteral("new")}); }};
    if (name == QLatin1String("sound file"))
        return {QStringLiteral("quorix.wav"), [](const QString& f) { writeFile(in(f, "quorix.wav"), "old sound"); },
                [](const QString& f) { ExtractResourceToFile(QStringLiteral("QUORIX"), in(f, "quorix.wav")); }};
    if (name == QLatin1String("Word source list"))
        return {QStringLiteral("sources.xml"), [](const QString& f) { writeFile(in(f, "sources.xml"), "<old/>\n"); },
                [](const QString& f) {
                    RecordTable table;
                    fillTable(table, 300);
                    WordSourceList(table).write(in(f, "sources.xml"));
                }};
    if (name == QLatin1String("dBase table"))
        return {QStringLiteral("biblio.dbf"), [](const QString& f) { writeFile(in(f, "biblio.dbf"), "old table"); },
                [](const QString& f) {
                    DbaseTable table;
                    // One character column of width 100. The 300 appended rows make the table file
                    // large, and close finishes it.
                    table.create(in(f, "biblio.dbf"), {{QStringLiteral("TITLE"), 'C', 100, 0}});
                    for (const QString& title : manyLines("Title %1"))
                        table.append({title});
                    table.close();
                }};
    if (name == QLatin1String("template slot"))
        return {QStringLiteral("qrxquote_A.cfg"),
                [](const QString& f) { writeFile(in(f, "qrxquote_A.cfg"), "Autor=00000\n---\n"); },
                [](const QString& f) {
                    TemplateList citation;
                    TemplateList bibliography;
                    citation.setLines(manyLines("Titel=%1"));
                    bibliography.setLines(manyLines("Jahr=%1"));
                    // Both template lists, 300 lines each, are written into the one slot file.
                    TemplateSlot::save(in(f, "qrxquote_A.cfg"), citation, bibliography);
                }};
    if (name == QLatin1String("cover picture"))
        return {QStringLiteral("covers/key.jpg"),
                [](const QString& f) {
                    // The covers subfolder has to exist before the old cover can be written into
                    // it.
                    QDir(f).mkpath(QStringLiteral("covers"));
                    writeFile(in(f, "covers/key.jpg"), "old cover");
                },
                [](const QString& f) {
                    QFile picture(QStringLiteral(":/resources/KEIN_BILD_NEU"));
                    picture.open(QIODevice::ReadOnly);
                    // Stores a built-in picture as the cover for key, which the target expects to
                    // find at covers/key.jpg.
                    StoreCover(f + QLatin1Char('/'), QStringLiteral("key"), picture.readAll());
                }};
    // Reached only for a name that none of the branches above matches; qFatal ends the whole test
    // run.
    qFatal("no writer %s", qPrintable(name));
}

} // namespace

// Every writer of the program under every fault: the write throws with the system's reason and leaves every old
// file in the folder byte for byte, with no temporary file beside them.
class TestWriteFaults : public QObject {
    Q_OBJECT
private slots:
    void failedWriteKeepsOldFiles_data();
    void failedWriteKeepsOldFiles();
};

void TestWriteFaults::failedWriteKeepsOldFiles_data() {
    QTest::addColumn<QString>("writerName");
    QTest::addColumn<WriteFault>("fault");
    const char* const writers[] = {"record file",      "settings",    "column layout",   "BibTeX export",
                                   "@string list",     "preamble",    "preamble backup", "sound file",
                                   "Word source list", "dBase table", "template slot",   "cover picture"};
    // Each fault is paired with the text used in its row name.
    const std::pair<WriteFault, const char*> faults[] = {{WriteFault::FileSizeLimit, "file-size limit"},
                                                         {WriteFault::FullDisk, "full disk"},
                                                         {WriteFault::WriteProtected, "write-protected"},
                                                         {WriteFault::ReadOnlyDisk, "read-only disk"}};
    // 12 writers times 4 faults gives 48 rows, named like "preamble, full disk".
    for (const char* w : writers)
        for (const auto& [fault, faultName] : faults)
            QTest::addRow("%s, %s", w, faultName) << QString::fromLatin1(w) << fault;
}

void TestWriteFaults::failedWriteKeepsOldFiles() {
    QFETCH(QString, writerName);
    QFETCH(WriteFault, fault);
    const Writer w = writer(writerName);
    // Each row gets a fresh folder, which is removed when the function returns.
    QTemporaryDir dir;
    const WriteFaultResult result = runUnderWriteFault(fault, dir.path(), w.target, w.prepare, w.write);
    // When the fault cannot be set up on this system, the row is skipped rather than failed.
    if (result.skipped) QSKIP("no tmpfs can be mounted here");
    // The message must contain the system's reason for this fault and also the folder path, so it
    // names both the cause and the place.
    QVERIFY2(result.message.contains(writeFaultReason(fault)), qPrintable(result.message));
    QVERIFY2(result.message.contains(dir.path()), qPrintable(result.message));
    // changed must be empty: no old file may differ, and no new file, such as a temporary one, may
    // be left in the folder.
    QVERIFY2(result.changed.isEmpty(), qPrintable(result.changed));
}

// Runs the tests with a core application object only, with no GUI.
QTEST_GUILESS_MAIN(TestWriteFaults)
#include "test_writefaults.moc"
