/*
 * Qt Test cases that drive the template page of the main window by mouse and keyboard and check
 * the template's lines, the two lists, the slot files and the settings. The window, the dialog
 * recorder and the temporary folder are members inherited from WindowTest. init only prepares a
 * fresh config folder, so each test writes its slot or settings files with put() before start()
 * builds the window. A template line has the form name=code, and a slot file holds the citation
 * lines, a "---" line, then the bibliography lines. RadioButton1 and RadioButton2 choose which of
 * the two parts is shown. Slot radios on the ribbon pick the slot for loading and the slot for
 * saving, and Lastquote in the settings names the slot that was saved last.
 */
#include "examplepanel.h"
#include "formatentry.h"
#include "inifile.h"
#include "language.h"
#include "languageroom.h"
#include "recordfields.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "templateroom.h"
#include "templateslot.h"
#include "testfiles.h"
#include "windowtest.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

class TestTemplateEditor : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyTemplateOffersFields_data();
    void emptyTemplateOffersFields();
    void addFieldsAndLiterals();
    void literalStartsAnEmptyTemplate();
    void styleToggleKeepsTheOtherPositions();
    void authorBoxesFollowTheChosenItem();
    void movesAndCommandsWithoutAChosenItem();
    void deleteSavesAndLoads_data();
    void deleteSavesAndLoads();
    void typeSwitchSavesAndLoads_data();
    void typeSwitchSavesAndLoads();
    void startWithBibliographyTypeKeepsSlotA();
    void unknownLastquote();
    void presetLoadAndSaveButtons();
    void leavingThePageSaves();
    void closeSavesIntoTheLastSavedSlot();
    void failedSlotWrite();
    void oversizedSlotIsNotLoaded();
    void languageSwitchKeepsUnsavedItems();
    void exampleOfAnEmptyTable();
    void exampleFollowsTheShownTemplate();
    void exampleReadsValuesAsProse();
    void exampleWrapsWholePieces();
    void exampleStopsBelowThePanel();

private:
    QString cfg() const { return base_->path() + QStringLiteral("/Quorix.cfg/"); }
    // Returns the path of a slot's file, e.g. slot("B") gives <cfg>qrxquote_B.cfg.
    QString slot(const char* letter) const {
        return cfg() + QStringLiteral("qrxquote_") + QLatin1String(letter) + QStringLiteral(".cfg");
    }
    void put(const QString& file, const QByteArray& bytes) {
        // The folder is created here because no window has run yet to create it.
        QDir().mkpath(cfg());
        writeFile(file, bytes);
    }
    void start() {
        // Waiting for exposure and activation makes mouse clicks and keyboard focus reach the
        // widgets; the literal edit's focus hides the style group.
        startWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
        w_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    }
    // Starts on slot A's file, with slot B (with a file or without) chosen for loading, on the template page.
    void startLoadingFromB(const QByteArray& slotA, bool slotBHasFile) {
        put(slot("A"), slotA);
        // Slot B's citation part (Ort) and bibliography part (Verlag) differ, so the shown line
        // tells which part was loaded.
        if (slotBHasFile) put(slot("B"), "Ort=00000\n---\nVerlag=00000\n");
        start();
        openPage();
        click(slotRadio("SpkRadioButton_LadenB"));
    }
    // Opens the template page as a user does: the ribbon tab "Formatvorlage".
    void openPage() {
        // Clicks the centre of ribbon tab 2, which must bring up page 4; processEvents lets the
        // page switch's handlers run before the test reads the page.
        QTest::mouseClick(w_->SpkToolbar1, Qt::LeftButton, {}, w_->SpkToolbar1->tabRect(2).center());
        QCOMPARE(w_->currentPage(), 4);
        QApplication::processEvents();
    }
    QToolButton* ribbon(const char* name) const {
        // Ribbon buttons and radios are found by object name and are null when the name is absent.
        return w_->SpkToolbar1->findChild<QToolButton*>(QString::fromLatin1(name));
    }
    QRadioButton* slotRadio(const char* name) const {
        return w_->SpkToolbar1->findChild<QRadioButton*>(QString::fromLatin1(name));
    }
    void click(QAbstractButton* button) {
        QVERIFY(button->isVisible() && button->isEnabled());
        // A check box takes clicks on its indicator and caption only, which start at its left.
        const bool box = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
        // Boxes are clicked 8 pixels from their left edge, and other buttons in their centre.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(box ? 8 : button->width() / 2, button->height() / 2));
    }
    void clickRow(QListWidget* list, int row, bool twice = false) {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        // A double click after the single click adds a field to the template, as
        // addFieldsAndLiterals shows.
        if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    int rowOf(QListWidget* list, const QString& text) const {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        // Returns -1 when no item matches exactly, which tests use to prove that a field is not
        // offered.
        return found.isEmpty() ? -1 : list->row(found.first());
    }
    static QStringList texts(QListWidget* list) {
        QStringList result;
        for (int i = 0; i < list->count(); ++i)
            result << list->item(i)->text();
        return result;
    }
    QStringList shown() const { return w_->templates()->shownTemplate().lines(); }
    QStringList soundNames() const {
        QStringList names;
        for (const QString& s : dialogs_->sounds)
            names << s.mid(cfg().size());
        return names;
    }
    // Records one record with the values while the table is detached and makes it current.
    void addRecord(const QList<QPair<int, QString>>& values) {
        addRecordsDetached(1, [&](RecordTable& t, int) {
            for (const auto& v : values)
                t.setAsString(v.first, v.second);
        });
        // last() makes the new record current, and the example panel draws the current record.
        w_->state().Main.last();
    }
    const QList<ExamplePanel::Placed>& paintExample() {
        // grab() paints the panel off screen, so drawn() holds the pieces placed by that paint.
        w_->templates()->BeispielPanel->grab();
        return w_->templates()->BeispielPanel->drawn();
    }
};

