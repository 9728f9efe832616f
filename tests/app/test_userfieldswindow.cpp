/*
 * Qt Test cases that drive the main window's custom-field page (tab 3) and its category commands
 * with real mouse and key events, checking the stored fields, the record data and the widget
 * layout. The WindowTest fixture's dialogs_ supplies queued replies (texts for name prompts,
 * answers for questions) and records every message, text question and sound. init opens the window
 * and waits until it is exposed, so clicks land on laid-out widgets. Tests that add fields switch
 * to the custom page first. Rows are then found by name in Panel_Optional, and userFields reads
 * the resulting field list from state().Main.
 */
#include "choicebox.h"
#include "dbedit.h"
#include "dialogs/form_strings.h"
#include "inifile.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "windowtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

class TestUserFieldsWindow : public WindowTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tenthFieldAddedEleventhRefused();
    void refusedOrCancelledNameChangesNothing_data();
    void refusedOrCancelledNameChangesNothing();
    void rowLayout_data();
    void rowLayout();
    void valuesSurviveAddDeleteAndRestart();
    void deleteWithoutMark();
    void renameCategories_data();
    void renameCategories();
    void assignCategory_data();
    void assignCategory();

private:
    void showCustomPage();
    void addField(const QString& name);
    // Row widgets are named by a prefix plus the 1-based row number, so "NEdit" and 3 find
    // "NEdit3". A missing row yields null, which the tests use to prove that a row is gone.
    template <typename T> T* rowWidget(const char* prefix, int i) {
        return w_->Panel_Optional->findChild<T*>(QString::fromLatin1(prefix) + QString::number(i));
    }
    void clickRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void gridCategoryMenu(int row, const char* item);
    QStringList userFields() const;
};

void TestUserFieldsWindow::init() {
    openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
}

void TestUserFieldsWindow::cleanup() {
    // Setting IsClosing before closing leaves the shown record's edit state alone while the window
    // goes away. The null check skips this when w_ holds no window.
    if (w_) w_->state().IsClosing = true;
    closeWindow();
}

void TestUserFieldsWindow::showCustomPage() {
    QTabBar* bar = w_->KPageControl->tabBar();
    // Clicks the centre of the fourth tab's rectangle, as a user would, instead of setting the
    // index, then checks that the window reports page 3.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
    QCOMPARE(w_->currentPage(), 3);
}

void TestUserFieldsWindow::addField(const QString& name) {
    // The name must be queued before the click, because the button's handler asks for it while the
    // click is processed. Each call uses up one queued text.
    dialogs_->texts << name;
    QTest::mouseClick(w_->KTabSheet_Custom->findChild<QToolButton*>(QStringLiteral("BtNeuesFeld")), Qt::LeftButton);
}

void TestUserFieldsWindow::clickRow(int row, Qt::KeyboardModifiers mods) {
    RecordGrid* g = w_->Tabelle;
    // Clicks the centre of the row's first-column cell. Passing Qt::ControlModifier adds the row
    // to the selection instead of replacing it.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, g->visualRect(g->model()->index(row, 0)).center());
}

// Opens the grid's popup for the row, opens the category submenu and clicks the action named item,
// for example "Men_KatC".
void TestUserFieldsWindow::gridCategoryMenu(int row, const char* item) {
    // A right click on the row, and the context menu the desktop asks for with it, open the grid's menu.
    RecordGrid* g = w_->Tabelle;
    const QPoint at = g->visualRect(g->model()->index(row, 0)).center();
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, g->viewport()->mapToGlobal(at));
    QApplication::sendEvent(g->viewport(), &request);
    QMenu* menu = w_->grid()->PopupTabelle;
    QTRY_VERIFY(menu->isVisible());
    auto* sub = menu->findChild<QMenu*>(QStringLiteral("Men_KategorieSetzen"));
    QVERIFY(sub->isEnabled());
    // The submenu is popped up directly at the top right of its entry in the popup rather than by
    // hovering.
    sub->popup(menu->mapToGlobal(menu->actionGeometry(sub->menuAction()).topRight()));
    QTRY_VERIFY(sub->isVisible());
    QTest::mouseClick(sub, Qt::LeftButton, {}, sub->actionGeometry(sub->findChild<QAction*>(item)).center());
    menu->hide();
}

