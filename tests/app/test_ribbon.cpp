/*
 * Qt Test suite that builds the program's real ribbon through BuildRibbonContent and
 * ApplyRibbonCaptions and then checks it only from outside, through object names, signals, mouse
 * and key events, grabbed images and the accessibility interface. Most tests start from a fresh
 * Demo, so each sees a newly built ribbon with tab 0 current and German captions. The tests that
 * need nothing but one tab and pane build a bare Ribbon instead. Tests that click, open menus or
 * read screen positions show the ribbon first. Rows from each _data slot run the test of the same
 * name once per row.
 */
#include "icons.h"
#include "ribbon.h"
#include "ribbonbutton.h"
#include "ribboncontent.h"

#include <QAccessible>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// The program's real ribbon content with its German captions, built by the code the main window uses.
struct Demo {
    // Declared before the menus, so as a member it is destroyed after all three of them.
    Ribbon ribbon;
    // Each menu gets one action in the constructor, so the tests that open a menu have a first
    // item to choose.
    QMenu filterMenu;
    QMenu styleMenu;
    QMenu languageMenu;

    // The steps run in a fixed order: menus filled, content built, captions applied and checked,
    // then a fixed size of 834 by RibbonMetrics::height that the layout and image tests rely on.
    // Because caption() uses QVERIFY macros, a failure there returns only from caption(), but
    // QTest still marks the running test as failed.
    Demo() {
        ribbon.setObjectName(QStringLiteral("SpkToolbar1"));
        filterMenu.addAction(QStringLiteral("A"));
        styleMenu.addAction(QStringLiteral("Dunkel"));
        // The language entry has an icon and an empty text.
        languageMenu.addAction(Icons::get(Icons::Id::FlagGermany), QString());
        build();
        caption();
        ribbon.resize(834, RibbonMetrics::height);
    }

    // BuildRibbonContent receives the menus in the order filter, language, style, which differs
    // from the declaration order. Both check boxes are dereferenced straight from findChild, so
    // the build must create objects with exactly these names.
    void build() {
        BuildRibbonContent(ribbon, {&filterMenu, &languageMenu, &styleMenu});
        ribbon.findChild<QCheckBox*>(QStringLiteral("Sounds"))->setChecked(true);
        ribbon.findChild<QCheckBox*>(QStringLiteral("JuraBib"))->setChecked(true);
    }