void TestTemplateEditor::init() {
    base_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", base_->path().toUtf8());
    // The dialog recorder exists before any window is built, so it sees the window's first
    // messages.
    dialogs_ = std::make_unique<ScriptedDialogs>();
}

void TestTemplateEditor::cleanup() {
    closeWindow();
    // rs() strings are global, so tests that switch to English must not leave that language for
    // the next test.
    Language::apply(QStringLiteral("de"), {});
}

void TestTemplateEditor::emptyTemplateOffersFields_data() {
    QTest::addColumn<QStringList>("userFields");
    QTest::addColumn<int>("offered");
    // Rows give the number of fields an empty template offers: 39 with the standard fields and 40
    // when the record file adds user fields.
    QTest::newRow("standard fields") << QStringList{} << 39;
    QTest::newRow("user fields") << QStringList{"Signatur", "ERWORBEN"} << 40;
}

void TestTemplateEditor::emptyTemplateOffersFields() {
    QFETCH(QStringList, userFields);
    QFETCH(int, offered);
    if (!userFields.isEmpty()) {
        QDir().mkpath(cfg());
        RecordTable t;
        CreateNewRecordTable(t, userFields);
        t.saveToFile(cfg() + QStringLiteral("quorix.qfl"));
    }
    start();
    openPage();
    const QStringList fields = texts(w_->templates()->Feldliste);
    QCOMPARE(fields.size(), offered);
    QVERIFY(fields.contains(rs(rs_autor)));
    // Kuerzel and Preis are never offered, and of the two user fields only Signatur is.
    QVERIFY(!fields.contains(rs(rs_kuerzel)));
    QVERIFY(!fields.contains(rs(rs_preis)));
    QCOMPARE(fields.contains(QStringLiteral("Signatur")), userFields.contains(QStringLiteral("Signatur")));
    QVERIFY(!fields.contains(QStringLiteral("ERWORBEN")));
    QVERIFY(w_->templates()->Reihenfolge->count() == 0);
    QVERIFY(w_->templates()->EigenschaftenGroup->isHidden());
    QVERIFY(w_->templates()->NurNachname->isHidden() && w_->templates()->Last_First->isHidden());
}

void TestTemplateEditor::addFieldsAndLiterals() {
    start();
    openPage();
    clickRow(w_->templates()->Feldliste, rowOf(w_->templates()->Feldliste, rs(rs_autor)), true);
    QCOMPARE(shown(), QStringList{QStringLiteral("Autor=00000")});
    QCOMPARE(texts(w_->templates()->Reihenfolge), QStringList{rs(rs_autor)});
    // Adding Autor removes it from the offered fields, so 39 becomes 38.
    QCOMPARE(w_->templates()->Feldliste->count(), 38);
    QCOMPARE(rowOf(w_->templates()->Feldliste, rs(rs_autor)), -1);

    // The button takes the chosen field, or the first when none is chosen.
    clickRow(w_->templates()->Feldliste, rowOf(w_->templates()->Feldliste, rs(rs_jahr)));
    click(w_->templates()->BitAuswahlFelder);
    // With no selection, the add button takes the list's first field.
    w_->templates()->Feldliste->clearSelection();
    const QString first = w_->templates()->Feldliste->item(0)->text();
    click(w_->templates()->BitAuswahlFelder);
    QCOMPARE(shown(), (QStringList{"Autor=00000", "Jahr=00000", CaptionToFieldName(first) + "=00000"}));

    // The style group goes away when the literal edit gets the focus.
    clickRow(w_->templates()->Reihenfolge, 0);
    QVERIFY(!w_->templates()->EigenschaftenGroup->isHidden());
    QTest::mouseClick(w_->templates()->EditFuellzeichen, Qt::LeftButton);
    QVERIFY(w_->templates()->EigenschaftenGroup->isHidden());
    dialogs_->sounds.clear();
    QTest::keyClicks(w_->templates()->EditFuellzeichen, QStringLiteral(" ("));
    QTest::keyClick(w_->templates()->EditFuellzeichen, Qt::Key_Return);
    // A literal is shown with the code 0009; Return adds it.
    QCOMPARE(shown().last(), QStringLiteral(" (=0009"));
    QCOMPARE(texts(w_->templates()->Reihenfolge).last(), QStringLiteral(" ("));
    QCOMPARE(w_->templates()->EditFuellzeichen->text(), QStringLiteral(" (")); // the edit keeps its text
    // A literal right after a literal replaces it; "=" may stand in a literal.
    w_->templates()->EditFuellzeichen->selectAll();
    QTest::keyClicks(w_->templates()->EditFuellzeichen, QStringLiteral(" a=b "));
    click(w_->templates()->BitFuellzeichen);
    // The size stays at 4 because the new literal replaced the one before it.
    QCOMPARE(shown().size(), 4);
    QCOMPARE(shown().last(), QStringLiteral(" a=b =0009"));
    QCOMPARE(w_->templates()->shownTemplate().item(3).name(), QStringLiteral(" a=b "));
    // One click sound for each of the two literal adds made after the list was cleared.
    QCOMPARE(soundNames(), (QStringList{"click.wav", "click.wav"}));
    QVERIFY(!QFile::exists(slot("A"))); // edits live in memory until a save
}

