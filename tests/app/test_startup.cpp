/*
 * Qt Test cases that build the main window Form1 and check what its start and its close read and
 * write in a config folder under a fresh temporary XDG_CONFIG_HOME. The config folder holds the
 * record file, the settings file, the sounds and leftover temporary files. init makes a new
 * QTemporaryDir before each test and cleanup deletes it, so each test starts with an empty folder
 * unless it writes files there first. ScriptedDialogs collects the questions, messages and sounds
 * the window raises and answers questions from its queued answers in order. Many tests run one
 * Form1 inside a block so that its close writes files, then build a second Form1 that has to read
 * them.
 */
#include "editorroom.h"
#include "entrytypes.h"
#include "filesizelimit.h"
#include "form1.h"
#include "inifile.h"
#include "radiogroup.h"
#include "recordfields.h"
#include "recordfile.h"
#include "resourcestrings.h"
#include "scripteddialogs.h"
#include "tabletexts.h"
#include "testfiles.h"
#include "windowtest.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Sound files the first start must write into the config folder. quorix.wav also acts as a marker:
// while it exists, a later start leaves the other sound files as they are, and once it is removed,
// every sound is written again.
const char* const SoundFiles[] = {"quorix.wav", "click.wav", "open.wav", "close.wav", "frage.wav", "knock.wav"};
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Dropping the QTemporaryDir deletes the folder and everything the window wrote, so no file
    // carries over into the next test.
    void cleanup() { base_.reset(); }
    void firstStart();
    void closeQuestion();
    void secondStartLoadsWhatTheFirstWrote();
    void restartShowsTheFirstRecordsEditors_data();
    void restartShowsTheFirstRecordsEditors();
    void pendingRecordIsPostedAtClose();
    void unreadableRecordFileIsKept_data();
    void unreadableRecordFileIsKept();
    void missingRecordFileGoesToConfigFolder();
    void settingsFailureStillWritesRecords();
    void recordFailureKeepsOldFileAndLetsTheUserQuit();
    void fullDiskKeepsWindowOpenAndOldFile();
    void missingMarkerWritesAllSounds();

private:
    // The trailing slash lets callers append file names directly, e.g. cfg() + "quorix.qfl".
    QString cfg() const { return base_->path() + QStringLiteral("/Quorix.cfg/"); }
    // Runs the program once to write a record file of one record; returns the file's bytes.
    QByteArray firstRunWithOneRecord(ScriptedDialogs& dialogs) {
        Form1 w;
        w.state().Main.setAsString(Fld::Kuerzel, QStringLiteral("old"));
        dialogs.answers = {true};
        // qFatal is used because QVERIFY returns from the function, which cannot compile in a
        // function that returns a value.
        if (!w.close()) qFatal("the first run did not close");
        return readFile(cfg() + QStringLiteral("quorix.qfl"));
    }
    std::unique_ptr<QTemporaryDir> base_;
};

void TestStartup::init() {
    base_ = std::make_unique<QTemporaryDir>();
    QVERIFY(base_->isValid());
    // The variable is set before any Form1 is built, so the window's config location resolves
    // inside the temporary folder.
    qputenv("XDG_CONFIG_HOME", base_->path().toUtf8());
}

void TestStartup::firstStart() {
    ScriptedDialogs dialogs;
    Form1 w;
    QCOMPARE(w.state().ConfigDir, cfg());
    QVERIFY(QDir(cfg()).exists());
    for (const char* s : SoundFiles)
        QVERIFY2(QFile::exists(cfg() + QLatin1String(s)), s);
    // The title shows only the record file's name, not its folder.
    QCOMPARE(w.windowTitle(), QStringLiteral("Quorix - quorix.qfl"));
    QCOMPARE(w.state().DataFileName, cfg() + QStringLiteral("quorix.qfl"));
    QCOMPARE(w.state().LanguageCode, QStringLiteral("de"));
    QCOMPARE(w.state().Main.fieldCount(), 47);
    QCOMPARE(w.state().Main.state(), RecordTable::State::Insert);
    QCOMPARE(w.state().Main.recordCount(), 0);
    QCOMPARE(w.state().Main.indexName(), QStringLiteral("index_Kuerzel"));
    QCOMPARE(w.filter()->FilterFieldIndex, -1);
    QVERIFY(!w.state().SoundsOn); // sounds start only when the window is shown
    QVERIFY(dialogs.messages.isEmpty());
    // A start alone writes no settings file; only a confirmed close does, as closeQuestion shows.
    QVERIFY(!QFile::exists(cfg() + QStringLiteral("quorix.ini")));
}

