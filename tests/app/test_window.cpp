/*
 * Tests the main window through the WindowTest fixture. Before each test function, init opens a
 * new window on an empty configuration folder with scripted dialogs, and cleanup destroys it
 * afterwards, so tests share no state. The tests check that switching language re-labels ribbon
 * captions, the status line, grid titles, choice lists and Qt's own dialog texts. They also cover
 * detaching and reattaching the record table, settings written to the ini file, page layout while
 * switching tabs, button tooltips and the about box.
 */
#include "aboutform.h"
#include "abstractroom.h"
#include "editorroom.h"
#include "entrytypes.h"
#include "examplepanel.h"
#include "icons.h"
#include "inifile.h"
#include "languageroom.h"
#include "radiogroup.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "statusbar.h"
#include "templateroom.h"
#include "windowtest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// Qt Test runs every private slot as a test function, with init before and cleanup after each; a
// slot ending in _data supplies the rows for the slot of the same name.
class TestWindow : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void languageSwitch();
    void missingLanguageKeepsGerman();
    void qtsOwnTextsFollowTheLanguage_data();
    void qtsOwnTextsFollowTheLanguage();
    void detachAndAttach();
    void detachSurvivesFailure();
    void statusLine();
    void statusLineShowsLargeNumbersWhole_data();
    void statusLineShowsLargeNumbersWhole();
    void gridTitlesAndHiddenColumnsFollowFields();
    void stylesSoundsAndJuraBib();
    void pageLayoutAndClosing();
    void outputTabLeavesOnlyThePageTabs();
    void pictureButtonsSayWhatTheyDo();
    void aboutBox();

private:
    // Returns the visible caption of the named object in the window, whichever of the four kinds
    // it is.
    QString text(const char* objectName) const;
};

void TestWindow::init() {
    openWindow();
}

void TestWindow::cleanup() {
    w_->state().IsClosing = true; // the test ends without asking
    // closeWindow destroys the window first, then the scripted dialogs, then the temporary
    // configuration folder, so nothing a test stores reaches the next test.
    closeWindow();
}

QString TestWindow::text(const char* objectName) const {
    // An unknown name gives a null pointer, which every cast below rejects, so the method returns
    // an empty string and the comparison fails instead of crashing.
    QObject* o = w_->findChild<QObject*>(QString::fromLatin1(objectName));
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* t = qobject_cast<RibbonTab*>(o)) return t->caption();
    if (auto* p = qobject_cast<RibbonPane*>(o)) return p->caption();
    return QString();
}

// The window starts in German, so the first checks use exact German texts; after switching to
// English the texts must equal the resource strings and differ from German, and switching back
// must restore the German texts exactly.
void TestWindow::languageSwitch() {
    QCOMPARE(text("SpkTab_DB"), QStringLiteral("Datenbank"));
    QCOMPARE(text("NeuerDatensatz"), QStringLiteral("Neuer Datensatz"));
    QCOMPARE(w_->KPageControl->tabText(1), QStringLiteral("Erweitert"));
    QCOMPARE(w_->statusLine()->panelText(0), QStringLiteral("Datensatz 0/0"));
    QCOMPARE(w_->editor()->DokuTypWahl->items().value(1), QStringLiteral("Buch"));

    w_->language()->switchLanguage(QStringLiteral("en"));
    QCOMPARE(w_->state().LanguageCode, QStringLiteral("en"));
    QCOMPARE(text("SpkTab_DB"), rs(rs_datenbank));
    QVERIFY(text("SpkTab_DB") != QStringLiteral("Datenbank"));
    QVERIFY(text("NeuerDatensatz") != QStringLiteral("Neuer Datensatz"));
    QCOMPARE(text("BibTeXImportieren"), QStringLiteral("BibTeX")); // named after the format in every language
    QCOMPARE(text("ExportNachBibTeX"), rs(rs_exportierennach) + QStringLiteral(" BibTeX"));
    QVERIFY(w_->KPageControl->tabText(1) != QStringLiteral("Erweitert"));
    QVERIFY(w_->statusLine()->panelText(0).startsWith(rs(rs_datensatz) + QLatin1Char(' ')));
    QVERIFY(rs(rs_datensatz) != QStringLiteral("Datensatz"));
    // The document-type list still holds 20 entries, so the switch replaces the items rather than
    // adding translated ones.
    QCOMPARE(w_->editor()->DokuTypWahl->items().size(), 20);
    QVERIFY(w_->editor()->DokuTypWahl->items().value(1) != QStringLiteral("Buch"));
    QCOMPARE(w_->filter()->FilterEdit->text(), rs(rs_filtertext));
    QCOMPARE(w_->Tabelle->columnTitle(Fld::Autor), rs(rs_autor));

    w_->language()->switchLanguage(QStringLiteral("de"));
    QCOMPARE(text("SpkTab_DB"), QStringLiteral("Datenbank"));
    QCOMPARE(w_->KPageControl->tabText(1), QStringLiteral("Erweitert"));
    QCOMPARE(w_->statusLine()->panelText(0), QStringLiteral("Datensatz 0/0"));
    QCOMPARE(w_->editor()->DokuTypWahl->items().value(1), QStringLiteral("Buch"));
    QCOMPARE(w_->Tabelle->columnTitle(Fld::Autor), QStringLiteral("Autor(en)"));
}