void TestTemplateEditor::literalStartsAnEmptyTemplate() {
    start();
    openPage();
    QTest::mouseClick(w_->templates()->EditFuellzeichen, Qt::LeftButton);
    QTest::keyClicks(w_->templates()->EditFuellzeichen, QStringLiteral("Siehe "));
    QTest::keyClick(w_->templates()->EditFuellzeichen, Qt::Key_Enter);
    QCOMPARE(shown(), QStringList{QStringLiteral("Siehe =0009")});
    // A literal whose text is a field's caption, in any case, keeps that field out of the list.
    w_->templates()->EditFuellzeichen->clear();
    clickRow(w_->templates()->Feldliste, 0);
    click(w_->templates()->BitAuswahlFelder);
    QTest::mouseClick(w_->templates()->EditFuellzeichen, Qt::LeftButton);
    QTest::keyClicks(w_->templates()->EditFuellzeichen, rs(rs_titel).toUpper());
    QTest::keyClick(w_->templates()->EditFuellzeichen, Qt::Key_Return);
    // The list is rebuilt explicitly before it is checked for the caption.
    w_->templates()->FillFieldList();
    QCOMPARE(rowOf(w_->templates()->Feldliste, rs(rs_titel)), -1);
}

void TestTemplateEditor::styleToggleKeepsTheOtherPositions() {
    put(slot("A"), "Autor=00002\n---\n");
    start();
    openPage();
    dialogs_->sounds.clear();
    clickRow(w_->templates()->Reihenfolge, 0);
    QVERIFY(!w_->templates()->EigenschaftenGroup->isHidden());
    for (QCheckBox* box : w_->templates()->EigenschaftenBoxes)
        QVERIFY(!box->isChecked());
    QVERIFY(w_->templates()->Last_First->isVisible() && w_->templates()->Last_First->isChecked());
    QVERIFY(!w_->templates()->NurNachname->isChecked() && !w_->templates()->NurNachname->isEnabled());
    click(w_->templates()->EigenschaftenBoxes[0]);
    // Box 0 sets the first digit of the code, and box 2 sets the third: 00002 becomes 10002, then
    // 10102, and box 0 again gives 00102; the last digit is untouched.
    QCOMPARE(shown(), QStringList{QStringLiteral("Autor=10002")});
    QVERIFY(w_->templates()->Reihenfolge->item(0)->font().bold());
    click(w_->templates()->EigenschaftenBoxes[2]);
    QCOMPARE(shown(), QStringList{QStringLiteral("Autor=10102")});
    click(w_->templates()->EigenschaftenBoxes[0]);
    QCOMPARE(shown(), QStringList{QStringLiteral("Autor=00102")});
    QVERIFY(w_->templates()->Reihenfolge->item(0)->font().italic() &&
            !w_->templates()->Reihenfolge->item(0)->font().bold());
    // Four clicks: one for choosing the row and one for each box.
    QCOMPARE(soundNames(), (QStringList{"click.wav", "click.wav", "click.wav", "click.wav"}));
    QVERIFY(w_->templates()->Reihenfolge->item(0)->isSelected()); // the item stays chosen
}

void TestTemplateEditor::authorBoxesFollowTheChosenItem() {
    // Item 0 ends in 2 (Last_First), item 2 ends in 1 (NurNachname), item 1 is a literal, and item
    // 3 has a code of only three digits.
    put(slot("A"), "Autor=00002\nx=0009\nAutor=00001\nAutor=000\n---\n");
    start();
    openPage();
    clickRow(w_->templates()->Reihenfolge, 0);
    QVERIFY(w_->templates()->Last_First->isChecked() && !w_->templates()->NurNachname->isEnabled());
    clickRow(w_->templates()->Reihenfolge, 2);
    // The two author boxes exclude each other: while one is checked, the other is disabled.
    QVERIFY(w_->templates()->NurNachname->isChecked() && w_->templates()->NurNachname->isEnabled());
    QVERIFY(!w_->templates()->Last_First->isChecked() && !w_->templates()->Last_First->isEnabled());
    QCOMPARE(shown()[2], QStringLiteral("Autor=00001")); // showing the item changes nothing
    clickRow(w_->templates()->Reihenfolge, 1);
    QVERIFY(w_->templates()->NurNachname->isHidden() && w_->templates()->Last_First->isHidden());

    // A short code reads its missing author position as "0"; setting it pads the code.
    clickRow(w_->templates()->Reihenfolge, 3);
    QVERIFY(!w_->templates()->NurNachname->isChecked() && !w_->templates()->Last_First->isChecked());
    QVERIFY(w_->templates()->NurNachname->isEnabled() && w_->templates()->Last_First->isEnabled());
    click(w_->templates()->NurNachname);
    QCOMPARE(shown()[3], QStringLiteral("Autor=00001"));
    QVERIFY(!w_->templates()->Last_First->isEnabled());
    click(w_->templates()->NurNachname);
    QCOMPARE(shown()[3], QStringLiteral("Autor=00000"));
    click(w_->templates()->Last_First);
    QCOMPARE(shown()[3], QStringLiteral("Autor=00002"));
    QVERIFY(!w_->templates()->NurNachname->isEnabled());
}