void TestStartup::closeQuestion() {
    ScriptedDialogs dialogs;
    Form1 w;
    w.show();
    QVERIFY(w.state().SoundsOn);
    // Answering "no" to the quit question keeps the window open and writes neither the settings
    // nor the records.
    dialogs.answers = {false};
    QVERIFY(!w.close());
    QCOMPARE(dialogs.questions, QStringList{QStringLiteral("Quorix beenden?")});
    // The question plays frage.wav because show() has switched the sounds on.
    QCOMPARE(dialogs.sounds, QStringList{cfg() + QStringLiteral("frage.wav")});
    QVERIFY(!w.state().IsClosing);
    QVERIFY(!QFile::exists(cfg() + QStringLiteral("quorix.ini")));
    QVERIFY(!QFile::exists(cfg() + QStringLiteral("quorix.qfl")));
    dialogs.answers = {true};
    QVERIFY(w.close());
    QVERIFY(w.state().IsClosing);
    IniFile ini(cfg() + QStringLiteral("quorix.ini"));
    QCOMPARE(ini.readString(QStringLiteral("Default"), QStringLiteral("Language"), QString()), QStringLiteral("de"));
    QCOMPARE(ini.readString(QStringLiteral("Default"), QStringLiteral("Filename"), QString()),
             cfg() + QStringLiteral("quorix.qfl"));
    RecordTable t;
    t.loadFromFile(cfg() + QStringLiteral("quorix.qfl"));
    QCOMPARE(t.fieldCount(), 47);
    QCOMPARE(t.recordCount(), 0); // the untouched new record is not kept
}

void TestStartup::secondStartLoadsWhatTheFirstWrote() {
    ScriptedDialogs dialogs;
    {
        Form1 w;
        w.state().Main.setAsString(Fld::Kuerzel, QStringLiteral("goethe1808"));
        w.state().Main.setAsString(Fld::Typ, QStringLiteral("book"));
        w.state().Main.post();
        // The language is changed so that the second run can prove the settings were read back and
        // not just left at "de".
        w.state().LanguageCode = QStringLiteral("en");
        dialogs.answers = {true};
        QVERIFY(w.close());
    }
    // What a save killed before its rename left behind goes once the record file has proved readable, beside the
    // record file and beside every other file of the folder.
    const QString leftover = writeFile(cfg() + QStringLiteral("quorix.qfl.tmp-Ab12Cd"), "killed save");
    // Each leftover has the form of a program file followed by ".tmp-" and six characters, and all
    // of them must be gone after the second start.
    const QStringList others{writeFile(cfg() + QStringLiteral("quorix.ini.tmp-x1Y2z3"), "killed"),
                             writeFile(cfg() + QStringLiteral("strings.qrx.tmp-000000"), "killed"),
                             writeFile(cfg() + QStringLiteral("qrxquote_A.cfg.tmp-QqQqQq"), "killed"),
                             writeFile(cfg() + QStringLiteral("quorix.pre.tmp-a1a1a1"), "killed")};
    // This file does not belong to the program, so the start leaves it and its contents untouched.
    const QString notOne = writeFile(cfg() + QStringLiteral("notes.tmp-keep"), "the user's");
    Form1 w;
    QVERIFY(!QFile::exists(leftover));
    for (const QString& other : others)
        QVERIFY2(!QFile::exists(other), qPrintable(other));
    QCOMPARE(readFile(notOne), QByteArray("the user's"));
    QCOMPARE(w.state().LanguageCode, QStringLiteral("en"));
    QCOMPARE(w.state().Main.recordCount(), 1);
    QCOMPARE(w.state().Main.asString(Fld::Kuerzel), QStringLiteral("goethe1808"));
    w.show();
    QCOMPARE(w.state().Main.state(), RecordTable::State::Edit); // a record with a type is put into edit state
    QVERIFY(dialogs.messages.isEmpty());
    dialogs.answers = {true};
    QVERIFY(w.close());
}