    // Puts the German captions on, as a language switch does after the ribbon was built, and checks them.
    void caption() {
        // Maps object names to the caption each must carry after ApplyRibbonCaptions. A blank
        // after a hyphen, as in "Tabellen- kalkulation", marks where the caption may break into
        // two lines (see captionLines_data).
        const QList<QPair<const char*, QString>> captions = {
            {"SpkTab_DB", u"Datenbank"_qs},
            {"SpkPane_Nav", u"Navigation"_qs},
            {"NeuerDatensatz", u"Neuer Datensatz"_qs},
            {"DatensatzLoeschen", u"Datensatz löschen"_qs},
            {"VorigerDatensatz", u"Voriger Datensatz"_qs},
            {"NaechsterDatensatz", u"Nächster Datensatz"_qs},
            {"SuchBtn", u"Suchen"_qs},
            {"SpkPane_Op", u"Operationen"_qs},
            {"Duplikate_Entfernen", u"Duplikate entfernen"_qs},
            {"Alles_loeschen", u"Alles löschen"_qs},
            {"WerteErmitteln", u"Werte"_qs},
            {"SpkPane_Importieren", u"Importieren"_qs},
            {"BibTeXImportieren", u"BibTeX"_qs},
            {"SpreadsheetImportieren", u"Tabellen- kalkulation"_qs},
            {"SpkTab_Datenausgabe", u"Datenausgabe"_qs},
            {"SpkPane_Exp", u"Exportieren nach"_qs},
            {"ExportNachBibTeX", u"Exportieren nach BibTeX"_qs},
            {"WordXML", u"Word-XML"_qs},
            {"SpreadsheetEx", u"Tabellen- kalkulation"_qs},
            {"HTMLEx", u"HTML"_qs},
            {"Libre_Open", u"LibreOffice / OpenOffice"_qs},
            {"LyXEx", u"LyX"_qs},
            {"SpkPane_Tab", u"Tabelle"_qs},
            {"BtSpaltenauswahl", u"Spalten- auswahl"_qs},
            {"BtPDF", u"PDF"_qs},
            {"Tab_Spreadsheet", u"Tabellen- kalkulation"_qs},
            {"Listenauswahl", u"Filter"_qs},
            {"BtRanking", u"Ranking"_qs},
            {"BtZuruecksetzen", u"Zurücksetzen"_qs},
            {"SpkTab_Formatvorlage", u"Formatvorlage"_qs},
            {"SpkPane_KonfigLaden", u"Konfiguration laden"_qs},
            {"SpkLaden", u"Vorlage laden"_qs},
            {"SpkRadioButton_LadenA", u"A"_qs},
            {"SpkRadioButton_LadenB", u"B"_qs},
            {"SpkRadioButton_LadenC", u"C"_qs},
            {"PresetLaden", u"Preset"_qs},
            {"SpkPane_KonfigSichern", u"Konfiguration sichern"_qs},
            {"VorlageSichern", u"Vorlage sichern"_qs},
            {"SpkRadioButton_SichernA", u"A"_qs},
            {"SpkRadioButton_SichernB", u"B"_qs},
            {"SpkRadioButton_SichernC", u"C"_qs},
            {"SpkPane_Formatvorlage", u"Formatvorlage erstellen"_qs},
            {"WordStyleSheet", u"Word-Stylesheet"_qs},
            {"SpkTab_Opt", u"Optionen"_qs},
            {"SpkPane_Sprach", u"Sprache"_qs},
            {"SprachenauswahlButton", u"Sprache"_qs},
            {"SpkPane_BibTeX", u"BibTeX"_qs},
            {"BtnPreamble", u"Präambel"_qs},
            {"BtStrings", u"BibTeX-Strings"_qs},
            {"SpkPane_Config", u"Einstellungen"_qs},
            {"Sounds", u"Klänge"_qs},
            {"SpkStil", u"Stil"_qs},
            {"JuraBib", u"JuraBib"_qs},
            {"BtKategorien", u"Kategorien"_qs},
            {"SpkPane_Sicherung", u"Sicherung"_qs},
            {"AllesSichern", u"Alles sichern"_qs},
            {"RestoreAll", u"Alles wiederherstellen"_qs},
            {"ResetQuorix", u"Quorix zurücksetzen"_qs},
            {"SpkTab_Hlp", u"Hilfe"_qs},
            {"SpkPane_Hlp", u"Hilfe"_qs},
            {"BtHilfe", u"Hilfe"_qs},
            {"AboutButton", u"Über Quorix"_qs},
        };
        // Captions are applied after the build, in the same way a language switch applies them to
        // content that already exists.
        ApplyRibbonCaptions(ribbon);
        for (const auto& [name, text] : captions) {
            // findChild<QObject*> matches by name whatever the type is, so the type tests below
            // choose how to read the caption.
            QObject* o = ribbon.findChild<QObject*>(QLatin1String(name));
            QVERIFY2(o, name);
            // Tabs and panes are tried first. Anything else is read as a QAbstractButton, which
            // covers the tool buttons, check boxes and radio buttons in the table.
            if (auto* t = qobject_cast<RibbonTab*>(o))
                QCOMPARE(t->caption(), text);
            else if (auto* pane = qobject_cast<RibbonPane*>(o))
                QCOMPARE(pane->caption(), text);
            else
                QCOMPARE(qobject_cast<QAbstractButton*>(o)->text(), text);
        }
    }

    // Collects every tab, pane and button caption. Buttons are prefixed with their object name, so
    // a changed text on any single button shows up as a difference. The list follows findChildren
    // order, which stays the same between two calls on an unchanged tree, so two results can be
    // compared directly.
    QStringList captions() const {
        QStringList all;
        for (RibbonTab* t : ribbon.findChildren<RibbonTab*>())
            all << t->caption();
        for (RibbonPane* p : ribbon.findChildren<RibbonPane*>())
            all << p->caption();
        for (QAbstractButton* b : ribbon.findChildren<QAbstractButton*>())
            all << b->objectName() + QLatin1Char('=') + b->text();
        return all;
    }
};