void TestTemplateEditor::movesAndCommandsWithoutAChosenItem() {
    const QByteArray file = "Jahr=00000\nAutor=00001\n)=0009\n---\n";
    put(slot("A"), file);
    start();
    openPage();
    // Moves and a delete with nothing chosen, moving the first item up and moving the last item
    // down must all leave the template unchanged.
    const QStringList before = shown();
    dialogs_->sounds.clear();
    click(w_->templates()->BitNachOben);
    click(w_->templates()->BitNachUnten);
    click(w_->templates()->BitLoeschen);
    clickRow(w_->templates()->Reihenfolge, 0);
    click(w_->templates()->BitNachOben);
    clickRow(w_->templates()->Reihenfolge, 2);
    click(w_->templates()->BitNachUnten);
    QCOMPARE(shown(), before);
    // The delete without a chosen item plays knock.wav; the other buttons and each row choice play
    // click.wav.
    QCOMPARE(soundNames(),
             (QStringList{"click.wav", "click.wav", "knock.wav", "click.wav", "click.wav", "click.wav", "click.wav"}));
    QCOMPARE(readFile(slot("A")), file);

    clickRow(w_->templates()->Reihenfolge, 1);
    click(w_->templates()->BitNachOben);
    QCOMPARE(shown(), (QStringList{"Autor=00001", "Jahr=00000", ")=0009"}));
    QCOMPARE(texts(w_->templates()->Reihenfolge), (QStringList{rs(rs_autor), rs(rs_jahr), ")"}));
    // The moved item stays chosen and its author boxes are shown.
    QVERIFY(w_->templates()->Reihenfolge->item(0)->isSelected());
    QVERIFY(w_->templates()->NurNachname->isVisible() && w_->templates()->NurNachname->isChecked());
    click(w_->templates()->BitNachUnten);
    click(w_->templates()->BitNachUnten);
    QCOMPARE(shown(), (QStringList{"Jahr=00000", ")=0009", "Autor=00001"}));
    clickRow(w_->templates()->Reihenfolge, 2);
    QVERIFY(w_->templates()->NurNachname->isVisible());
    w_->showPage(0);
    openPage();
    QCOMPARE(rowOf(w_->templates()->Feldliste, rs(rs_autor)), -1);
}

void TestTemplateEditor::deleteSavesAndLoads_data() {
    QTest::addColumn<bool>("slotBHasFile");
    QTest::addColumn<QStringList>("afterwards");
    QTest::newRow("slot B has a file") << true << QStringList{"Ort=00000"};
    QTest::newRow("slot B has none") << false << QStringList{"Jahr=00000"};
}

void TestTemplateEditor::deleteSavesAndLoads() {
    QFETCH(bool, slotBHasFile);
    QFETCH(QStringList, afterwards);
    startLoadingFromB("Autor=00000\nJahr=00000\n---\nTitel=00100\n", slotBHasFile);
    clickRow(w_->templates()->Reihenfolge, 0);
    dialogs_->sounds.clear();
    click(w_->templates()->BitLoeschen);
    // The delete first saves the edited template into slot A, then loads the chosen load slot B.
    QCOMPARE(readFile(slot("A")), QByteArray("Jahr=00000\n---\nTitel=00100\n"));
    // Without a file in slot B, the load leaves slot A's template shown.
    QCOMPARE(shown(), afterwards);
    // The list shows the caption of the single field left, taken from the name before "=".
    QCOMPARE(texts(w_->templates()->Reihenfolge), QStringList{FieldCaption(afterwards.first().section('=', 0, 0))});
    QCOMPARE(soundNames(), (QStringList{"knock.wav", "open.wav"}));
    // Lastquote stays A because slot A is where the delete saved.
    QCOMPARE(w_->state().Settings->readString(QStringLiteral("Templates"), QStringLiteral("Lastquote"), QString()),
             QStringLiteral("A"));
}

void TestTemplateEditor::typeSwitchSavesAndLoads_data() {
    QTest::addColumn<bool>("slotBHasFile");
    QTest::addColumn<QStringList>("bibliography");
    QTest::newRow("slot B has a file") << true << QStringList{"Verlag=00000"};
    QTest::newRow("slot B has none") << false << QStringList{"Titel=00100"};
}

