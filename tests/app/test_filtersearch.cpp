#include "abstractroom.h"
#include "dbedit.h"
#include "dbmemo.h"
#include "editorroom.h"
#include "icons.h"
#include "inifile.h"
#include "languageroom.h"
#include "radiogroup.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "ribbonbutton.h"
#include "searchroom.h"
#include "statusbar.h"
#include "suchdialog.h"
#include "tabletexts.h"
#include "templateroom.h"
#include "windowtest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// What the search dialog is to hold when the user confirms or cancels it.
struct DialogEntry {
    QString text;
    bool wholeWords = false;
    bool backwards = false;
    int fieldItem = 0;
    bool ok = true;
};

} // namespace

// The filters and the search as a user drives them: the filter row, the ribbon's filter menu, the grid's menu, the
// search button with its dialog and F3, every question answered both ways.
class TestFilterSearch : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listFilterAndTextFilterTogether();
    void placeholderAndFilterSymbol();
    void categoryFiltersOfBothMenus();
    void oneFieldFilter();
    void filterFieldFollowsTheFields();
    void filterFieldAfterLanguageSwitch();
    void newSearchLocatesThenF3Scans();
    void endQuestionBothWays();
    void wholeWordsAndTheAnnotation();
    void abstractHitIsSelected();
    void backwards();
    void fieldsThatAreNotScannedAndTheTimestamp();
    void newSearchStartsFresh();
    void scanStartsOnHiddenOrPastTheEnd();
    void emptyTable();
    void recordBeingTypedIsPostedByTheRules();
    void dialogKeepsItsEntries();
    void emptySearchText();
    void searchKeysWorkAnywhere_data();
    void searchKeysWorkAnywhere();
    void focusAfterAHitIsInItsEditor_data();
    void focusAfterAHitIsInItsEditor();
    void gridHighlightsTheHit();

private:
    void fill();
    QStringList shownKeys() const { return columnTexts(w_->state().Main, Fld::Kuerzel); }
    QString currentKey() const { return w_->state().Main.asString(Fld::Kuerzel); }
    void activate();
    void typeText(QWidget* widget, const QString& text);
    void typeFilter(const QString& text);
    void clearFilter();
    void leaveFilter();
    void gridMenu(const char* item, const char* submenu = nullptr);
    void ribbonFilterMenu(const char* item, const char* submenu = nullptr);
    void clickMenuItem(QMenu* menu, const char* item, const char* submenu = nullptr);
    // Searches with the ribbon's button, or with Ctrl+F typed at a control (a record's editor when none is given).
    void search(const DialogEntry& entry, bool byKeyboard = false, QWidget* keysAt = nullptr);
    QWidget* focusEditor();
    // Puts the focus on a control of the window, as Tab or a click does.
    QWidget* focusPlace(const QString& place);
    void giveTypes();
    void pressF3();
};

void TestFilterSearch::init() {
    openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    fill();
    activate();
}

void TestFilterSearch::cleanup() {
    w_->state().IsClosing = true;
    closeWindow();
}