// Keeps w's size and maps only its origin into ancestor's coordinates. For example, a pane at (10,
// 0) inside a tab page at (0, 24) yields a rectangle starting at (10, 24). The ancestor must
// really be an ancestor of w.
QRect geometryIn(const QWidget* w, const QWidget* ancestor) {
    return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size());
}

} // namespace

// Each private slot is one test case, and a slot ending in _data supplies the rows for the slot of
// the same name.
class TestRibbon : public QObject {
    Q_OBJECT
private slots:
    void itemsAreFoundByName();
    void programSwitchAsksFirst();
    void vetoKeepsTheTab();
    void tabClickedOnlyForUserClicks();
    void vetoedClickIsNoTabClick();
    void largeButtonClicks();
    void inertButtonPartDoesNothing();
    void dropDownOpensOnAnyClick();
    void menuButtonsLookPlainAfterTheirMenuCloses_data();
    void menuButtonsLookPlainAfterTheirMenuCloses();
    void radioColumnsAreExclusiveOnTheirOwn();
    void captionLines_data();
    void captionLines();
    void stylesKeepCaptions_data();
    void stylesKeepCaptions();
    void styleBackgroundColours_data();
    void styleBackgroundColours();
    void contentFitsTheWindowWidth_data();
    void contentFitsTheWindowWidth();
    void disabledItemsLookDisabled();
    void iconsAreDrawnAndDistinct();
    void tabsOnTheAccessibilityBus();
};

// Checks that the names given in the build reach findChild with the right widget types. It also
// checks that there are five tabs, that the options tab sits at index 3 and that the first tab is
// current after the build.
void TestRibbon::itemsAreFoundByName() {
    Demo d;
    QVERIFY(d.ribbon.findChild<RibbonTab*>(QStringLiteral("SpkTab_Opt")));
    QVERIFY(d.ribbon.findChild<RibbonPane*>(QStringLiteral("SpkPane_Sicherung")));
    QVERIFY(d.ribbon.findChild<QToolButton*>(QStringLiteral("NeuerDatensatz")));
    QVERIFY(d.ribbon.findChild<QToolButton*>(QStringLiteral("Listenauswahl")));
    QVERIFY(d.ribbon.findChild<QCheckBox*>(QStringLiteral("Sounds")));
    QVERIFY(d.ribbon.findChild<QRadioButton*>(QStringLiteral("SpkRadioButton_SichernC")));
    QCOMPARE(d.ribbon.count(), 5);
    QCOMPARE(d.ribbon.tab(3)->objectName(), QStringLiteral("SpkTab_Opt"));
    QCOMPARE(d.ribbon.currentTab(), 0);
}

// Checks that tabChanging is emitted before the switch, with currentTab still the old index and
// *allowed preset to true, and that currentTabChanged follows. The order list records 1 and then 2
// to prove that sequence.
void TestRibbon::programSwitchAsksFirst() {
    Demo d;
    QList<int> order;
    connect(&d.ribbon, &Ribbon::tabChanging, this, [&](int oldIndex, int newIndex, bool* allowed) {
        QCOMPARE(oldIndex, 0);
        QCOMPARE(newIndex, 2);
        QVERIFY(*allowed);
        QCOMPARE(d.ribbon.currentTab(), 0);
        order << 1;
    });
    connect(&d.ribbon, &Ribbon::currentTabChanged, this, [&](int index) {
        QCOMPARE(index, 2);
        order << 2;
    });
    d.ribbon.setCurrentTab(2);
    QCOMPARE(d.ribbon.currentTab(), 2);
    QCOMPARE(order, QList<int>({1, 2}));
    // Only the current tab's page is visible within the ribbon.
    QVERIFY(d.ribbon.tab(2)->isVisibleTo(&d.ribbon));
    QVERIFY(!d.ribbon.tab(0)->isVisibleTo(&d.ribbon));

    // Setting the current tab again is no switch.
    d.ribbon.setCurrentTab(2);
    // No signal at all is emitted for the repeated call, so the list still holds the two earlier
    // entries.
    QCOMPARE(order.size(), 2);
}