QStringList TestUserFieldsWindow::userFields() const {
    QStringList names;
    // User fields follow the standard ones, so they run from Fld::StandardCount to fieldCount() -
    // 1. The list is empty when none were added.
    for (int i = Fld::StandardCount; i < w_->state().Main.fieldCount(); ++i)
        names << w_->state().Main.field(i).name;
    return names;
}

void TestUserFieldsWindow::tenthFieldAddedEleventhRefused() {
    showCustomPage();
    for (int i = 1; i <= 10; ++i)
        addField(QStringLiteral("F%1").arg(i));
    QCOMPARE(dialogs_->messages, QStringList());
    // 57 is the standard fields plus the ten added ones.
    QCOMPARE(w_->state().Main.fieldCount(), 57);
    // Each added field records two entries in textQuestions, a caption and a prompt, so ten fields
    // give 20. mid(18) takes the tenth field's pair.
    QCOMPARE(dialogs_->textQuestions.size(), 20);
    QCOMPARE(dialogs_->textQuestions.mid(18), (QStringList{QStringLiteral("Quorix"), rs(rs_feldname)}));
    QVERIFY(rowWidget<DbEdit>("NEdit", 10));
    QCOMPARE(rowWidget<QLabel>("NLabel", 10)->text(), QStringLiteral("F10"));

    // The eleventh add shows the limit message with the maximum "10" appended and asks for no
    // name, so both counts stay where they were.
    addField(QStringLiteral("F11"));
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_maxbenutzerfelder) + QStringLiteral("10")});
    QCOMPARE(dialogs_->textQuestions.size(), 20); // no name asked
    QCOMPARE(w_->state().Main.fieldCount(), 57);
}

// Each refused name yields exactly one message, while a cancelled prompt yields none. The BibTeX
// row expects the name in upper case together with the caption of the field it clashes with.
void TestUserFieldsWindow::refusedOrCancelledNameChangesNothing_data() {
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("cancelled") << std::optional<QString>() << QStringList();
    QTest::newRow("standard field") << std::optional<QString>(QStringLiteral("autor"))
                                    << QStringList{rs(rs_existiertschon)};
    QTest::newRow("blank") << std::optional<QString>(QStringLiteral(" ")) << QStringList{rs(rs_x_feldname_leer)};
    QTest::newRow("BibTeX name") << std::optional<QString>(QStringLiteral("year"))
                                 << QStringList{rs(rs_x_feldname_bibtex).arg(QStringLiteral("YEAR"), rs(rs_jahr))};
}

void TestUserFieldsWindow::refusedOrCancelledNameChangesNothing() {
    QFETCH(std::optional<QString>, answer);
    QFETCH(QStringList, messages);
    showCustomPage();
    // An empty optional cancels the name prompt.
    dialogs_->texts << answer;
    QTest::mouseClick(w_->KTabSheet_Custom->findChild<QToolButton*>(QStringLiteral("BtNeuesFeld")), Qt::LeftButton);
    QCOMPARE(dialogs_->messages, messages);
    // After any of these outcomes the table holds only standard fields and no row 1 exists.
    QCOMPARE(w_->state().Main.fieldCount(), Fld::StandardCount);
    QVERIFY(!rowWidget<DbEdit>("NEdit", 1));
}

void TestUserFieldsWindow::rowLayout_data() {
    // Where each edit starts: "170" at the first column, "label" 10 pixels right of its own label, "same" at the
    // edit above's left edge.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("lefts");
    // Labels start at x 20 and an edit sits 10 pixels right of its label, so a label wider than
    // 140 pixels pushes its edit past 170. This name is long enough to do that.
    const QString longName = QStringLiteral("Ein_ziemlich_langer_Name_fuer_ein_Feld");
    QTest::newRow("none") << QStringList() << QStringList();
    QTest::newRow("short") << QStringList{"Ort2"} << QStringList{"170"};
    QTest::newRow("short, long, short") << QStringList{"Ort2", longName, "X"} << QStringList{"170", "label", "same"};
    // Rows above a long label keep x 170, as in the "short, long, short" row, while rows below it
    // reuse the pushed-out left edge.
    QTest::newRow("long first") << QStringList{longName, "X", "Y"} << QStringList{"label", "same", "same"};
}