void TestTemplateEditor::typeSwitchSavesAndLoads() {
    QFETCH(bool, slotBHasFile);
    QFETCH(QStringList, bibliography);
    startLoadingFromB("Autor=00000\n---\nTitel=00100\n", slotBHasFile);
    QTest::mouseClick(w_->templates()->EditFuellzeichen, Qt::LeftButton);
    QTest::keyClicks(w_->templates()->EditFuellzeichen, QStringLiteral("z"));
    click(w_->templates()->BitFuellzeichen);
    click(w_->templates()->RadioButton2);
    // Switching to the bibliography first saves slot A with the new literal, then loads the
    // bibliography part of slot B, or keeps slot A's own when B has no file.
    QCOMPARE(readFile(slot("A")), QByteArray("Autor=00000\nz=0009\n---\nTitel=00100\n"));
    QCOMPARE(shown(), bibliography);
    QCOMPARE(texts(w_->templates()->Reihenfolge).size(), bibliography.size());
    QCOMPARE(w_->state().Settings->readInteger(QStringLiteral("Templates"), QStringLiteral("Typ"), 0), 1);
    // One open.wav for the single switch, even though it both saved and loaded.
    QCOMPARE(dialogs_->sounds.count(cfg() + QStringLiteral("open.wav")), 1); // one switch, one save
    click(w_->templates()->RadioButton1);
    QCOMPARE(w_->state().Settings->readInteger(QStringLiteral("Templates"), QStringLiteral("Typ"), 1), 0);
    // Switching back shows slot B's citation part, or slot A's with the added literal.
    QCOMPARE(shown(), (slotBHasFile ? QStringList{"Ort=00000"} : QStringList{"Autor=00000", "z=0009"}));
}

void TestTemplateEditor::startWithBibliographyTypeKeepsSlotA() {
    const QByteArray file = "Autor=00000\n---\nTitel=00100\nx=0009\ny=0009\n";
    put(slot("A"), file);
    // Typ=1 makes the window start on the bibliography part of slot A.
    put(cfg() + QStringLiteral("quorix.ini"), "[Templates]\nTyp=1\n");
    start();
    QVERIFY(w_->templates()->RadioButton2->isChecked());
    QCOMPARE(texts(w_->templates()->Reihenfolge), (QStringList{rs(rs_titel), "x", "y"}));
    QCOMPARE(readFile(slot("A")), file); // nothing was saved over the slot while starting
    QVERIFY(dialogs_->messages.isEmpty());
}

void TestTemplateEditor::unknownLastquote() {
    // D is not a known slot, so no load radio is chosen and saving defaults to slot A.
    put(cfg() + QStringLiteral("quorix.ini"), "[Templates]\nLastquote=D\n");
    put(cfg() + QStringLiteral("qrxquote_.cfg"), "Titel=00100\n---\n");
    start();
    openPage();
    for (const char* name : {"SpkRadioButton_LadenA", "SpkRadioButton_LadenB", "SpkRadioButton_LadenC"})
        QVERIFY(!slotRadio(name)->isChecked());
    QVERIFY(slotRadio("SpkRadioButton_SichernA")->isChecked());
    // The template shown comes from the file with no slot letter, qrxquote_.cfg.
    QCOMPARE(shown(), QStringList{QStringLiteral("Titel=00100")});
    click(ribbon("VorlageSichern"));
    QCOMPARE(readFile(slot("A")), QByteArray("Titel=00100\n---\n"));
    QCOMPARE(w_->state().Settings->readString(QStringLiteral("Templates"), QStringLiteral("Lastquote"), QString()),
             QStringLiteral("A"));
}

void TestTemplateEditor::presetLoadAndSaveButtons() {
    put(slot("C"), "Jahr=00000\n---\n");
    start();
    openPage();
    dialogs_->sounds.clear();
    click(ribbon("PresetLaden"));
    // The preset citation reads Autor, " (", Jahr, ")", and it comes with 19 bibliography items.
    QCOMPARE(texts(w_->templates()->Reihenfolge), (QStringList{rs(rs_autor), " (", rs(rs_jahr), ")"}));
    QCOMPARE(w_->state().BibliographyTemplate.count(), 19);
    QVERIFY(dialogs_->sounds.isEmpty());
    // Loading the preset plays no sound and writes no file.
    QVERIFY(!QFile::exists(slot("A")));
    click(slotRadio("SpkRadioButton_SichernB"));
    click(ribbon("VorlageSichern"));
    // In the file the literals carry the code 00090.
    QVERIFY(readFile(slot("B")).startsWith("Autor=00000\n (=00090\nJahr=00000\n)=00090\n---\nAutor=00000\n"));
    QCOMPARE(soundNames(), QStringList{QStringLiteral("open.wav")});
    QCOMPARE(w_->state().Settings->readString(QStringLiteral("Templates"), QStringLiteral("Lastquote"), QString()),
             QStringLiteral("B"));
    click(slotRadio("SpkRadioButton_LadenC"));
    click(ribbon("SpkLaden"));
    QCOMPARE(shown(), QStringList{QStringLiteral("Jahr=00000")});
    // Loading slot C replaces both parts: C's file has nothing after "---", so the bibliography
    // becomes empty.
    QCOMPARE(w_->state().BibliographyTemplate.lines(), QStringList{});
}

void TestTemplateEditor::leavingThePageSaves() {
    start();
    openPage();
    clickRow(w_->templates()->Feldliste, rowOf(w_->templates()->Feldliste, rs(rs_titel)), true);
    QVERIFY(!QFile::exists(slot("A")));
    // Leaving the page through ribbon tab 0 saves the unsaved template into slot A.
    QTest::mouseClick(w_->SpkToolbar1, Qt::LeftButton, {}, w_->SpkToolbar1->tabRect(0).center());
    QCOMPARE(w_->currentPage(), 0);
    QCOMPARE(readFile(slot("A")), QByteArray("Titel=00000\n---\n"));
}