void TestRibbon::vetoKeepsTheTab() {
    Demo d;
    // The switch to tab 1 happens before the vetoing handler is connected, so only the later
    // request for tab 3 is refused.
    d.ribbon.setCurrentTab(1);
    connect(&d.ribbon, &Ribbon::tabChanging, this, [](int, int, bool* allowed) { *allowed = false; });
    QSignalSpy changed(&d.ribbon, &Ribbon::currentTabChanged);
    d.ribbon.setCurrentTab(3);
    QCOMPARE(d.ribbon.currentTab(), 1);
    QCOMPARE(changed.count(), 0);
    QVERIFY(d.ribbon.tab(1)->isVisibleTo(&d.ribbon));
    QVERIFY(!d.ribbon.tab(3)->isVisibleTo(&d.ribbon));
}

// A programmatic switch emits tabChanging but never tabClicked, while a mouse click on a header
// emits both. The click at the centre of tabRect(1) yields tabChanging(4, 1) followed by
// tabClicked(1).
void TestRibbon::tabClickedOnlyForUserClicks() {
    Demo d;
    d.ribbon.show();
    QSignalSpy clicked(&d.ribbon, &Ribbon::tabClicked);
    QSignalSpy changing(&d.ribbon, &Ribbon::tabChanging);
    d.ribbon.setCurrentTab(4);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(changing.count(), 1);

    QTest::mouseClick(&d.ribbon, Qt::LeftButton, {}, d.ribbon.tabRect(1).center());
    QCOMPARE(d.ribbon.currentTab(), 1);
    QCOMPARE(changing.count(), 2);
    QCOMPARE(changing.last().at(0).toInt(), 4);
    QCOMPARE(changing.last().at(1).toInt(), 1);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.last().at(0).toInt(), 1);

    // A click on the current tab is still a click, but no switch.
    QTest::mouseClick(&d.ribbon, Qt::LeftButton, {}, d.ribbon.tabRect(1).center());
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(changing.count(), 2);

    // A click beside the headers changes nothing.
    QTest::mouseClick(&d.ribbon, Qt::LeftButton, {}, QPoint(d.ribbon.width() - 5, 5));
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(d.ribbon.currentTab(), 1);
}

// When the handler refuses the switch, the click yields no tabClicked and tab 0 stays current.
// This differs from a click on the current tab, which still counts as a click.
void TestRibbon::vetoedClickIsNoTabClick() {
    Demo d;
    d.ribbon.show();
    connect(&d.ribbon, &Ribbon::tabChanging, this, [](int, int, bool* allowed) { *allowed = false; });
    QSignalSpy clicked(&d.ribbon, &Ribbon::tabClicked);
    QTest::mouseClick(&d.ribbon, Qt::LeftButton, {}, d.ribbon.tabRect(2).center());
    QCOMPARE(d.ribbon.currentTab(), 0);
    QCOMPARE(clicked.count(), 0);
}

// The large button is hit at y = 10, in its upper part. The small button is clicked at its centre,
// which is QTest's default point.
void TestRibbon::largeButtonClicks() {
    Demo d;
    d.ribbon.show();
    auto* button = d.ribbon.findChild<QToolButton*>(QStringLiteral("NeuerDatensatz"));
    QSignalSpy clicked(button, &QToolButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, 10));
    QCOMPARE(clicked.count(), 1);
    auto* small = d.ribbon.findChild<QToolButton*>(QStringLiteral("Alles_loeschen"));
    QSignalSpy smallClicked(small, &QToolButton::clicked);
    QTest::mouseClick(small, Qt::LeftButton);
    QCOMPARE(smallClicked.count(), 1);
}

// The filter button on tab 1 is split into parts. A click at y = 12 in the upper part emits
// nothing and opens nothing. A click on arrowPartRect opens filterMenu, again without emitting
// clicked. The menu is hidden at the end so it does not stay open after the test.
void TestRibbon::inertButtonPartDoesNothing() {
    Demo d;
    d.ribbon.setCurrentTab(1);
    d.ribbon.show();
    auto* button = d.ribbon.findChild<RibbonButton*>(QStringLiteral("Listenauswahl"));
    QVERIFY(button);
    QSignalSpy clicked(button, &QToolButton::clicked);
    QSignalSpy shown(&d.filterMenu, &QMenu::aboutToShow);

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, 12));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(shown.count(), 0);
    QVERIFY(!d.filterMenu.isVisible());

    QTest::mouseClick(button, Qt::LeftButton, {}, button->arrowPartRect().center());
    QCOMPARE(shown.count(), 1);
    QVERIFY(d.filterMenu.isVisible());
    QCOMPARE(clicked.count(), 0);
    d.filterMenu.hide();
}