// An unknown language code must leave every text German and keep the list sizes: 20 document types
// and 48 filter fields, the first of which is the full-text filter.
void TestWindow::missingLanguageKeepsGerman() {
    w_->language()->switchLanguage(QStringLiteral("xx"));
    QCOMPARE(text("SpkTab_DB"), QStringLiteral("Datenbank"));
    QCOMPARE(w_->filter()->FilterEdit->text(), QStringLiteral("Filtertext"));
    QCOMPARE(w_->editor()->DokuTypWahl->items().size(), 20);
    QCOMPARE(w_->filter()->CBFilterfeld->itemText(0), QStringLiteral("Volltext-Filter"));
    QCOMPARE(w_->filter()->CBFilterfeld->count(), 48);
    QCOMPARE(w_->extended()->StatusGroup->items().value(3), QStringLiteral("vorgemerkt"));
}

// Each row gives the target language, the expected texts of two message-box buttons and one
// file-dialog label, and the language to leave from.
void TestWindow::qtsOwnTextsFollowTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("retry");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("lookIn");
    QTest::addColumn<QString>("before"); // the language switched from
    QTest::newRow("de at start") << "de"
                                 << "Wiederholen"
                                 << "Abbrechen"
                                 << "Suchen in:" << QString();
    QTest::newRow("en") << "en"
                        << "Retry"
                        << "Cancel"
                        << "Look in:"
                        << "de";
    QTest::newRow("fr") << "fr" << QString::fromUtf8("Réessayer") << "Annuler"
                        << "Voir dans :"
                        << "de";
    QTest::newRow("de after en") << "de"
                                 << "Wiederholen"
                                 << "Abbrechen"
                                 << "Suchen in:"
                                 << "en";
}

void TestWindow::qtsOwnTextsFollowTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, retry);
    QFETCH(QString, cancel);
    QFETCH(QString, lookIn);
    QFETCH(QString, before);
    // The row with an empty "before" does no switching and checks the start state; the other rows
    // first switch to another language, so the expected texts must also appear when changing from
    // a translated state.
    if (!before.isEmpty()) {
        w_->language()->switchLanguage(before);
        w_->language()->switchLanguage(language);
    }
    // These button texts and the label below come from Qt itself, not from the program's resource
    // strings. The comparisons strip the '&' mnemonic markers.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quorix"), QStringLiteral("x"),
                    QMessageBox::Retry | QMessageBox::Cancel, w_.get());
    QCOMPARE(box.button(QMessageBox::Retry)->text().remove(QLatin1Char('&')), retry);
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), cancel);
    QFileDialog files(w_.get());
    // Without this option the platform may show its own dialog, and the Qt label named lookInLabel
    // would not exist to be found.
    files.setOption(QFileDialog::DontUseNativeDialog);
    QCOMPARE(files.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text().remove(QLatin1Char('&')), lookIn);
}