void TestTemplateEditor::closeSavesIntoTheLastSavedSlot() {
    put(cfg() + QStringLiteral("quorix.ini"), "[Templates]\nLastquote=B\n");
    start();
    QVERIFY(slotRadio("SpkRadioButton_LadenB")->isChecked());
    openPage();
    clickRow(w_->templates()->Feldliste, rowOf(w_->templates()->Feldliste, rs(rs_jahr)), true);
    // Choosing save slot C does not change where the close saves: it saves into slot B, named by
    // Lastquote.
    click(slotRadio("SpkRadioButton_SichernC"));
    dialogs_->answers = {true};
    QVERIFY(w_->close());
    QCOMPARE(readFile(slot("B")), QByteArray("Jahr=00000\n---\n"));
    QVERIFY(!QFile::exists(slot("C")));
    IniFile ini(cfg() + QStringLiteral("quorix.ini"));
    QCOMPARE(ini.readString(QStringLiteral("Templates"), QStringLiteral("Lastquote"), QString()), QStringLiteral("B"));
}

void TestTemplateEditor::failedSlotWrite() {
    start();
    openPage();
    click(slotRadio("SpkRadioButton_SichernB"));
    click(ribbon("VorlageSichern"));
    // An empty template is saved as just the separator line.
    QCOMPARE(readFile(slot("B")), QByteArray("---\n"));
    clickRow(w_->templates()->Feldliste, rowOf(w_->templates()->Feldliste, rs(rs_jahr)), true);
    QDir().mkpath(slot("C")); // a folder in the way: the file cannot be replaced
    click(slotRadio("SpkRadioButton_SichernC"));
    click(ribbon("VorlageSichern"));
    // The failed save is named in one message, Lastquote keeps the slot saved last, and the shown
    // template is kept.
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(dialogs_->messages.first().contains(QStringLiteral("qrxquote_C.cfg")));
    QCOMPARE(w_->state().Settings->readString(QStringLiteral("Templates"), QStringLiteral("Lastquote"), QString()),
             QStringLiteral("B"));
    QCOMPARE(shown(), QStringList{QStringLiteral("Jahr=00000")});

    // At shut-down the slot of Lastquote is saved; when that fails, the records and settings are still written and
    // the user is asked, the window staying open by default.
    QDir().mkpath(slot("A"));
    // Lastquote now names slot A, which a folder blocks, so the close fails on that slot.
    w_->state().Settings->writeString(QStringLiteral("Templates"), QStringLiteral("Lastquote"), QStringLiteral("A"));
    dialogs_->answers = {true, false};
    QVERIFY(!w_->close());
    // The close's failure comes as a question, so the message count stays at one.
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(dialogs_->questions.last().contains(QStringLiteral("qrxquote_A.cfg")));
    QVERIFY(!w_->state().IsClosing);
    QVERIFY(QFile::exists(cfg() + QStringLiteral("quorix.ini")));
    QVERIFY(QFile::exists(cfg() + QStringLiteral("quorix.qfl")));
    // Once the folder is gone, a single "yes" closes the window and slot A receives the template.
    QDir().rmdir(slot("A"));
    dialogs_->answers = {true};
    QVERIFY(w_->close());
    QCOMPARE(readFile(slot("A")), QByteArray("Jahr=00000\n---\n"));
}

// A slot file far larger than any template is neither loaded at the start nor written back by the close; it goes
// only when the user saves a template into its slot.
void TestTemplateEditor::oversizedSlotIsNotLoaded() {
    const QByteArray huge = QByteArray("Autor=00000\n").repeated(200000); // 2.4 MB
    put(slot("A"), huge);
    QElapsedTimer started;
    started.start();
    start();
    // The start must stay under five seconds with the large file present.
    QVERIFY2(started.elapsed() < 5000, qPrintable(QString::number(started.elapsed())));
    // The message gives the slot's path, MaxBytes in MiB and MaxItems.
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_x_vorlage_zu_gross)
                                                 .arg(slot("A"))
                                                 .arg(TemplateSlot::MaxBytes / (1024 * 1024))
                                                 .arg(TemplateSlot::MaxItems)});
    QCOMPARE(w_->state().CitationTemplate.count(), 0);
    QCOMPARE(w_->state().BibliographyTemplate.count(), 0);
    openPage();
    QCOMPARE(w_->templates()->Reihenfolge->count(), 0);
    // Switching the template type and the language reloads the slot: no new message, nothing written.
    click(w_->templates()->RadioButton2);
    w_->language()->DropSprachen->findChild<QAction*>(QStringLiteral("Englisch"))->trigger();
    QCOMPARE(dialogs_->messages.size(), 1);
    click(w_->templates()->RadioButton1);
    // Loading it by the button names it again.
    click(ribbon("SpkLaden"));
    QCOMPARE(dialogs_->messages.size(), 2);
    QTest::mouseClick(w_->SpkToolbar1, Qt::LeftButton, {}, w_->SpkToolbar1->tabRect(0).center());
    dialogs_->answers = {true};
    QVERIFY(w_->close());
    // The close leaves the oversized file as it was.
    QCOMPARE(readFile(slot("A")), huge);

    // Next time the user puts a template there: that is saved.
    dialogs_->messages.clear();
    start();
    // The next start names the file again.
    QCOMPARE(dialogs_->messages.size(), 1);
    openPage();
    clickRow(w_->templates()->Feldliste, rowOf(w_->templates()->Feldliste, rs(rs_jahr)), true);
    QTest::mouseClick(w_->SpkToolbar1, Qt::LeftButton, {}, w_->SpkToolbar1->tabRect(0).center());
    // Leaving the page writes the new template over the oversized file, and the close that follows
    // keeps it.
    QCOMPARE(readFile(slot("A")), QByteArray("Jahr=00000\n---\n"));
    dialogs_->answers = {true};
    QVERIFY(w_->close());
    QCOMPARE(readFile(slot("A")), QByteArray("Jahr=00000\n---\n"));
}