// The language button opens its menu from a click on any part of it. Once the button is disabled,
// the same click leaves the aboutToShow count at 1.
void TestRibbon::dropDownOpensOnAnyClick() {
    Demo d;
    d.ribbon.setCurrentTab(3);
    d.ribbon.show();
    auto* button = d.ribbon.findChild<QToolButton*>(QStringLiteral("SprachenauswahlButton"));
    QSignalSpy shown(&d.languageMenu, &QMenu::aboutToShow);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, 12));
    QCOMPARE(shown.count(), 1);
    QVERIFY(d.languageMenu.isVisible());
    d.languageMenu.hide();

    // A disabled button opens nothing.
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, 12));
    QCOMPARE(shown.count(), 1);
}

// Covers two kinds of menu button, each closed in two ways.
void TestRibbon::menuButtonsLookPlainAfterTheirMenuCloses_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("choose"); // an item is chosen; else the menu is closed with Escape
    QTest::newRow("drop-down, item chosen") << "SprachenauswahlButton" << true;
    QTest::newRow("drop-down, Escape") << "SprachenauswahlButton" << false;
    QTest::newRow("split button, item chosen") << "SpkStil" << true;
    QTest::newRow("split button, Escape") << "SpkStil" << false;
}

// Grabs the button with the pointer held away from it, opens its menu through the arrow part,
// closes the menu and moves the pointer away again. The button must then paint exactly as it did
// in the first grab, so no pressed or hover look may remain.
void TestRibbon::menuButtonsLookPlainAfterTheirMenuCloses() {
    QFETCH(QString, button);
    QFETCH(bool, choose);
    Demo d;
    d.ribbon.setCurrentTab(3);
    d.ribbon.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.ribbon));
    auto* b = d.ribbon.findChild<RibbonButton*>(button);
    QMenu* menu = b->dropDownMenu();
    // Puts the pointer in the ribbon's lower right corner, away from the button, before the
    // reference image is taken.
    QCursor::setPos(d.ribbon.mapToGlobal(QPoint(d.ribbon.width() - 5, d.ribbon.height() - 5)));
    const QImage plain = b->grab().toImage();
    // The user points at the button and clicks its menu part.
    const QPoint at = b->arrowPartRect().center();
    QCursor::setPos(b->mapToGlobal(at));
    QTest::mouseMove(b, at);
    QTest::mouseClick(b, Qt::LeftButton, {}, at);
    QVERIFY(menu->isVisible());
    // Under X11 the button still counts as under the pointer while its menu is open, and no leave follows when the
    // pointer goes elsewhere during the menu's grab.
    b->setAttribute(Qt::WA_UnderMouse, true);
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    if (choose) {
        const QPoint item = menu->actionGeometry(menu->actions().first()).center();
        QCursor::setPos(menu->mapToGlobal(item)); // the pointer leaves the button for the menu
        QTest::mouseClick(menu, Qt::LeftButton, {}, item);
    } else {
        QCursor::setPos(d.ribbon.mapToGlobal(QPoint(d.ribbon.width() - 5, d.ribbon.height() - 5)));
        QTest::keyClick(menu, Qt::Key_Escape);
    }
    // QTRY_VERIFY keeps processing events until the menu is hidden or its timeout runs out.
    QTRY_VERIFY(!menu->isVisible());
    QCursor::setPos(d.ribbon.mapToGlobal(QPoint(d.ribbon.width() - 5, d.ribbon.height() - 5)));
    // The short wait lets pending repaint and hover events run before the final grab.
    QTest::qWait(20);
    QCOMPARE(b->grab().toImage(), plain);
}