void TestFilterSearch::fill() {
    const double christmas = RecordTable::toDays(QDateTime(QDate(2020, 12, 24), QTime(18, 30, 5)));
    struct Row {
        const char* key;
        const char* autor;
        const char* titel;
        int status;
        int category;
    };
    // In key order, so record numbers 1 to 5.
    const Row rows[] = {{"goethe1808", "Goethe", "Faust", 1, 1},
                        {"keller1855", "Gottfried Keller", "Der grüne Heinrich", 2, 0},
                        {"mann1901", "Thomas Mann", "Buddenbrooks", 1, 0},
                        {"schiller1800", "Schiller", "Wallenstein", 0, 2},
                        {"smith2001", "John Smith", "Logik", 4, 1}};
    addRecordsDetached(5, [&](RecordTable& t, int i) {
        const Row& r = rows[i];
        t.setAsString(Fld::Kuerzel, QString::fromUtf8(r.key));
        t.setAsString(Fld::Autor, QString::fromUtf8(r.autor));
        t.setAsString(Fld::Titel, QString::fromUtf8(r.titel));
        t.setAsString(Fld::Typ, QStringLiteral("book"));
        if (r.status) t.setAsInteger(Fld::Status, r.status);
        if (r.category) t.setAsInteger(Fld::Kategorie, r.category);
        t.setAsDateTime(Fld::Datum, christmas - 10);
        switch (i) {
        case 1:
            t.setAsString(Fld::Abstrakt,
                          QStringLiteral(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 Brief an M\'fcller\par})"));
            break;
        case 2:
            t.setAsString(Fld::Preis, QStringLiteral("12,50"));
            t.setAsDateTime(Fld::Erwerbsdatum, RecordTable::toDays(QDateTime(QDate(2019, 5, 1), QTime(0, 0))));
            t.setAsDateTime(Fld::Datum, christmas);
            break;
        case 3:
            t.setAsString(Fld::Anmerkungen, QStringLiteral("Ein Brief an GOETHE."));
            break;
        case 4:
            t.setAsString(Fld::Schlagworte, QStringLiteral("Goethe-Rezeption"));
            break;
        default:
            break;
        }
    });
    w_->state().Main.first();
}

void TestFilterSearch::activate() {
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
}

void TestFilterSearch::typeText(QWidget* widget, const QString& text) {
    // Letters beyond ASCII arrive as key presses that carry their text, as from a keyboard layout that has them.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void TestFilterSearch::typeFilter(const QString& text) {
    // A click into the edit gives it the focus, as the user does before typing.
    QTest::mouseClick(w_->filter()->FilterEdit, Qt::LeftButton);
    typeText(w_->filter()->FilterEdit, text);
}

void TestFilterSearch::clearFilter() {
    QTest::mouseClick(w_->filter()->FilterEdit, Qt::LeftButton);
    QTest::keyClick(w_->filter()->FilterEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w_->filter()->FilterEdit, Qt::Key_Backspace);
}

void TestFilterSearch::leaveFilter() {
    QTest::mouseClick(w_->Tabelle->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!w_->filter()->FilterEdit->hasFocus());
}

void TestFilterSearch::clickMenuItem(QMenu* menu, const char* item, const char* submenu) {
    QTRY_VERIFY(menu->isVisible());
    if (submenu) {
        // The submenu opens where its item stands.
        QMenu* sub = menu->findChild<QMenu*>(QString::fromLatin1(submenu));
        QVERIFY2(sub && sub->isEnabled(), submenu);
        sub->popup(menu->mapToGlobal(menu->actionGeometry(sub->menuAction()).topRight()));
        clickMenuItem(sub, item);
        menu->hide();
        return;
    }
    QAction* action = menu->findChild<QAction*>(QString::fromLatin1(item));
    QVERIFY2(action, item);
    QVERIFY(action->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
}

void TestFilterSearch::gridMenu(const char* item, const char* submenu) {
    // A right click on a row, and the context menu the desktop asks for with it, open the grid's menu.
    RecordGrid* g = w_->Tabelle;
    const QPoint at = g->visualRect(g->model()->index(0, 0)).center();
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, g->viewport()->mapToGlobal(at));
    QApplication::sendEvent(g->viewport(), &request);
    clickMenuItem(w_->grid()->PopupTabelle, item, submenu);
}

void TestFilterSearch::ribbonFilterMenu(const char* item, const char* submenu) {
    // The filter button opens its menu from its arrow part, on the tab "Datenausgabe".
    w_->SpkToolbar1->setCurrentTab(1);
    auto* button = w_->SpkToolbar1->findChild<RibbonButton*>(QStringLiteral("Listenauswahl"));
    QVERIFY(button && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->arrowPartRect().center());
    clickMenuItem(w_->filter()->PopupFilter, item, submenu);
    w_->SpkToolbar1->setCurrentTab(0);
}

void TestFilterSearch::search(const DialogEntry& entry, bool byKeyboard, QWidget* keysAt) {
    Suchdialog* d = w_->search()->searchDialog();
    bool answered = false;
    QTimer::singleShot(0, d, [&] {
        QTRY_VERIFY(d->isVisible());
        QCOMPARE(d->Suche_Feldauswahl->currentIndex(), 0); // shown with the first field item
        QTest::keyClick(d->EditSuche, Qt::Key_A, Qt::ControlModifier);
        if (entry.text.isEmpty())
            QTest::keyClick(d->EditSuche, Qt::Key_Backspace);
        else
            typeText(d->EditSuche, entry.text);
        if (d->CheckBoxGanzeWoerter->isChecked() != entry.wholeWords)
            QTest::mouseClick(d->CheckBoxGanzeWoerter, Qt::LeftButton, {}, QPoint(5, 5));
        if (d->CheckBoxRueckwaerts->isChecked() != entry.backwards)
            QTest::mouseClick(d->CheckBoxRueckwaerts, Qt::LeftButton, {}, QPoint(5, 5));
        for (int i = 0; i < entry.fieldItem; ++i)
            QTest::keyClick(d->Suche_Feldauswahl, Qt::Key_Down);
        QTest::mouseClick(entry.ok ? d->OKButton : d->CancelButton, Qt::LeftButton);
        answered = true;
    });
    if (byKeyboard) {
        // Ctrl+F in a record's editor, or where the test put the focus.
        QTest::keyClick(keysAt ? keysAt : focusEditor(), Qt::Key_F, Qt::ControlModifier);
    } else {
        w_->SpkToolbar1->setCurrentTab(0);
        auto* button = w_->SpkToolbar1->findChild<QToolButton*>(QStringLiteral("SuchBtn"));
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QVERIFY(answered);
    QVERIFY(!d->isVisible());
}

QWidget* TestFilterSearch::focusEditor() {
    // The search keys work in the record's editors.
    activate();
    QWidget* editor = w_->currentPage() == 2   ? static_cast<QWidget*>(w_->editor()->EditSchlagworte)
                      : w_->currentPage() == 1 ? static_cast<QWidget*>(w_->extended()->EditISBN)
                                               : static_cast<QWidget*>(w_->editor()->EditJahr);
    editor->setFocus();
    [&] { QTRY_COMPARE(QApplication::focusWidget(), editor); }();
    return editor;
}

void TestFilterSearch::pressF3() {
    QTest::keyClick(focusEditor(), Qt::Key_F3);
}

// ---------------------------------------------------------------- filters

void TestFilterSearch::listFilterAndTextFilterTogether() {
    const QStringList all{"goethe1808", "keller1855", "mann1901", "schiller1800", "smith2001"};
    gridMenu("Inventarliste");
    QCOMPARE(shownKeys(), (QStringList{"goethe1808", "mann1901"}));
    QVERIFY(w_->state().Main.filtered());
    // A click into the edit empties the placeholder and so switches filtering off.
    QTest::mouseClick(w_->filter()->FilterEdit, Qt::LeftButton);
    QCOMPARE(w_->filter()->FilterEdit->text(), QString());
    QCOMPARE(shownKeys(), all);
    // The first typed letter brings the list back, together with the text.
    QTest::keyClicks(w_->filter()->FilterEdit, QStringLiteral("Goethe"));
    QCOMPARE(shownKeys(), QStringList{"goethe1808"});
    clearFilter();
    QCOMPARE(shownKeys(), all);
    QVERIFY(!w_->state().Main.filtered());
    typeFilter(QStringLiteral("Goethe"));
    QCOMPARE(shownKeys(), QStringList{"goethe1808"});
    gridMenu("Alles");
    QCOMPARE(shownKeys(), all);
    QVERIFY(!w_->state().Main.filtered());
    QVERIFY(w_->state().Main.filterExpression().isEmpty());
    // The text alone now: Autor and Schlagworte are read, the annotation is not.
    QTest::keyClick(w_->filter()->FilterEdit, Qt::Key_Backspace);
    QTest::keyClicks(w_->filter()->FilterEdit, QStringLiteral("e"));
    QCOMPARE(shownKeys(), (QStringList{"goethe1808", "smith2001"}));
    // A record whose status is empty is in none of the lists.
    clearFilter();
    for (const char* list : {"Inventarliste", "Bestellliste", "Leihliste", "Merkliste"}) {
        gridMenu(list);
        QVERIFY(!shownKeys().contains(QStringLiteral("schiller1800")));
    }
    ribbonFilterMenu("Merkliste2");
    QCOMPARE(shownKeys(), QStringList{"smith2001"});
    ribbonFilterMenu("Reset2");
    QCOMPARE(shownKeys(), all);
}

void TestFilterSearch::placeholderAndFilterSymbol() {
    auto symbolIs = [this](Icons::Id id) {
        w_->statusLine()->repaint();
        return w_->statusLine()->symbol().toImage() == Icons::pixmap(id, 16).toImage();
    };
    QVERIFY(symbolIs(Icons::Id::NotFiltered));
    QVERIFY(w_->filter()->FilterEdit->font().italic());
    typeFilter(QStringLiteral("smith"));
    QVERIFY(!w_->filter()->FilterEdit->font().italic());
    QCOMPARE(shownKeys(), QStringList{"smith2001"});
    QVERIFY(symbolIs(Icons::Id::Filtered));
    QCOMPARE(w_->statusLine()->panelText(0), QStringLiteral("Datensatz 5/5"));
    // Leaving the edit with text keeps the filter; leaving it empty brings the placeholder back.
    leaveFilter();
    QCOMPARE(shownKeys(), QStringList{"smith2001"});
    // A filter that lets no record through: no current record either.
    QTest::mouseClick(w_->filter()->FilterEdit, Qt::LeftButton);
    QTest::keyClicks(w_->filter()->FilterEdit, QStringLiteral("zzz"));
    QCOMPARE(shownKeys(), QStringList{});
    QCOMPARE(w_->statusLine()->panelText(0), QStringLiteral("Datensatz 0/5"));
    clearFilter();
    leaveFilter();
    QCOMPARE(w_->filter()->FilterEdit->text(), QStringLiteral("Filtertext"));
    QVERIFY(w_->filter()->FilterEdit->font().italic());
    QVERIFY(symbolIs(Icons::Id::NotFiltered));
    QCOMPARE(shownKeys().size(), 5);
    // Typing exactly the placeholder filters nothing.
    QTest::mouseClick(w_->filter()->FilterEdit, Qt::LeftButton);
    QTest::keyClicks(w_->filter()->FilterEdit, QStringLiteral("Filtertext"));
    QCOMPARE(shownKeys().size(), 5);
    QVERIFY(!w_->state().Main.filtered());
    // A list filter chosen while the edit is empty shows its list.
    clearFilter();
    gridMenu("Bestellliste");
    QCOMPARE(shownKeys(), QStringList{"keller1855"});
    QVERIFY(symbolIs(Icons::Id::Filtered));
}

void TestFilterSearch::categoryFiltersOfBothMenus() {
    w_->state().Settings->writeString(QStringLiteral("Kat"), QStringLiteral("A"), QStringLiteral("Klassiker"));
    w_->SetSprache();
    QCOMPARE(w_->findChild<QAction*>(QStringLiteral("NurKatA"))->text(), QStringLiteral("Klassiker"));
    QCOMPARE(w_->findChild<QAction*>(QStringLiteral("Menu_A"))->text(), QStringLiteral("Klassiker"));
    QCOMPARE(w_->findChild<QAction*>(QStringLiteral("Menu_B"))->text(), QStringLiteral("B"));
    QCOMPARE(w_->findChild<QMenu*>(QStringLiteral("Menu_Kategorie"))->title(),
             QStringLiteral("Nur Kategorie anzeigen"));
    QCOMPARE(w_->findChild<QAction*>(QStringLiteral("Reset2"))->text(), QStringLiteral("Filter zurücksetzen"));
    QCOMPARE(w_->findChild<QAction*>(QStringLiteral("Inventarliste2"))->text(),
             QStringLiteral("Inventarliste anzeigen"));
    gridMenu("NurKatA", "NurKatAnzeigen");
    QCOMPARE(shownKeys(), (QStringList{"goethe1808", "smith2001"}));
    gridMenu("Alles");
    ribbonFilterMenu("Menu_A", "Menu_Kategorie");
    QCOMPARE(shownKeys(), (QStringList{"goethe1808", "smith2001"}));
    ribbonFilterMenu("Menu_B", "Menu_Kategorie");
    QCOMPARE(shownKeys(), QStringList{"schiller1800"});
    w_->language()->switchLanguage(QStringLiteral("en"));
    QCOMPARE(w_->findChild<QAction*>(QStringLiteral("Reset2"))->text(), QStringLiteral("Reset filter"));
    QCOMPARE(w_->findChild<QAction*>(QStringLiteral("Merkliste2"))->text(), QStringLiteral("Show wish list"));
    QCOMPARE(w_->findChild<QAction*>(QStringLiteral("Menu_A"))->text(), QStringLiteral("Klassiker"));
    w_->language()->switchLanguage(QStringLiteral("de"));
}

void TestFilterSearch::oneFieldFilter() {
    // The keyboard picks the field: item 2 is Autor.
    w_->filter()->CBFilterfeld->setFocus();
    QTest::keyClick(w_->filter()->CBFilterfeld, Qt::Key_Down);
    QTest::keyClick(w_->filter()->CBFilterfeld, Qt::Key_Down);
    QCOMPARE(w_->filter()->FilterFieldIndex, int(Fld::Autor));
    QCOMPARE(w_->filter()->CBFilterfeld->currentText(), QStringLiteral("Autor(en)"));
    QVERIFY(dialogs_->sounds.last().endsWith(QStringLiteral("click.wav")));
    typeFilter(QStringLiteral("Schillr"));
    QCOMPARE(shownKeys(), QStringList{"schiller1800"}); // close by the distance
    clearFilter();
    QTest::keyClicks(w_->filter()->FilterEdit, QStringLiteral("mann"));
    QCOMPARE(shownKeys(), QStringList{"mann1901"}); // a part anywhere in the field
    // Back to the full text while a text is entered: the filter follows at once.
    w_->filter()->CBFilterfeld->setFocus();
    QTest::keyClick(w_->filter()->CBFilterfeld, Qt::Key_Home);
    QCOMPARE(w_->filter()->FilterFieldIndex, -1);
    QCOMPARE(shownKeys(), QStringList{"mann1901"});
    QVERIFY(w_->state().Main.filtered());
}

void TestFilterSearch::filterFieldFollowsTheFields() {
    auto rebuild = [this](const QStringList& userFields) {
        RecordTable copy;
        CreateNewRecordTable(copy, userFields);
        copy.setIndexName(QString());
        Detached detached(w_.get());
        copy.first();
        for (int row = 0; row < w_->state().Main.visibleCount(); ++row) {
            copy.append();
            for (int f = 0; f < Fld::StandardCount; ++f)
                if (!w_->state().Main.isNullAt(w_->state().Main.visibleBookmark(row), f))
                    copy.setAsString(f, w_->state().Main.textAt(w_->state().Main.visibleBookmark(row), f));
            if (copy.findField(QStringLiteral("Signatur")) >= 0)
                copy.setAsString(QStringLiteral("Signatur"),
                                 QStringLiteral("Signatur ") + copy.asString(Fld::Kuerzel).toUpper());
            copy.post();
        }
        w_->state().Main.copyFrom(copy, true);
    };
    rebuild({QStringLiteral("Signatur")});
    QCOMPARE(w_->filter()->CBFilterfeld->count(), 49);
    w_->filter()->CBFilterfeld->setFocus();
    QTest::keyClick(w_->filter()->CBFilterfeld, Qt::Key_End);
    QCOMPARE(w_->filter()->FilterFieldIndex, 47);
    typeFilter(QStringLiteral("schiller1800"));
    QCOMPARE(shownKeys(), QStringList{"schiller1800"});
    // A field put before it: the filter keeps to Signatur, the choice shows it.
    rebuild({QStringLiteral("Extra"), QStringLiteral("Signatur")});
    QCOMPARE(w_->filter()->FilterFieldIndex, 48);
    QCOMPARE(w_->filter()->CBFilterfeld->count(), 50);
    QCOMPARE(w_->filter()->CBFilterfeld->currentText(), QStringLiteral("Signatur"));
    QCOMPARE(shownKeys(), QStringList{"schiller1800"});
    // The field is gone: the full text, where the word is only in the key.
    rebuild({});
    QCOMPARE(w_->filter()->FilterFieldIndex, -1);
    QCOMPARE(w_->filter()->CBFilterfeld->currentIndex(), 0);
    QCOMPARE(w_->filter()->CBFilterfeld->count(), 48);
    QCOMPARE(shownKeys(), QStringList{});
    // A field of the same name coming back later is no longer the filter's.
    rebuild({QStringLiteral("Signatur")});
    QCOMPARE(w_->filter()->FilterFieldIndex, -1);
}

void TestFilterSearch::filterFieldAfterLanguageSwitch() {
    w_->filter()->CBFilterfeld->setFocus();
    for (int i = 0; i <= Fld::Titel; ++i)
        QTest::keyClick(w_->filter()->CBFilterfeld, Qt::Key_Down);
    QCOMPARE(w_->filter()->FilterFieldIndex, int(Fld::Titel));
    w_->language()->switchLanguage(QStringLiteral("en"));
    QCOMPARE(w_->filter()->FilterFieldIndex, int(Fld::Titel));
    QCOMPARE(w_->filter()->CBFilterfeld->currentIndex(), Fld::Titel + 1);
    QCOMPARE(w_->filter()->CBFilterfeld->currentText(), rs(rs_titel));
    QCOMPARE(w_->filter()->CBFilterfeld->itemText(0), QStringLiteral("Full-text filter"));
    QCOMPARE(w_->filter()->FilterEdit->text(), QStringLiteral("Filter text"));
    typeFilter(QStringLiteral("Logik"));
    QCOMPARE(shownKeys(), QStringList{"smith2001"});
    w_->language()->switchLanguage(QStringLiteral("de"));
    // The switch puts the placeholder back, which filters nothing.
    QCOMPARE(shownKeys().size(), 5);
    QCOMPARE(w_->filter()->CBFilterfeld->currentText(), QStringLiteral("Titel"));
}

// ---------------------------------------------------------------- search

void TestFilterSearch::newSearchLocatesThenF3Scans() {
    QVERIFY(w_->state().Main.setRecNo(3));
    w_->showPage(1);
    search({QStringLiteral("smi")});
    QCOMPARE(w_->search()->SearchText, QStringLiteral("smi"));
    QCOMPARE(currentKey(), QStringLiteral("smith2001"));
    QCOMPARE(w_->currentPage(), 0);
    QCOMPARE(w_->search()->SearchStart, 6);
    QVERIFY(dialogs_->questions.isEmpty());
    // A new search whose text begins no key scans from the record after the current one, not from the first.
    QVERIFY(w_->state().Main.setRecNo(4));
    search({QStringLiteral("faust")});
    QCOMPARE(dialogs_->questions, QStringList{rs(rs_endedatenbankerreicht)});
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_suchtextnichtgefunden)});
    QCOMPARE(currentKey(), QStringLiteral("schiller1800"));
    dialogs_->questions.clear();
    QVERIFY(w_->state().Main.setRecNo(2));
    search({QStringLiteral("goethe")});
    QCOMPARE(currentKey(), QStringLiteral("goethe1808")); // located by its key first
    pressF3();
    QCOMPARE(currentKey(), QStringLiteral("schiller1800"));
    QCOMPARE(w_->currentPage(), 2);
    QCOMPARE(w_->search()->SearchStart, 5);
    pressF3();
    QCOMPARE(currentKey(), QStringLiteral("smith2001"));
    QCOMPARE(w_->currentPage(), 2); // Schlagworte
    QCOMPARE(w_->statusLine()->panelText(0), QStringLiteral("Datensatz 5/5"));
    QVERIFY(dialogs_->questions.isEmpty());
    QVERIFY(!w_->ProgressBar1->isVisible());
    QVERIFY(!QApplication::overrideCursor());
}