void TestTemplateEditor::languageSwitchKeepsUnsavedItems() {
    put(slot("A"), "Autor=00000\n---\n");
    start();
    openPage();
    clickRow(w_->templates()->Feldliste, rowOf(w_->templates()->Feldliste, rs(rs_titel)), true);
    w_->language()->DropSprachen->findChild<QAction*>(QStringLiteral("Englisch"))->trigger();
    QCOMPARE(rs(rs_autor), QStringLiteral("Author(s)"));
    // The unsaved Titel item survives the language switch; only the captions are translated.
    QCOMPARE(shown(), (QStringList{"Autor=00000", "Titel=00000"}));
    QCOMPARE(texts(w_->templates()->Reihenfolge), (QStringList{"Author(s)", rs(rs_titel)}));
    QCOMPARE(rowOf(w_->templates()->Feldliste, QStringLiteral("Author(s)")), -1);
    QVERIFY(rowOf(w_->templates()->Feldliste, rs(rs_jahr)) >= 0);
    QCOMPARE(w_->templates()->RadioButton1->text(), rs(rs_quellverweis));
    QCOMPARE(w_->templates()->EigenschaftenBoxes[0]->text(), rs(rs_fett));
    // The switch does not save: the slot file still lacks Titel.
    QCOMPARE(readFile(slot("A")), QByteArray("Autor=00000\n---\n"));
}

void TestTemplateEditor::exampleOfAnEmptyTable() {
    start();
    openPage();
    // With no record, the panel stays 100 pixels high, draws nothing and shows the caption
    // rs_keindatensatz instead.
    QCOMPARE(w_->templates()->BeispielPanel->height(), 100);
    QVERIFY(paintExample().isEmpty());
    QCOMPARE(w_->templates()->BeispielPanel->caption(), rs(rs_keindatensatz));
}

void TestTemplateEditor::exampleFollowsTheShownTemplate() {
    start();
    addRecord({{Fld::Autor, QString::fromUtf8("Hans Müller")},
               {Fld::Jahr, QStringLiteral("2001")},
               {Fld::Titel, QStringLiteral("Buch")}});
    openPage();
    click(ribbon("PresetLaden"));
    auto joined = [this] {
        QString text;
        for (const ExamplePanel::Placed& p : paintExample())
            text += p.text;
        return text;
    };
    QCOMPARE(joined(), QString::fromUtf8("Hans Müller (2001)"));
    // Once there is a record, the caption is empty.
    QVERIFY(w_->templates()->BeispielPanel->caption().isEmpty());
    clickRow(w_->templates()->Reihenfolge, 0);
    click(w_->templates()->NurNachname);
    // NurNachname reduces the author to the last name, so the text changes with the item's code.
    QCOMPARE(joined(), QString::fromUtf8("Müller,  (2001)"));
    click(w_->templates()->RadioButton2);
    QCOMPARE(joined(), QString::fromUtf8("Hans Müller (2001), Buch"));
    const QList<ExamplePanel::Placed>& pieces = w_->templates()->BeispielPanel->drawn();
    for (const ExamplePanel::Placed& p : pieces)
        QCOMPARE(p.font.italic(), p.text == QLatin1String("Buch"));
}

// The example shows what a reader of the bibliography sees: LaTeX markup as characters, a @string name as the text
// the list holds now (changed by an import or the list editor while the window is open).
void TestTemplateEditor::exampleReadsValuesAsProse() {
    start();
    // The strings file is written after the start; the example reads it while painting.
    put(cfg() + QStringLiteral("strings.qrx"), "tug = {TUGboat}\n");
    addRecord({{Fld::Autor, QStringLiteral("{\\TeX} Users Group")},
               {Fld::Jahr, QStringLiteral("{\\it 1984}")},
               {Fld::Titel, QStringLiteral("Buch")},
               {Fld::Zeitschrift, QStringLiteral("tug")}});
    openPage();
    click(ribbon("PresetLaden"));
    click(w_->templates()->RadioButton2);
    auto joined = [this] {
        QString text;
        for (const ExamplePanel::Placed& p : paintExample())
            text += p.text;
        return text;
    };
    // Braces and the \it markup are dropped, and "tug" is replaced by its text from the strings
    // file.
    QCOMPARE(joined(), QStringLiteral("TeX Users Group (1984), Buch, TUGboat"));
    put(cfg() + QStringLiteral("strings.qrx"), "tug = {TUGboat, the journal of TUG}\n");
    // Rewriting the file changes the example on the next paint, without a restart.
    QCOMPARE(joined(), QStringLiteral("TeX Users Group (1984), Buch, TUGboat, the journal of TUG"));
}