void TestUserFieldsWindow::rowLayout() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, lefts);
    showCustomPage();
    for (const QString& name : names)
        addField(name);
    QCOMPARE(dialogs_->messages, QStringList());
    QCOMPARE(userFields(), names);
    if (names.isEmpty()) QVERIFY(w_->Panel_Optional->findChildren<QWidget*>().isEmpty());
    for (int i = 1; i <= names.size(); ++i) {
        auto* label = rowWidget<QLabel>("NLabel", i);
        auto* edit = rowWidget<DbEdit>("NEdit", i);
        auto* mark = rowWidget<QCheckBox>("NChBx", i);
        QVERIFY(label && edit && mark);
        QCOMPARE(label->text(), names[i - 1]);
        QCOMPARE(edit->dataField(), names[i - 1]);
        QCOMPARE(label->x(), 20);
        const QString& rule = lefts[i - 1];
        if (rule == QLatin1String("170")) QCOMPARE(edit->x(), 170);
        if (rule == QLatin1String("label")) {
            QCOMPARE(edit->x(), label->x() + label->width() + 10);
            QVERIFY(edit->x() > 170);
        }
        if (rule == QLatin1String("same")) QCOMPARE(edit->x(), rowWidget<DbEdit>("NEdit", i - 1)->x());
        // Rows stack with no gap. QRect::bottom() is top + height - 1, so bottom() + 1 is the
        // previous edit's top plus its height, and the first row starts at y 20.
        QCOMPARE(edit->y(), i == 1 ? 20 : rowWidget<DbEdit>("NEdit", i - 1)->geometry().bottom() + 1);
        // The edit reaches 40 pixels short of the panel's right edge and the check box sits 10
        // pixels after it. With a 600-pixel panel and an edit at 170, the width is 390 and the box
        // sits at x 570.
        QCOMPARE(edit->width(), w_->Panel_Optional->width() - edit->x() - 40);
        QCOMPARE(mark->x(), edit->x() + edit->width() + 10);
        QVERIFY(!mark->isChecked());
        // Label and check box are centred vertically on the edit to within one pixel.
        QVERIFY(qAbs(label->geometry().center().y() - edit->geometry().center().y()) <= 1);
        QVERIFY(qAbs(mark->geometry().center().y() - edit->geometry().center().y()) <= 1);
        QCOMPARE(edit->font().pointSize(), 10);
    }
}