void TestFilterSearch::endQuestionBothWays() {
    QVERIFY(w_->state().Main.setRecNo(4));
    search({QStringLiteral("logik")});
    QCOMPARE(currentKey(), QStringLiteral("smith2001"));
    // Past the last record: the question; yes goes on from the first record.
    dialogs_->answers = {true};
    pressF3();
    QCOMPARE(dialogs_->questions, QStringList{rs(rs_endedatenbankerreicht)});
    QCOMPARE(currentKey(), QStringLiteral("smith2001"));
    QCOMPARE(w_->search()->SearchStart, 6);
    // No: nothing found, and the editor stays on the record where the search began.
    dialogs_->answers = {false};
    pressF3();
    QCOMPARE(dialogs_->questions.size(), 2);
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_suchtextnichtgefunden)});
    QCOMPARE(currentKey(), QStringLiteral("smith2001"));
    QCOMPARE(w_->search()->SearchStart, 1);
    // Found before the start record after yes.
    QVERIFY(w_->state().Main.setRecNo(4));
    dialogs_->answers = {true};
    search({QStringLiteral("faust")});
    QCOMPARE(currentKey(), QStringLiteral("goethe1808"));
    QCOMPARE(dialogs_->questions.size(), 3);
}

void TestFilterSearch::wholeWordsAndTheAnnotation() {
    search({QStringLiteral("GOETHE"), true});
    QCOMPARE(currentKey(), QStringLiteral("goethe1808")); // the key begins so
    pressF3();
    // The annotation matches anywhere; the text is selected in its memo.
    QCOMPARE(currentKey(), QStringLiteral("schiller1800"));
    QCOMPARE(w_->currentPage(), 2);
    QTRY_VERIFY(w_->abstract()->DBMemo1->hasFocus());
    QCOMPARE(w_->abstract()->DBMemo1->textCursor().selectedText(), QStringLiteral("GOETHE"));
    // "Goethe-Rezeption" is no whole "goethe": nothing more, and the answer no ends the search.
    pressF3();
    QCOMPARE(dialogs_->questions.size(), 1);
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_suchtextnichtgefunden)});
    QCOMPARE(currentKey(), QStringLiteral("schiller1800"));
    // A star: values that begin so.
    w_->state().Main.first();
    search({QStringLiteral("bud*"), true});
    QCOMPARE(currentKey(), QStringLiteral("mann1901"));
}