void TestStartup::restartShowsTheFirstRecordsEditors_data() {
    // An empty type means the first record has no type, so no type editors are checked before the
    // click.
    QTest::addColumn<QString>("firstType");
    QTest::newRow("first record without a type") << QString();
    QTest::newRow("first record of a tall type") << QStringLiteral("incollection");
}

void TestStartup::restartShowsTheFirstRecordsEditors() {
    QFETCH(QString, firstType);
    ScriptedDialogs dialogs;
    {
        Form1 w;
        w.state().Main.setAsString(Fld::Kuerzel, QStringLiteral("a"));
        w.state().Main.setAsString(Fld::Typ, firstType);
        w.state().Main.post();
        dialogs.answers = {true};
        QVERIFY(w.close());
    }
    Form1 w;
    w.show();
    // Waiting for the window to be exposed gives the widgets real geometry before
    // typeEditorsShownWhole measures them.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QString failure;
    if (!firstType.isEmpty()) QVERIFY2(typeEditorsShownWhole(w, &failure), qPrintable(failure));
    // The user picks a type for the record: its editors show at once.
    auto* conference =
        w.editor()->DokuTypWahl->findChildren<QAbstractButton*>().at(EntryTypeIndex(QStringLiteral("conference")));
    // The click lands 6 pixels in from the left, where the radio indicator is, so it is taken as a
    // choice.
    QTest::mouseClick(conference, Qt::LeftButton, Qt::NoModifier, QPoint(6, conference->height() / 2));
    QCOMPARE(w.state().Main.asString(Fld::Typ), QStringLiteral("conference"));
    QVERIFY2(typeEditorsShownWhole(w, &failure), qPrintable(failure));
    dialogs.answers = {true};
    QVERIFY(w.close());
}

void TestStartup::pendingRecordIsPostedAtClose() {
    ScriptedDialogs dialogs;
    {
        Form1 w;
        // The record is left unposted in insert state; unlike the untouched record in
        // closeQuestion, its set value makes the close post it.
        w.state().Main.setAsString(Fld::Kuerzel, QStringLiteral("unsaved"));
        dialogs.answers = {true};
        QVERIFY(w.close());
    }
    RecordTable t;
    t.loadFromFile(cfg() + QStringLiteral("quorix.qfl"));
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.asString(Fld::Kuerzel), QStringLiteral("unsaved"));
}

// A file the program cannot work on (damaged, or a record file of other fields) is kept aside whole and named.
void TestStartup::unreadableRecordFileIsKept_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("damaged") << QByteArray("not a record file");
    // This builds a valid record file whose only field is Name, so it loads but does not match the
    // program's 47 fields.
    RecordTable other;
    other.addFieldDef(QStringLiteral("Name"), FieldKind::Text, 20);
    other.createTable();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    RecordFile::save(other, buffer);
    QTest::newRow("other fields") << buffer.data();
}