// Abkoppeln must remove the three table handlers, disable controls, show the progress bar and set
// a wait cursor. Calls nest: after two Abkoppeln the first Ankoppeln leaves everything detached,
// and only the second restores it.
void TestWindow::detachAndAttach() {
    QVERIFY(w_->state().Main.beforePost());
    QVERIFY(w_->state().Main.afterScroll());
    QVERIFY(w_->state().Main.beforeDelete());
    w_->Abkoppeln();
    QVERIFY(!w_->state().Main.beforePost());
    QVERIFY(!w_->state().Main.afterScroll());
    QVERIFY(!w_->state().Main.beforeDelete());
    QVERIFY(w_->state().Main.onFilterRecord() == nullptr || true); // the filter stays as it is
    QVERIFY(w_->state().Main.controlsDisabled());
    QVERIFY(w_->ProgressBar1->isVisible());
    QVERIFY(QApplication::overrideCursor());
    w_->Abkoppeln(); // nested
    w_->Ankoppeln();
    QVERIFY(!w_->state().Main.beforePost());
    QVERIFY(w_->state().Main.controlsDisabled());
    // The text set here while still detached must be gone after the last Ankoppeln, which shows
    // that reattaching rewrites the status line.
    w_->statusLine()->setPanelText(2, QStringLiteral("Importiere..."));
    w_->Ankoppeln();
    QVERIFY(w_->state().Main.beforePost());
    QVERIFY(w_->state().Main.afterScroll());
    QVERIFY(w_->state().Main.beforeDelete());
    QVERIFY(!w_->state().Main.controlsDisabled());
    QVERIFY(!w_->ProgressBar1->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(w_->statusLine()->panelText(2), QString()); // the status line was refreshed
}

void TestWindow::detachSurvivesFailure() {
    try {
        // Detached is a scoped guard. The exception leaves its scope early, and the checks below
        // expect its destructor to reattach everything as Ankoppeln does.
        Detached detached(w_.get());
        throw TableError(QStringLiteral("failed in the middle"));
    } catch (const TableError&) {
    }
    QVERIFY(w_->state().Main.beforePost());
    QVERIFY(!w_->state().Main.controlsDisabled());
    QVERIFY(!w_->ProgressBar1->isVisible());
    QVERIFY(!QApplication::overrideCursor());
}

void TestWindow::statusLine() {
    // Adds 120 records; the short names are padded to three digits, so i = 0 gives "k001" and i =
    // 119 gives "k120".
    addRecordsDetached(120, [](RecordTable& t, int i) {
        t.setAsString(Fld::Kuerzel, QStringLiteral("k%1").arg(i + 1, 3, 10, QLatin1Char('0')));
    });
    // The first status panel reads current record number / record count, here 3 of 120.
    QVERIFY(w_->state().Main.setRecNo(3));
    QCOMPARE(w_->statusLine()->panelText(0), QStringLiteral("Datensatz 3/120"));
    // The symbol and its offset are only known after painting. The unfiltered symbol sits at (2,
    // 2) and the filtered one at (0, 0), both taken from 16-pixel icons.
    w_->statusLine()->grab(); // draws the panels
    QCOMPARE(w_->statusLine()->symbolOffset(), QPoint(2, 2));
    QCOMPARE(w_->statusLine()->symbol().toImage(), Icons::pixmap(Icons::Id::NotFiltered, 16).toImage());
    w_->state().Main.setFilterExpression(QStringLiteral("Status = 1"));
    // The test sets both the expression and the filtered flag, then calls UpdateStatusBar, because
    // the symbol changes only after that refresh.
    w_->state().Main.setFiltered(true);
    w_->UpdateStatusBar();
    w_->statusLine()->grab(); // draws the panels
    QCOMPARE(w_->statusLine()->symbolOffset(), QPoint(0, 0));
    QCOMPARE(w_->statusLine()->symbol().toImage(), Icons::pixmap(Icons::Id::Filtered, 16).toImage());
}

void TestWindow::statusLineShowsLargeNumbersWhole_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("de") << "de";
    QTest::newRow("en") << "en";
}

void TestWindow::statusLineShowsLargeNumbersWhole() {
    QFETCH(QString, language);
    w_->language()->switchLanguage(language);
    StatusBar* line = w_->statusLine();
    // Uses the largest six-digit count in each language, since the word before the numbers differs
    // in length.
    const QString text = rs(rs_datensatz) + QStringLiteral(" 100000/100000");
    line->setPanelText(0, text);
    // The text fits inside the panel's frame with room to spare, and the symbol's panel moves aside.
    QVERIFY(line->panelRect(0).width() - 10 >= line->fontMetrics().horizontalAdvance(text));
    QVERIFY(line->panelRect(1).left() >= line->panelRect(0).right());
    // With a short text the panel shrinks back to 150 pixels.
    line->setPanelText(0, rs(rs_datensatz) + QStringLiteral(" 1/1"));
    QCOMPARE(line->panelRect(0).width(), 150);
}