void TestFilterSearch::abstractHitIsSelected() {
    search({QStringLiteral("müller")});
    QCOMPARE(currentKey(), QStringLiteral("keller1855"));
    QCOMPARE(w_->currentPage(), 2);
    activate(); // back from the dialog
    QTRY_VERIFY(w_->abstract()->RichMemo1->hasFocus());
    QCOMPARE(w_->abstract()->RichMemo1->textCursor().selectedText(), QStringLiteral("Müller"));
    QVERIFY(!w_->abstract()->RichMemo1->document()->isModified());
    // The RTF's control words are not its text.
    dialogs_->answers = {true, false};
    search({QStringLiteral("fonttbl")});
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_suchtextnichtgefunden)});
    QCOMPARE(currentKey(), QStringLiteral("keller1855"));
}

void TestFilterSearch::backwards() {
    w_->state().Main.last();
    search({QStringLiteral("faust"), false, true});
    QCOMPARE(currentKey(), QStringLiteral("goethe1808")); // record 1 is examined
    QCOMPARE(w_->search()->SearchStart, 0);
    // Backwards never asks: it stops after record 1.
    w_->state().Main.last();
    search({QStringLiteral("xyz"), false, true});
    QVERIFY(dialogs_->questions.isEmpty());
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_suchtextnichtgefunden)});
    QCOMPARE(currentKey(), QStringLiteral("smith2001"));
}