// Adds three fields and three records, types an unposted value, deletes the middle field, and then
// checks the data both before and after a restart.
void TestUserFieldsWindow::valuesSurviveAddDeleteAndRestart() {
    showCustomPage();
    for (const char* name : {"U1", "U2", "U3"})
        addField(QString::fromLatin1(name));
    const double old = RecordTable::toDays(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    // Index i gets key k(3 - i), so key order reverses insertion order. Index 1 (k2) is the one
    // record without Status 1, and it is the one the filter below hides. U2 stays unset on index
    // 0.
    addRecordsDetached(3, [&](RecordTable& t, int i) {
        t.setAsString(Fld::Kuerzel, QStringLiteral("k%1").arg(3 - i)); // k3, k2, k1: key order differs
        t.setAsDateTime(Fld::Datum, old + i);
        if (i != 1) t.setAsInteger(Fld::Status, 1);
        t.setAsString(QStringLiteral("U1"), QStringLiteral("eins %1").arg(i));
        if (i != 0) t.setAsString(QStringLiteral("U2"), QStringLiteral("zwei %1").arg(i));
        // Index 2 gets an empty but non-null U3, which check() later tells apart from null.
        if (i == 2)
            t.setAsUtf8(t.fieldByName(QStringLiteral("U3")), QByteArray(""));
        else
            t.setAsString(QStringLiteral("U3"), QStringLiteral("drei %1").arg(i));
    });
    w_->filter()->InventarlisteClick(); // k1 and k3 shown
    QVERIFY(w_->state().Main.filtered());
    QVERIFY(w_->state().Main.locate(Fld::Kuerzel, QStringLiteral("k3")));
    const int recNo = w_->state().Main.recNo();
    // A value typed but not yet posted goes along.
    auto* edit = rowWidget<DbEdit>("NEdit", 3);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("getippt"));
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Edit);

    // Clicks inside the box at (5, 5) to mark row 2, which is U2, for deletion. The delete then
    // goes through without any message.
    QTest::mouseClick(rowWidget<QCheckBox>("NChBx", 2), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(rowWidget<QCheckBox>("NChBx", 2)->isChecked());
    QTest::mouseClick(w_->KTabSheet_Custom->findChild<QToolButton*>(QStringLiteral("BtFeldLoeschen")), Qt::LeftButton);
    QCOMPARE(dialogs_->messages, QStringList());

    auto check = [&] {
        RecordTable& t = w_->state().Main;
        QCOMPARE(userFields(), (QStringList{QStringLiteral("U1"), QStringLiteral("U3")}));
        QCOMPARE(t.recordCount(), 3);
        const QString keys[] = {QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k3")};
        // bookmarkAtRecNo follows key order, so record number n holds key k<n> and was filled with
        // index 3 - n. For example, n = 1 is k1, filled with index 2.
        for (int n = 1; n <= 3; ++n) {
            const RecordTable::Bookmark bm = t.bookmarkAtRecNo(n);
            const int i = 3 - n; // the index the record was filled with
            QCOMPARE(t.textAt(bm, Fld::Kuerzel), keys[n - 1]);
            // The record typed into was posted by its rules and got a new time stamp; the others keep theirs.
            if (i == 0)
                QVERIFY(t.valueAt(bm, Fld::Datum).toDouble() > old + 1000);
            else
                QCOMPARE(t.valueAt(bm, Fld::Datum).toDouble(), old + i);
            QCOMPARE(t.textAt(bm, t.fieldByName(QStringLiteral("U1"))), QStringLiteral("eins %1").arg(i));
            const int u3 = t.fieldByName(QStringLiteral("U3"));
            // Only index 2 has the empty non-null U3. Index 0 shows the typed text, which shows
            // that the pending edit was kept through the field deletion.
            if (i == 2) {
                QVERIFY(!t.isNullAt(bm, u3));
                QCOMPARE(t.textAt(bm, u3), QString());
            } else {
                QCOMPARE(t.textAt(bm, u3), i == 0 ? QStringLiteral("getippt") : QStringLiteral("drei %1").arg(i));
            }
        }
    };
    check();
    // The current record, the filter and the two visible records survive the deletion. Row 3 is
    // gone and row 2 now edits U3.
    QCOMPARE(w_->state().Main.recNo(), recNo);
    QVERIFY(w_->state().Main.filtered());
    QCOMPARE(w_->state().Main.visibleCount(), 2);
    QVERIFY(!rowWidget<DbEdit>("NEdit", 3));
    QCOMPARE(rowWidget<DbEdit>("NEdit", 2)->dataField(), QStringLiteral("U3"));
    // The filter-field list drops the deleted field and still lists U3 at an index above 0.
    QCOMPARE(w_->filter()->CBFilterfeld->findText(QStringLiteral("U2")), -1);
    QVERIFY(w_->filter()->CBFilterfeld->findText(QStringLiteral("U3")) > 0);

    // A queued yes answers the question that closing asks.
    dialogs_->answers = {true};
    QVERIFY(w_->close());
    // Destroying and restarting the window reloads everything from storage, so the second check()
    // proves the values were saved.
    w_.reset();
    startWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    w_->state().IsClosing = true; // leaves the shown record's edit state alone below
    check();
}

// With no row marked, deleting shows the mark-first message and keeps the field.
void TestUserFieldsWindow::deleteWithoutMark() {
    showCustomPage();
    addField(QStringLiteral("U1"));
    QTest::mouseClick(w_->KTabSheet_Custom->findChild<QToolButton*>(QStringLiteral("BtFeldLoeschen")), Qt::LeftButton);
    QCOMPARE(dialogs_->messages, QStringList{rs(rs_vorloeschenmarkieren)});
    QCOMPARE(userFields(), QStringList{QStringLiteral("U1")});
}

// Typed text with surrounding spaces is stored trimmed on OK. Cancelling keeps C's default name.
void TestUserFieldsWindow::renameCategories_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("nameC");
    QTest::newRow("OK") << true << QStringLiteral("  Romane  ") << QStringLiteral("Romane");
    QTest::newRow("cancel") << false << QStringLiteral("Romane") << QStringLiteral("C");
}