void TestTemplateEditor::exampleWrapsWholePieces() {
    start();
    addRecord({{Fld::Titel, QStringLiteral("T")}});
    openPage();
    // Literals holding "]" are always written; one of them is wider than the panel.
    QStringList lines;
    // Fourteen literals alternate between the codes 0009 and 1009, so neighbouring pieces differ
    // in boldness and stay separate pieces.
    for (int i = 0; i < 14; ++i)
        lines << QStringLiteral("[Eintrag %1] =").arg(i) + (i % 2 ? QStringLiteral("1009") : QStringLiteral("0009"));
    // The literal inserted at index 9 is 200 W characters long, wider than the panel.
    lines.insert(9, QStringLiteral("[%1]=0009").arg(QString(200, QLatin1Char('W'))));
    w_->state().CitationTemplate.setLines(lines);
    click(ribbon("VorlageSichern")); // literals of one style join; the display follows
    const int width = w_->templates()->BeispielPanel->width();
    // A new line is started this far below the previous one, e.g. a pixel size of 14 gives a step
    // of 24, so lines begin at y 10, 34, 58.
    const int step = w_->templates()->BeispielPanel->font().pixelSize() + 10;
    const QList<ExamplePanel::Placed> pieces = paintExample();
    // There is one drawn piece per template item.
    QCOMPARE(pieces.size(), w_->state().CitationTemplate.count());
    QCOMPARE(pieces.first().rect.topLeft(), QPoint(10, 10));
    int lineStarts = 0;
    for (int i = 0; i < pieces.size(); ++i) {
        const ExamplePanel::Placed& p = pieces[i];
        QCOMPARE(p.rect.width(), QFontMetrics(p.font).horizontalAdvance(p.text));
        QCOMPARE(p.font.bold(), w_->state().CitationTemplate.item(i).code().bold());
        if (i == 0) continue;
        const ExamplePanel::Placed& before = pieces[i - 1];
        // Pieces on the same line touch each other and stay inside the panel; a piece starts a new
        // line at x 10 only when it would run past the width.
        if (p.rect.y() == before.rect.y()) {
            QCOMPARE(p.rect.x(), before.rect.x() + before.rect.width());
            QVERIFY(p.rect.x() + p.rect.width() <= width);
        } else {
            ++lineStarts;
            QCOMPARE(p.rect.topLeft(), QPoint(10, before.rect.y() + step));
            QVERIFY(before.rect.x() + before.rect.width() + p.rect.width() > width); // it did not fit
        }
    }
    QVERIFY(lineStarts >= 2);
    // The over-wide piece stands whole at the start of a line of its own and runs past the edge.
    const int wide = int(std::find_if(pieces.begin(), pieces.end(),
                                      [](const ExamplePanel::Placed& p) { return p.text.contains("WWW"); }) -
                         pieces.begin());
    // The wide piece is not the last, so the piece after it can be checked below.
    QVERIFY(wide < pieces.size() - 1);
    QCOMPARE(pieces[wide].rect.x(), 10);
    QVERIFY(pieces[wide].rect.width() > width);
    QCOMPARE(pieces[wide + 1].rect.topLeft(), QPoint(10, pieces[wide].rect.y() + step));
}

void TestTemplateEditor::exampleStopsBelowThePanel() {
    start();
    addRecord({{Fld::Titel, QStringLiteral("Ein ziemlich langer Titel")}});
    openPage();
    QStringList lines;
    // This builds 160 lines: each Titel is followed by a literal whose code alternates 0009 and
    // 0109, which turns the italic digit on and off.
    for (int i = 0; i < 80; ++i)
        lines << QStringLiteral("Titel=00000") << (i % 2 ? QStringLiteral("] =0109") : QStringLiteral("] =0009"));
    w_->state().CitationTemplate.setLines(lines);
    const QList<ExamplePanel::Placed> pieces = paintExample();
    const int height = w_->templates()->BeispielPanel->height();
    const int step = w_->templates()->BeispielPanel->font().pixelSize() + 10;
    // Painting stops early, so fewer pieces are drawn than the template has items.
    QVERIFY(pieces.size() < lines.size());
    for (const ExamplePanel::Placed& p : pieces)
        QVERIFY(p.rect.y() <= height);
    // The next piece would have started a line below the panel's bottom edge.
    const ExamplePanel::Placed& last = pieces.last();
    QVERIFY(last.rect.y() + step > height);
    // FormatEntry yields the pieces for the current record, so index pieces.size() is the first
    // piece left undrawn.
    const QString next = FormatEntry(w_->state().Main, w_->state().CitationTemplate)[pieces.size()].text;
    // The undrawn piece would not have fitted on the last line either, so it would have needed a
    // line below the panel.
    QVERIFY(last.rect.x() + last.rect.width() + QFontMetrics(last.font).horizontalAdvance(next) >
            w_->templates()->BeispielPanel->width());
}

QTEST_MAIN(TestTemplateEditor)
#include "test_templateeditor.moc"