void TestFilterSearch::fieldsThatAreNotScannedAndTheTimestamp() {
    for (const char* text : {"12,50", "01.05.2019", "book"}) {
        dialogs_->answers = {true, false};
        dialogs_->messages.clear();
        search({QString::fromLatin1(text)});
        QCOMPARE(dialogs_->messages, QStringList{rs(rs_suchtextnichtgefunden)});
    }
    search({QStringLiteral("24.12.2020 18:30")});
    QCOMPARE(currentKey(), QStringLiteral("mann1901"));
    QCOMPARE(w_->currentPage(), 1);
}

void TestFilterSearch::newSearchStartsFresh() {
    search({QStringLiteral("goethe")});
    pressF3();
    QCOMPARE(currentKey(), QStringLiteral("schiller1800"));
    QCOMPARE(w_->search()->SearchStart, 5);
    // The same text confirmed in the dialog again, opened with Ctrl+F: a new search, which looks at the keys first.
    search({QStringLiteral("goethe")}, true);
    QCOMPARE(currentKey(), QStringLiteral("goethe1808"));
    QCOMPARE(w_->search()->SearchStart, 2);
}

void TestFilterSearch::scanStartsOnHiddenOrPastTheEnd() {
    gridMenu("Inventarliste"); // goethe1808 and mann1901
    w_->state().Main.first();
    // No key begins so: the scan would begin on record 2, which is hidden; it begins at record 3.
    search({QStringLiteral("budden")});
    QCOMPARE(currentKey(), QStringLiteral("mann1901"));
    gridMenu("Alles");
    // From the last record the scan begins past the end: the question comes first.
    w_->state().Main.last();
    dialogs_->answers = {true};
    search({QStringLiteral("logik")});
    QCOMPARE(dialogs_->questions.size(), 1);
    QCOMPARE(currentKey(), QStringLiteral("smith2001"));
}