void TestUserFieldsWindow::renameCategories() {
    QFETCH(bool, ok);
    QFETCH(QString, typed);
    QFETCH(QString, nameC);
    w_->state().Settings->writeString(QStringLiteral("Kat"), QStringLiteral("B"), QStringLiteral("Bücher"));
    bool answered = false;
    // The zero-delay timer fires inside the modal dialog's own event loop, after the click below
    // has opened it. answered proves the handler ran before the click returned.
    QTimer::singleShot(0, w_.get(), [&] {
        auto* dialog = qobject_cast<Form_Strings*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), rs(rs_kategorienaendern));
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("ValueListEditor1"));
        // The dialog lists the five categories A to E. Row 1 shows the name preset for B, and row
        // 2 is C, the one edited.
        QCOMPARE(table->rowCount(), 5);
        QCOMPARE(table->item(1, 1)->text().trimmed(), QStringLiteral("Bücher"));
        table->item(2, 1)->setText(typed);
        if (ok)
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BitBtn4")), Qt::LeftButton);
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
        answered = true;
    });
    // The ribbon tab holding BtKategorien is made current so the button is visible to click.
    w_->SpkToolbar1->setCurrentTab(3);
    auto* button = w_->SpkToolbar1->findChild<QToolButton*>(QStringLiteral("BtKategorien"));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(answered);

    // Each category's name must reach the settings, the three action families whose names end in
    // its letter, and the selection combo box at the same index.
    const QStringList names{"A", "Bücher", nameC, "D", "E"};
    for (int i = 0; i < 5; ++i) {
        // 'A' + i gives the letters A to E for i from 0 to 4.
        const QString letter(QChar(u'A' + i));
        QCOMPARE(w_->state().Settings->readString(QStringLiteral("Kat"), letter, QString()), names[i]);
        for (const QString& item : {QStringLiteral("Menu_"), QStringLiteral("NurKat"), QStringLiteral("Men_Kat")})
            QCOMPARE(w_->findChild<QAction*>(item + letter)->text(), names[i]);
        QCOMPARE(w_->extended()->AuswahlKat->itemText(i), names[i]);
    }
    QCOMPARE(w_->extended()->AuswahlKat->count(), 5);
    // The refilled combo box has no current item.
    QCOMPARE(w_->extended()->AuswahlKat->currentIndex(), -1);
}

// One row is selected by a plain click. Three rows are selected by clicking the first and
// Ctrl-clicking the rest.
void TestUserFieldsWindow::assignCategory_data() {
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("one row") << QList<int>{1};
    QTest::newRow("three rows") << QList<int>{0, 2, 3};
}

void TestUserFieldsWindow::assignCategory() {
    QFETCH(QList<int>, rows);
    const double old = RecordTable::toDays(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    // Four records keyed k0 to k3, all with category 1 and the same time stamp, so any change to
    // either value shows up.
    addRecordsDetached(4, [&](RecordTable& t, int i) {
        t.setAsString(Fld::Kuerzel, QStringLiteral("k%1").arg(i));
        t.setAsDateTime(Fld::Datum, old);
        t.setAsInteger(Fld::Kategorie, 1);
    });
    clickRow(rows[0]);
    for (int i = 1; i < rows.size(); ++i)
        clickRow(rows[i], Qt::ControlModifier);
    // The Ctrl-clicks must have built up the full selection before the menu opens.
    QCOMPARE(w_->Tabelle->selectedRows().count(), rows.size());
    // The menu is opened on the last clicked row. Choosing C sets category 3.
    gridCategoryMenu(rows.last(), "Men_KatC");
    RecordTable& t = w_->state().Main;
    // The current record's buffer reads 3 in both cases, even when nothing is posted yet.
    QCOMPARE(t.asInteger(Fld::Kategorie), 3);
    for (int row = 0; row < 4; ++row) {
        const RecordTable::Bookmark bm = t.visibleBookmark(row);
        // Stored values change only with several rows selected. In that case each selected record
        // is written and posted with a new time stamp, and unselected ones keep category 1 and the
        // old stamp.
        const bool assigned = rows.size() > 1 && rows.contains(row);
        QCOMPARE(t.valueAt(bm, Fld::Kategorie).toInt(), assigned ? 3 : 1);
        QCOMPARE(t.valueAt(bm, Fld::Datum).toDouble() != old, assigned);
    }
    if (rows.size() == 1) {
        // The current record only, left for the next move to post.
        QCOMPARE(t.state(), RecordTable::State::Edit);
        QCOMPARE(t.bookmark(), t.visibleBookmark(rows[0]));
    } else {
        QCOMPARE(t.state(), RecordTable::State::Browse);
    }
}

QTEST_MAIN(TestUserFieldsWindow)
#include "test_userfieldswindow.moc"