// Uses a bare ribbon. addRadioColumn returns the buttons of one column in the given order and uses
// each given string as that button's object name, as the last check shows. A click in one column
// unchecks only the other buttons of that same column.
void TestRibbon::radioColumnsAreExclusiveOnTheirOwn() {
    Ribbon ribbon;
    RibbonPane* pane = ribbon.addTab(QStringLiteral("t"))->addPane(QStringLiteral("p"));
    const auto first = pane->addRadioColumn({QStringLiteral("a1"), QStringLiteral("b1"), QStringLiteral("c1")});
    const auto second = pane->addRadioColumn({QStringLiteral("a2"), QStringLiteral("b2")});
    ribbon.show();
    QCOMPARE(first.size(), 3);
    QTest::mouseClick(first[0], Qt::LeftButton);
    QTest::mouseClick(second[1], Qt::LeftButton);
    QVERIFY(first[0]->isChecked());
    QVERIFY(second[1]->isChecked());
    QTest::mouseClick(first[2], Qt::LeftButton);
    QVERIFY(!first[0]->isChecked());
    QVERIFY(first[2]->isChecked());
    QVERIFY(second[1]->isChecked());
    // A second click on the chosen one keeps it chosen.
    QTest::mouseClick(first[2], Qt::LeftButton);
    QVERIFY(first[2]->isChecked());
    QVERIFY(ribbon.findChild<QRadioButton*>(QStringLiteral("b2")) == second[1]);
}

// Whether a caption with a blank is split depends on its width in the given font metrics. So "A B"
// stays on one line while "Neuer Datensatz" splits at its blank. A blank after a hyphen always
// splits there. "Exportieren nach BibTeX" is expected to break after its first word, not after
// "nach". A caption without a blank, or an empty one, gives a single line.
void TestRibbon::captionLines_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("hyphen") << u"Tabellen- kalkulation"_qs << QStringList{u"Tabellen-"_qs, u"kalkulation"_qs};
    QTest::newRow("hyphen 2") << u"Spalten- auswahl"_qs << QStringList{u"Spalten-"_qs, u"auswahl"_qs};
    QTest::newRow("short") << u"PDF"_qs << QStringList{u"PDF"_qs};
    QTest::newRow("short with blank") << u"A B"_qs << QStringList{u"A B"_qs};
    QTest::newRow("long") << u"Neuer Datensatz"_qs << QStringList{u"Neuer"_qs, u"Datensatz"_qs};
    QTest::newRow("balanced") << u"Exportieren nach BibTeX"_qs << QStringList{u"Exportieren"_qs, u"nach BibTeX"_qs};
    QTest::newRow("long without blank") << u"BibTeX-Strings"_qs << QStringList{u"BibTeX-Strings"_qs};
    QTest::newRow("empty") << QString() << QStringList{QString()};
}

void TestRibbon::captionLines() {
    QFETCH(QString, caption);
    QFETCH(QStringList, lines);
    Ribbon ribbon;
    // Uses the ribbon's own font metrics, so line widths are measured as the buttons measure them.
    QCOMPARE(RibbonButton::captionLines(caption, ribbon.fontMetrics()), lines);
}

// Lists all five styles. contentFitsTheWindowWidth_data reuses these rows.
void TestRibbon::stylesKeepCaptions_data() {
    QTest::addColumn<RibbonStyle>("style");
    QTest::newRow("blue") << RibbonStyle::Office2007Blue;
    QTest::newRow("silver") << RibbonStyle::Office2007Silver;
    QTest::newRow("silver turquoise") << RibbonStyle::Office2007SilverTurquoise;
    QTest::newRow("metro light") << RibbonStyle::MetroLight;
    QTest::newRow("metro dark") << RibbonStyle::MetroDark;
}

// Switching the style must leave every caption unchanged. The picture is compared only for styles
// other than MetroDark, and each of those must repaint differently from the ribbon as it was
// built.
void TestRibbon::stylesKeepCaptions() {
    QFETCH(RibbonStyle, style);
    Demo d;
    const QStringList before = d.captions();
    const QImage dark = d.ribbon.grab().toImage();
    d.ribbon.setRibbonStyle(style);
    QCOMPARE(d.ribbon.ribbonStyle(), style);
    QCOMPARE(d.captions(), before);
    if (style != RibbonStyle::MetroDark) QVERIFY(d.ribbon.grab().toImage() != dark);
}

// MetroDark's expected colour comes from the application palette for QMenu, so that row depends on
// the platform theme in use.
void TestRibbon::styleBackgroundColours_data() {
    QTest::addColumn<RibbonStyle>("style");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("blue") << RibbonStyle::Office2007Blue << QColor(166, 202, 240);
    QTest::newRow("silver") << RibbonStyle::Office2007Silver << QColor(Qt::white);
    QTest::newRow("silver turquoise") << RibbonStyle::Office2007SilverTurquoise << QColor(Qt::white);
    QTest::newRow("metro light") << RibbonStyle::MetroLight << QColor(192, 192, 192);
    QTest::newRow("metro dark") << RibbonStyle::MetroDark << QApplication::palette("QMenu").color(QPalette::Window);
}