void TestFilterSearch::emptyTable() {
    {
        Detached detached(w_.get());
        while (!w_->state().Main.isEmpty()) {
            w_->state().Main.first();
            w_->state().Main.setBeforeDelete(nullptr);
            w_->state().Main.deleteRecord();
        }
    }
    dialogs_->answers = {true};
    search({QStringLiteral("x")});
    QCOMPARE(dialogs_->questions.size(), 1);
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_suchtextnichtgefunden)});
    search({QStringLiteral("x"), false, true});
    QCOMPARE(dialogs_->questions.size(), 1);
    QCOMPARE(dialogs_->messages.size(), 2);
}

void TestFilterSearch::recordBeingTypedIsPostedByTheRules() {
    w_->records()->NeuerDatenSatzClick();
    QTest::keyClicks(w_->editor()->EditJahr, QStringLiteral("2024"));
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Insert);
    search({QStringLiteral("logik")});
    QCOMPARE(currentKey(), QStringLiteral("smith2001"));
    QCOMPARE(w_->state().Main.recordCount(), 6);
    // The new record was stored with a key and a timestamp.
    bool found = false;
    for (int row = 0; row < w_->state().Main.visibleCount(); ++row) {
        const RecordTable::Bookmark bm = w_->state().Main.visibleBookmark(row);
        if (w_->state().Main.textAt(bm, Fld::Jahr) != QStringLiteral("2024")) continue;
        found = true;
        QVERIFY(!w_->state().Main.textAt(bm, Fld::Kuerzel).isEmpty());
        QVERIFY(!w_->state().Main.isNullAt(bm, Fld::Datum));
    }
    QVERIFY(found);
}