void TestStartup::unreadableRecordFileIsKept() {
    QFETCH(QByteArray, bytes);
    QDir().mkpath(cfg());
    writeFile(cfg() + QStringLiteral("quorix.qfl"), bytes);
    // While the record file cannot be read, a killed save's leftover is kept because it may hold
    // the newer records.
    const QString leftover = writeFile(cfg() + QStringLiteral("quorix.qfl.tmp-Ab12Cd"), "perhaps the newer copy");
    const QString other = writeFile(cfg() + QStringLiteral("quorix.ini.tmp-x1Y2z3"), "kept while the records are not");
    ScriptedDialogs dialogs;
    Form1 w;
    QCOMPARE(readFile(leftover), QByteArray("perhaps the newer copy"));
    QVERIFY(QFile::exists(other));
    QCOMPARE(dialogs.messages.size(), 1);
    // KeptDataFile names the copy taken aside, and the single message names that same path.
    QVERIFY(!w.state().KeptDataFile.isEmpty());
    QVERIFY(dialogs.messages.first().contains(w.state().KeptDataFile));
    QCOMPARE(readFile(w.state().KeptDataFile), bytes);
    QCOMPARE(w.state().Main.fieldCount(), 47);
    QCOMPARE(w.state().Main.state(), RecordTable::State::Insert);
    dialogs.answers = {true};
    QVERIFY(w.close());
    // The close writes a new, empty quorix.qfl and leaves the kept copy byte for byte as it was.
    QCOMPARE(readFile(w.state().KeptDataFile), bytes);
    RecordTable t;
    t.loadFromFile(cfg() + QStringLiteral("quorix.qfl"));
    QCOMPARE(t.recordCount(), 0);
}

void TestStartup::missingRecordFileGoesToConfigFolder() {
    QDir().mkpath(cfg());
    const QString elsewhere = base_->path() + QStringLiteral("/gone/records.qfl");
    // The section and key are written in lower and upper case, yet DataFileName picks up the path,
    // so both are matched regardless of case.
    writeFile(cfg() + QStringLiteral("quorix.ini"), "[default]\nFILENAME = " + elsewhere.toUtf8() + "\n");
    ScriptedDialogs dialogs;
    Form1 w;
    QCOMPARE(w.state().DataFileName, elsewhere);
    QCOMPARE(w.windowTitle(), QStringLiteral("Quorix - records.qfl"));
    QVERIFY(dialogs.messages.isEmpty()); // a missing file starts a new table silently
    dialogs.answers = {true};
    QVERIFY(w.close());
    // Because the configured file was missing, the close writes the records into the config folder
    // and points Filename there.
    QVERIFY(QFile::exists(cfg() + QStringLiteral("quorix.qfl")));
    IniFile ini(cfg() + QStringLiteral("quorix.ini"));
    QCOMPARE(ini.readString(QStringLiteral("Default"), QStringLiteral("Filename"), QString()),
             cfg() + QStringLiteral("quorix.qfl"));
}

// Settings that cannot be written cost neither the records nor the way out: the records are written first, the
// failure is named, and the user chooses between keeping the window open (the default) and quitting.
void TestStartup::settingsFailureStillWritesRecords() {
    ScriptedDialogs dialogs;
    Form1 w;
    w.show();
    w.state().Main.setAsString(Fld::Kuerzel, QStringLiteral("precious"));
    QDir().mkpath(cfg() + QStringLiteral("quorix.ini")); // the settings file cannot be replaced by a folder
    // The first answer confirms the quit question; the second declines quitting when the failure
    // is named.
    dialogs.answers = {true, false};
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(!w.state().IsClosing);
    QCOMPARE(dialogs.questions.size(), 2);
    QVERIFY2(dialogs.questions.last().startsWith(QStringLiteral("Nicht alles konnte gespeichert werden:")),
             qPrintable(dialogs.questions.last()));
    QVERIFY(dialogs.questions.last().contains(cfg() + QStringLiteral("quorix.ini")));
    // The message carries the system's text for EISDIR, the error from trying to replace a folder
    // with a file.
    QVERIFY(dialogs.questions.last().contains(QString::fromLocal8Bit(std::strerror(EISDIR))));
    RecordTable t;
    t.loadFromFile(cfg() + QStringLiteral("quorix.qfl"));
    QCOMPARE(columnTexts(t, Fld::Kuerzel), QStringList{"precious"});

    dialogs.answers = {true, true}; // quit without writing
    QVERIFY(w.close());
    QVERIFY(w.state().IsClosing);
    // Quitting anyway does not remove the folder that blocked the settings file.
    QVERIFY(QFileInfo(cfg() + QStringLiteral("quorix.ini")).isDir());
}