// Checks the static colour for each style, then sets that colour on a ribbon with one short tab.
// At a width of 300, the pixel at (290, 5) lies to the right of the single header.
void TestRibbon::styleBackgroundColours() {
    QFETCH(RibbonStyle, style);
    QFETCH(QColor, colour);
    QCOMPARE(Ribbon::backgroundColorOf(style), colour);
    Ribbon ribbon;
    ribbon.addTab(QStringLiteral("t"))->setCaption(QStringLiteral("Tab"));
    ribbon.resize(300, RibbonMetrics::height);
    ribbon.setBackgroundColor(colour);
    QCOMPARE(ribbon.backgroundColor(), colour);
    // The strip right of the headers shows the colour.
    QCOMPARE(ribbon.grab().toImage().pixelColor(290, 5), colour);
}

void TestRibbon::contentFitsTheWindowWidth_data() {
    stylesKeepCaptions_data();
}

// For every style and every tab, the tab is made current and events are processed so the layout
// runs. Then the header and every pane must end inside the ribbon width, and every pane must be at
// least its size hint wide. Each other widget, at any depth, must be at least its size hint wide,
// lie inside its parent, end above the bottom captionHeight pixels of its parent, and overlap none
// of its siblings. Only widgets with the same parent are compared, which takes quadratic time in
// the item count.
void TestRibbon::contentFitsTheWindowWidth() {
    QFETCH(RibbonStyle, style);
    Demo d;
    d.ribbon.setRibbonStyle(style);
    d.ribbon.show();
    for (int t = 0; t < d.ribbon.count(); ++t) {
        d.ribbon.setCurrentTab(t);
        QApplication::processEvents();
        QVERIFY(d.ribbon.tabRect(t).right() < d.ribbon.width());
        const QList<QWidget*> items = d.ribbon.tab(t)->findChildren<QWidget*>();
        for (RibbonPane* pane : d.ribbon.tab(t)->findChildren<RibbonPane*>()) {
            const QRect paneRect = geometryIn(pane, &d.ribbon);
            QVERIFY2(paneRect.right() < d.ribbon.width(), qPrintable(pane->objectName()));
            QVERIFY2(pane->width() >= pane->sizeHint().width(), qPrintable(pane->objectName()));
        }
        for (QWidget* item : items) {
            if (qobject_cast<RibbonPane*>(item)) continue;
            const QString name = item->objectName();
            QVERIFY2(item->width() >= item->sizeHint().width(), qPrintable(name));
            QVERIFY2(item->parentWidget()->rect().contains(item->geometry()), qPrintable(name));
            QVERIFY2(item->geometry().bottom() < item->parentWidget()->height() - RibbonMetrics::captionHeight,
                     qPrintable(name));
            for (QWidget* other : items)
                if (other != item && other->parentWidget() == item->parentWidget())
                    QVERIFY2(!item->geometry().intersects(other->geometry()),
                             qPrintable(name + QLatin1String(" overlaps ") + other->objectName()));
        }
    }
}

// For each of the two buttons, the grab taken after setEnabled(false) must differ from the grab
// taken while enabled.
void TestRibbon::disabledItemsLookDisabled() {
    Demo d;
    d.ribbon.show();
    for (const char* name : {"SuchBtn", "Alles_loeschen"}) {
        auto* button = d.ribbon.findChild<QToolButton*>(QLatin1String(name));
        const QImage enabled = button->grab().toImage();
        button->setEnabled(false);
        QVERIFY2(button->grab().toImage() != enabled, name);
    }
}