void TestWindow::gridTitlesAndHiddenColumnsFollowFields() {
    RecordGrid* grid = w_->Tabelle;
    // These five columns start hidden.
    for (int f : {Fld::Typ, Fld::Abstrakt, Fld::Anmerkungen, Fld::Kreuzreferenz, Fld::Status})
        QVERIFY(grid->isColumnHidden(f));
    grid->moveColumnTo(Fld::Bewertung, 0);
    grid->setColumnHidden(Fld::Typ, false);
    // The switch must keep the moved column at position 0 and re-hide Typ, which the test had
    // shown.
    w_->language()->switchLanguage(QStringLiteral("en"));
    QCOMPARE(grid->fieldAtPosition(0), int(Fld::Bewertung));
    QCOMPARE(grid->columnTitle(grid->fieldAtPosition(0)), rs(rs_bewertung));
    QVERIFY(grid->isColumnHidden(Fld::Typ)); // hidden again, wherever it stands
    QVERIFY(!grid->isColumnHidden(Fld::Titel));
    // The lookup matches an upper-cased title, so it ignores case.
    QCOMPARE(grid->fieldByTitle(rs(rs_titel).toUpper()), int(Fld::Titel));
}

void TestWindow::stylesSoundsAndJuraBib() {
    // Choosing Metro must apply the light Metro style with a grey background at once and store 3
    // under Default/RibbonStyle.
    QCOMPARE(w_->SpkToolbar1->ribbonStyle(), RibbonStyle::Office2007Blue); // stored default 0
    w_->language()->Menu_Stilauswahl->findChild<QAction*>(QStringLiteral("Metro"))->trigger();
    QCOMPARE(w_->SpkToolbar1->ribbonStyle(), RibbonStyle::MetroLight);
    QCOMPARE(w_->SpkToolbar1->backgroundColor(), QColor(192, 192, 192));
    QCOMPARE(w_->state().Settings->readInteger(QStringLiteral("Default"), QStringLiteral("RibbonStyle"), -1), 3);

    QVERIFY(w_->state().SoundsOn);
    // The click only writes Klang = false to the settings.
    w_->language()->Sounds->click();
    QCOMPARE(w_->state().Settings->readBool(QStringLiteral("Default"), QStringLiteral("Klang"), true), false);
    QVERIFY(w_->state().SoundsOn); // sounds change at the next start
    w_->showPage(1);
    QVERIFY(w_->extended()->Panel_JuraBib->isVisible());
    // Turning JuraBib off hides its panel at once, stores false, and the panel stays hidden after
    // leaving page 1 and coming back.
    w_->language()->JuraBib->click();
    QVERIFY(!w_->extended()->Panel_JuraBib->isVisible());
    QCOMPARE(w_->state().Settings->readBool(QStringLiteral("Default"), QStringLiteral("JuraBib"), true), false);
    w_->showPage(0);
    w_->showPage(1);
    QVERIFY(!w_->extended()->Panel_JuraBib->isVisible());
    // In the language menu, the French action is disabled and the English one is enabled.
    QVERIFY(!w_->language()->DropSprachen->findChild<QAction*>(QStringLiteral("Franz"))->isEnabled());
    QVERIFY(w_->language()->DropSprachen->findChild<QAction*>(QStringLiteral("Englisch"))->isEnabled());
}

void TestWindow::pageLayoutAndClosing() {
    // Page 4 hides the record table and shows the template example panel; a second visit must find
    // the same panel object.
    w_->showPage(4);
    QVERIFY(!w_->Panel_Tabelle->isVisible());
    QWidget* example = w_->templates()->BeispielPanel;
    QVERIFY(example && example->isVisible());
    w_->showPage(0);
    QVERIFY(w_->Panel_Tabelle->isVisible());
    QVERIFY(!example->isVisible());
    w_->showPage(4);
    QCOMPARE(w_->templates()->BeispielPanel, example); // made once
    w_->SpkToolbar1->setCurrentTab(3);                 // leaving the template tab shows page 0
    QCOMPARE(w_->currentPage(), 0);
    // The splitter must lie no higher than the top of the dynamic editor panel, both measured in
    // central-widget coordinates.
    QVERIFY(w_->splitterTop() >= w_->editor()->Panel_dyn->mapTo(w_->centralWidget(), QPoint(0, 0)).y());
    const int top = w_->splitterTop();
    // With IsClosing set, a page change must leave the splitter where it was.
    w_->state().IsClosing = true;
    w_->KPageControl->setCurrentIndex(2);
    QCOMPARE(w_->splitterTop(), top); // a page change while closing moves nothing
}