void TestFilterSearch::dialogKeepsItsEntries() {
    search({QStringLiteral("logik")});
    QCOMPARE(w_->search()->SearchText, QStringLiteral("logik"));
    // Cancelled: the search text stays, while the dialog keeps what the user entered.
    search({QStringLiteral("abc"), true, true, 3, false});
    QCOMPARE(w_->search()->SearchText, QStringLiteral("logik"));
    Suchdialog* d = w_->search()->searchDialog();
    QCOMPARE(d->searchText(), QStringLiteral("abc"));
    QVERIFY(d->wholeWords());
    QVERIFY(d->backwards());
    QCOMPARE(d->fieldItem(), 3);
    QCOMPARE(d->Suche_Feldauswahl->count(), 48);
    QCOMPARE(d->Suche_Feldauswahl->itemText(0), QStringLiteral("Volltextsuche"));
    QCOMPARE(d->Suche_Feldauswahl->itemText(3), QStringLiteral("Titel"));
    QCOMPARE(d->windowTitle(), QStringLiteral("Quorix"));
    // Shown again: the text and the boxes as they were, the field choice on its first item.
    bool checked = false;
    QTimer::singleShot(0, d, [&] {
        QTRY_VERIFY(d->isVisible());
        QCOMPARE(d->EditSuche->text(), QStringLiteral("abc"));
        QVERIFY(d->CheckBoxGanzeWoerter->isChecked());
        QVERIFY(d->CheckBoxRueckwaerts->isChecked());
        QCOMPARE(d->Suche_Feldauswahl->currentIndex(), 0);
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("Undzwarhier"))->text(), QStringLiteral("...und zwar hier:"));
        QCOMPARE(d->Hinweis_Weitersuchen->text(), QStringLiteral("(Weitersuchen im Hauptprogramm mit F3)"));
        QTest::keyClick(d, Qt::Key_Escape);
        checked = true;
    });
    w_->search()->SuchBtnClick(true);
    QVERIFY(checked);
    QCOMPARE(w_->search()->SearchText, QStringLiteral("logik"));
    // The dialog stands 20 pixels left of the window's centred place, on the screen.
    QVERIFY(d->geometry().left() >= w_->screen()->availableGeometry().left());
}

void TestFilterSearch::emptySearchText() {
    search({QString()});
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_bittesuchtext)});
    // F3 before any search: the same message.
    pressF3();
    QCOMPARE(dialogs_->messages.size(), 2);
}