// Every id from 0 up to Count must give a non-null icon whose pixmaps come out at exactly 16 and
// 32 pixels. More than an eighth of the pixels must have alpha above 128, which is over 32 of 256
// pixels at 16 and over 128 of 1024 at 32. Each 32-pixel image is also compared with every earlier
// one, so no two ids may draw the same picture.
void TestRibbon::iconsAreDrawnAndDistinct() {
    QList<QImage> seen;
    for (int i = 0; i < int(Icons::Id::Count); ++i) {
        const QIcon icon = Icons::get(Icons::Id(i));
        QVERIFY(!icon.isNull());
        for (int size : {16, 32}) {
            const QImage image = icon.pixmap(size, size).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            // Something is drawn, and it is not a filled square.
            int opaque = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    opaque += qAlpha(image.pixel(x, y)) > 128;
            QVERIFY2(opaque > size * size / 8, qPrintable(QString::number(i)));
        }
        const QImage large = icon.pixmap(32, 32).toImage();
        for (int j = 0; j < seen.size(); ++j)
            QVERIFY2(seen[j] != large, qPrintable(QStringLiteral("%1 looks like %2").arg(i).arg(j)));
        seen << large;
    }
}

// A screen reader finds the tabs as page tabs with their names, the current one selected, and can press them; the
// tabs' buttons follow with their captions as names.
void TestRibbon::tabsOnTheAccessibilityBus() {
    Demo d;
    d.ribbon.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.ribbon));
    // The ribbon itself is a page tab list. Children 0 to count-1 are the headers, and their
    // rectangles are in global screen coordinates.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&d.ribbon);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::PageTabList);
    QStringList names;
    for (int i = 0; i < d.ribbon.count(); ++i) {
        QAccessibleInterface* tab = iface->child(i);
        QVERIFY(tab);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->parent(), iface);
        QCOMPARE(iface->indexOfChild(tab), i);
        QCOMPARE(tab->rect(), QRect(d.ribbon.mapToGlobal(d.ribbon.tabRect(i).topLeft()), d.ribbon.tabRect(i).size()));
        // Right after the build, only tab 0 is selected.
        QCOMPARE(tab->state().selected, i == 0);
        names << tab->text(QAccessible::Name);
    }
    QCOMPARE(names, (QStringList{"Datenbank", "Datenausgabe", "Formatvorlage", "Optionen", "Hilfe"}));
    const QPoint onTab1 = d.ribbon.mapToGlobal(d.ribbon.tabRect(1).center());
    // childAt takes global coordinates, so the centre of header 1 is mapped to the screen first.
    QCOMPARE(iface->childAt(onTab1.x(), onTab1.y()), iface->child(1));

    // The panes and buttons of the current tab follow the headers.
    QAccessibleInterface* body = iface->child(d.ribbon.count());
    QVERIFY(body && body->object() == d.ribbon.tab(0));
    QAccessibleInterface* newRecord =
        QAccessible::queryAccessibleInterface(d.ribbon.findChild<QToolButton*>(QStringLiteral("NeuerDatensatz")));
    QCOMPARE(newRecord->role(), QAccessible::Button);
    QCOMPARE(newRecord->text(QAccessible::Name), QStringLiteral("Neuer Datensatz"));

    // Pressed through the bus, a tab becomes current as by a click.
    QSignalSpy clicked(&d.ribbon, &Ribbon::tabClicked);
    // Each header offers exactly one action, press. Running it takes the same path as a click, so
    // tabClicked is emitted once and the selection moves to tab 3.
    QAccessibleActionInterface* press = iface->child(3)->actionInterface();
    QVERIFY(press);
    QCOMPARE(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    press->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(d.ribbon.currentTab(), 3);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(iface->child(3)->state().selected);
    QVERIFY(!iface->child(0)->state().selected);

    // With the keyboard on the headers, the current one has the focus.
    d.ribbon.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d.ribbon));
    // enterKeyboard puts keyboard focus on the headers. The focused state then follows the current
    // tab, which is 3, not 2.
    d.ribbon.enterKeyboard(nullptr);
    QVERIFY(iface->child(3)->state().focused);
    QVERIFY(!iface->child(2)->state().focused);

    // A caption set anew (a language switch) is the new name.
    d.ribbon.tab(0)->setCaption(QStringLiteral("Database"));
    QCOMPARE(iface->child(0)->text(QAccessible::Name), QStringLiteral("Database"));
}

// QTEST_MAIN supplies main and the application object. The moc output is included below because
// TestRibbon, which has Q_OBJECT, is declared in this .cpp file.
QTEST_MAIN(TestRibbon)
#include "test_ribbon.moc"