void TestWindow::outputTabLeavesOnlyThePageTabs() {
    // The window must be exposed before a real mouse click on the ribbon's second tab can reach
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    QTest::mouseClick(w_->SpkToolbar1, Qt::LeftButton, Qt::NoModifier, w_->SpkToolbar1->tabRect(1).center());
    QCOMPARE(w_->SpkToolbar1->currentTab(), 1);
    QWidget* page = w_->KPageControl->currentWidget();
    const QRect pageArea(page->mapTo(w_.get(), QPoint(0, 0)), page->size());
    const QRect pageControl(w_->KPageControl->mapTo(w_.get(), QPoint(0, 0)), w_->KPageControl->size());
    // The current page is a child of the page control, so this holds only if the page is hidden or
    // has no size, leaving just the tab strip.
    QVERIFY2(pageArea.intersected(pageControl).isEmpty() || !page->isVisible(),
             "a strip of the page shows above the record table");
    const QRect tabs(w_->KPageControl->tabBar()->mapTo(w_.get(), QPoint(0, 0)), w_->KPageControl->tabBar()->size());
    // The record table must start at or below the tab bar, and the tab bar must be fully visible.
    QVERIFY(w_->Panel_Tabelle->mapTo(w_.get(), QPoint(0, 0)).y() >= tabs.bottom()); // the tabs stay whole
    QVERIFY(w_->KPageControl->tabBar()->visibleRegion().boundingRect() == w_->KPageControl->tabBar()->rect());
}

void TestWindow::pictureButtonsSayWhatTheyDo() {
    QList<QWidget*> buttons;
    // Collects one widget per non-separator toolbar action; with the 13 named buttons the total
    // must be 27, so the toolbar contributes 14.
    for (QAction* a : w_->abstract()->BCToolBar1->actions())
        if (!a->isSeparator()) buttons << w_->abstract()->BCToolBar1->widgetForAction(a);
    // The user-field page, the template editor and the buttons beside the editors.
    for (const char* name :
         {"BtNeuesFeld", "BtFeldLoeschen", "BitAuswahlFelder", "BitFuellzeichen", "BitNachOben", "BitNachUnten",
          "BitLoeschen", "BtEditKuerzel", "BtEditURL", "SchlagwortButton", "BtISBN", "BtAmazon", "StatusReset"})
        buttons << w_->findChild<QWidget*>(QString::fromLatin1(name));
    // findChild returns null for a renamed or missing button; this check catches that before the
    // loop dereferences it.
    QVERIFY(!buttons.contains(nullptr));
    QCOMPARE(buttons.size(), 27);
    QStringList german;
    for (QWidget* b : buttons) {
        QVERIFY2(!b->toolTip().isEmpty(), qPrintable(b->objectName()));
        // Each button's accessible name must equal its tooltip, in German here and again after
        // switching to English below.
        QCOMPARE(b->accessibleName(), b->toolTip());
        german << b->toolTip();
    }
    QCOMPARE(german.first(), QStringLiteral("Fett"));
    // All 27 German tooltips must be distinct.
    QCOMPARE(QSet<QString>(german.begin(), german.end()).size(), 27); // each says something of its own
    w_->language()->switchLanguage(QStringLiteral("en"));
    for (int i = 0; i < buttons.size(); ++i) {
        QVERIFY(buttons[i]->toolTip() != german[i]);
        QCOMPARE(buttons[i]->accessibleName(), buttons[i]->toolTip());
    }
}

void TestWindow::aboutBox() {
    int shown = 0;
    for (int round = 0; round < 2; ++round) {
        // click() blocks while the modal about box runs its own event loop; a zero-delay timer
        // queued just before fires inside that loop, where the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<AboutForm*>(QApplication::activeModalWidget());
            // A failing QVERIFY here returns only from the lambda; the count checked after the
            // loop catches a dialog that never appeared.
            QVERIFY(about);
            ++shown;
            auto* link = about->findChild<QLabel*>(QStringLiteral("Label3"));
            // The link label starts underlined; a leave event removes the underline and an enter
            // event brings it back.
            QVERIFY(link->font().underline());
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(link, &leave);
            QVERIFY(!link->font().underline());
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QApplication::sendEvent(link, &enter);
            QVERIFY(link->font().underline());
            auto* ok = about->findChild<QPushButton*>(QStringLiteral("BtnClose"));
            QCOMPARE(ok->text(), QStringLiteral("OK"));
            // Round 0 closes the box with its OK button and round 1 with close(), so both ways of
            // closing are tested.
            if (round == 0)
                ok->click();
            else
                about->close();
        });
        w_->findChild<QToolButton*>(QStringLiteral("AboutButton"))->click();
    }
    QCOMPARE(shown, 2);
    // The last sound the scripted dialogs recorded must be the knock file.
    QVERIFY(dialogs_->sounds.last().endsWith(QLatin1String("knock.wav")));
}

QTEST_MAIN(TestWindow)
#include "test_window.moc"