QWidget* TestFilterSearch::focusPlace(const QString& place) {
    activate();
    QWidget* w = nullptr;
    if (place == QLatin1String("grid")) {
        w = w_->Tabelle;
    } else if (place == QLatin1String("page tabs")) {
        w = w_->KPageControl->tabBar();
    } else if (place == QLatin1String("filter field choice")) {
        w = w_->filter()->CBFilterfeld;
    } else if (place == QLatin1String("status choice")) {
        w_->showPage(1);
        w = w_->extended()->StatusGroup->tabStop();
    } else if (place == QLatin1String("template list")) {
        w_->showPage(4);
        w = w_->templates()->Reihenfolge;
    }
    if (!w) return nullptr;
    w->setFocus(Qt::TabFocusReason);
    [&] { QTRY_COMPARE(QApplication::focusWidget(), w); }();
    return w;
}

void TestFilterSearch::giveTypes() {
    Detached detached(w_.get());
    const int current = w_->state().Main.recNo();
    for (int i = 1; i <= w_->state().Main.recordCount(); ++i) {
        QVERIFY(w_->state().Main.setRecNo(i));
        w_->state().Main.edit();
        w_->state().Main.setAsString(Fld::Typ, QStringLiteral("book"));
        w_->state().Main.post();
    }
    QVERIFY(w_->state().Main.setRecNo(current));
}

// F3 and Ctrl+F belong to the window: they work wherever the focus is, not only in a record's editors.
void TestFilterSearch::searchKeysWorkAnywhere_data() {
    QTest::addColumn<QString>("place");
    for (const char* place : {"grid", "page tabs", "filter field choice", "status choice", "template list"})
        QTest::newRow(place) << QString::fromLatin1(place);
}

void TestFilterSearch::searchKeysWorkAnywhere() {
    QFETCH(QString, place);
    search({QStringLiteral("goethe")});
    QCOMPARE(currentKey(), QStringLiteral("goethe1808"));
    QWidget* at = focusPlace(place);
    QVERIFY(at);
    QTest::keyClick(at, Qt::Key_F3);
    QCOMPARE(currentKey(), QStringLiteral("schiller1800")); // "GOETHE" in the annotation
    search({QStringLiteral("mann")}, true, focusPlace(place));
    QCOMPARE(currentKey(), QStringLiteral("mann1901"));
    QVERIFY(dialogs_->questions.isEmpty());
}

// After a hit the focus is in the editor that shows it, where the user goes on typing and F3 goes on searching.
void TestFilterSearch::focusAfterAHitIsInItsEditor_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field");
    QTest::newRow("title") << "buddenbrooks"
                           << "mann1901"
                           << "Titel";
    QTest::newRow("author") << "gottfried"
                            << "keller1855"
                            << "Autor";
    QTest::newRow("keywords") << "rezeption"
                              << "smith2001"
                              << "Schlagworte";
    QTest::newRow("key, whose editor opens by its button") << "keller"
                                                           << "keller1855"
                                                           << "BtEditKuerzel";
}

void TestFilterSearch::focusAfterAHitIsInItsEditor() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, field);
    giveTypes();
    search({text}, true, focusPlace(QStringLiteral("grid")));
    QCOMPARE(currentKey(), key);
    // The window is active again once the dialog has gone (the window manager sees to it on a desktop).
    activate();
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == w_.get());
    QWidget* focused = QApplication::focusWidget();
    if (auto* bound = dynamic_cast<DataAware*>(focused))
        QCOMPARE(bound->dataField(), field);
    else
        QCOMPARE(focused->objectName(), field);
    QVERIFY(focused->isVisible());
    // F3 right there goes on: past the last hit the search ends (or asks to start from the top).
    QTest::keyClick(focused, Qt::Key_F3);
    QVERIFY(!dialogs_->questions.isEmpty() || !dialogs_->messages.isEmpty() || currentKey() != key);
}

// The grid highlights the hit, not the row clicked before it; the status line counts it.
void TestFilterSearch::gridHighlightsTheHit() {
    RecordGrid* g = w_->Tabelle;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
    QCOMPARE(currentKey(), QStringLiteral("goethe1808"));
    QCOMPARE(g->selectedRows().count(), 1);
    search({QStringLiteral("buddenbrooks")}, true, g);
    QCOMPARE(currentKey(), QStringLiteral("mann1901"));
    QCOMPARE(g->selectedRows().count(), 1);
    QCOMPARE(g->selectedRows().at(0), w_->state().Main.bookmark());
    QCOMPARE(w_->grid()->SelectionAnchor, 3);
    QCOMPARE(w_->statusLine()->panelText(2), QStringLiteral("1 Datensatz ausgewählt"));
    const QModelIndex hitRow = g->model()->index(2, 0);
    QCOMPARE(hitRow.data(Qt::BackgroundRole).value<QBrush>(), QApplication::palette().brush(QPalette::Highlight));
    QVERIFY(g->model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>() !=
            QApplication::palette().brush(QPalette::Highlight));
}

QTEST_MAIN(TestFilterSearch)
#include "test_filtersearch.moc"