void TestStartup::recordFailureKeepsOldFileAndLetsTheUserQuit() {
    ScriptedDialogs dialogs;
    const QString qfl = cfg() + QStringLiteral("quorix.qfl");
    const QByteArray old = firstRunWithOneRecord(dialogs);
    QFile::setPermissions(qfl, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther); // write-protected
    Form1 w;
    w.state().Main.append();
    w.state().Main.setAsString(Fld::Kuerzel, QStringLiteral("new"));
    w.state().LanguageCode = QStringLiteral("en");
    // This drops the question from the first run so that the counts below see only this close.
    dialogs.questions.clear();
    dialogs.answers = {true, false};
    QVERIFY(!w.close());
    QCOMPARE(dialogs.questions.size(), 2);
    QVERIFY2(dialogs.questions.last().contains(qfl), qPrintable(dialogs.questions.last()));
    QVERIFY(dialogs.questions.last().contains(QString::fromLocal8Bit(std::strerror(EACCES))));
    // The old bytes are unchanged, so the failed save did not write over or truncate the protected
    // file.
    QCOMPARE(readFile(qfl), old);
    // The settings are still written: they do not depend on the records.
    IniFile ini(cfg() + QStringLiteral("quorix.ini"));
    QCOMPARE(ini.readString(QStringLiteral("Default"), QStringLiteral("Language"), QString()), QStringLiteral("en"));

    dialogs.answers = {true, true};
    QVERIFY(w.close());
    QCOMPARE(readFile(qfl), old);
}

// Closing with "Ja" on a full disk: the message names the reason, the window stays open, the old file stays.
void TestStartup::fullDiskKeepsWindowOpenAndOldFile() {
    ScriptedDialogs dialogs;
    const QString qfl = cfg() + QStringLiteral("quorix.qfl");
    const QByteArray old = firstRunWithOneRecord(dialogs);
    Form1 w;
    w.show();
    // Two hundred records with long titles make the new record file larger than the old one plus
    // 4096 bytes, so the limit below stops the save.
    for (int i = 0; i < 200; ++i) {
        w.state().Main.append();
        w.state().Main.setAsString(Fld::Kuerzel, QStringLiteral("record%1").arg(i));
        w.state().Main.setAsString(Fld::Titel, QStringLiteral("A title long enough to fill the disk"));
        w.state().Main.post();
    }
    // The lambda runs under a file size limit of the old file's size plus 4096 bytes; its thrown
    // UserError text is what comes back as shown.
    const QString shown = failureUnderFileSizeLimit(rlim_t(old.size() + 4096), [&] {
        dialogs.questions.clear();
        dialogs.answers = {true, false};
        const bool closed = w.close();
        // The results are packed into one string, e.g. "0|1|Quorix beenden?|Nicht alles..." means
        // close returned false, the window is visible, and these two questions were asked in that
        // order.
        throw UserError(QStringLiteral("%1|%2|").arg(closed).arg(w.isVisible()) + dialogs.questions.join(u'|'));
    });
    QVERIFY2(shown.startsWith(QStringLiteral("0|1|Quorix beenden?|Nicht alles konnte gespeichert werden:")),
             qPrintable(shown));
    QVERIFY2(shown.contains(qfl) && shown.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(shown));
    QCOMPARE(readFile(qfl), old);
    // Once the limit is lifted, a single "yes" closes the window and the new, larger records
    // replace the old file.
    dialogs.answers = {true};
    QVERIFY(w.close());
    QVERIFY(readFile(qfl) != old);
}

void TestStartup::missingMarkerWritesAllSounds() {
    ScriptedDialogs dialogs;
    { Form1 w; }
    writeFile(cfg() + QStringLiteral("click.wav"), "changed");
    { Form1 w; }
    QCOMPARE(readFile(cfg() + QStringLiteral("click.wav")), QByteArray("changed")); // the marker is there
    // Removing the marker makes the next start write every sound again, over the changed
    // click.wav.
    QFile::remove(cfg() + QStringLiteral("quorix.wav"));
    { Form1 w; }
    // A rewritten sound is a WAV file again and starts with the RIFF header.
    QVERIFY(readFile(cfg() + QStringLiteral("click.wav")).startsWith("RIFF"));
    QVERIFY(QFile::exists(cfg() + QStringLiteral("quorix.wav")));
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
