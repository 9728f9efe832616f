// The page "Benutzerdefiniert" (user fields and their editors) and the category names and assignment.
#include "userfieldsroom.h"

#include "categorynames.h"
#include "choicebox.h"
#include "dbedit.h"
#include "dialogs/form_strings.h"
#include "dialogservice.h"
#include "filterroom.h"
#include "gridroom.h"
#include "guard.h"
#include "inifile.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "userfields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QToolButton>

namespace {
// The handler for the action with letter 'A' + i sits at index i, and handler i gives category i +
// 1, so the order here must match the loop in the constructor that connects action i to entry i.
void (UserFieldsRoom::*const SetCategoryHandlers[])() = {&UserFieldsRoom::Men_KatAClick, &UserFieldsRoom::Men_KatBClick,
                                                         &UserFieldsRoom::Men_KatCClick, &UserFieldsRoom::Men_KatDClick,
                                                         &UserFieldsRoom::Men_KatEClick};

// Looks for a child named prefix plus number, e.g. prefix "NEdit" and i 3 give "NEdit3". It
// searches only the panel's direct children, which is where OptFelderZeigen creates the rows, and
// gives null when there is no such child of type T.
template <typename T> T* row(QWidget* panel, const char* prefix, int i) {
    return panel->findChild<T*>(QString::fromLatin1(prefix) + QString::number(i), Qt::FindDirectChildrenOnly);
}
} // namespace

UserFieldsRoom::UserFieldsRoom(AppState& state, Frame& frame, QWidget& page, QWidget& rows, Ribbon& ribbon,
                               GridRoom& grid, FilterRoom& filter, ChoiceBox& categoryChoice)
    : Room(state, frame), KTabSheet_Custom(&page), Panel_Optional(&rows), AuswahlKat(&categoryChoice), grid_(grid),
      filter_(filter) {
    auto* add = KTabSheet_Custom->findChild<QToolButton*>(QStringLiteral("BtNeuesFeld"));
    auto* remove = KTabSheet_Custom->findChild<QToolButton*>(QStringLiteral("BtFeldLoeschen"));
    connect(add, &QToolButton::clicked, this, &UserFieldsRoom::BtNeuesFeldClick);
    connect(remove, &QToolButton::clicked, this, &UserFieldsRoom::BtFeldLoeschenClick);
    connect(ribbon.button("BtKategorien"), &QToolButton::clicked, this, &UserFieldsRoom::BtKategorienClick);
    // Appends five actions with empty texts to the grid menu's submenu; setCategoryTexts later
    // finds them by the names Men_KatA .. Men_KatE and gives them the category names.
    auto* setCategory = grid_.PopupTabelle->findChild<QMenu*>(QStringLiteral("Men_KategorieSetzen"));
    for (int i = 0; i < 5; ++i) {
        QAction* a = setCategory->addAction(QString());
        // For i from 0 to 4, u'A' + i gives the letters 'A' to 'E'.
        a->setObjectName(QStringLiteral("Men_Kat%1").arg(QChar(u'A' + i)));
        connect(a, &QAction::triggered, this, SetCategoryHandlers[i]);
    }
}

// ---------------------------------------------------------------- user fields

void UserFieldsRoom::rebuildUserFields(const std::function<void()>& rebuild) {
    // When frame_.postOpenEdit() reports false, nothing is rebuilt and neither the grid nor the
    // rows change.
    if (!frame_.postOpenEdit()) return;
    // The layout must be read before the rebuild, because the rebuild makes the grid's columns
    // anew.
    const QList<ColumnLayoutItem> columns = grid_.recordGrid()->columnLayout();
    {
        // The inner block ends the Detached object's life, so the layout is put back and the rows
        // are rebuilt only after it.
        Detached detached(&frame_);
        guarded(window(), rebuild);
    }
    // The grid made its columns anew: they keep their places, widths and visibility by name.
    grid_.applyColumnLayout(columns);
    OptFelderZeigen();
}

void UserFieldsRoom::BtNeuesFeldClick() {
    // n is the number of user fields before adding, and it is also what AddUserField receives with
    // the new name.
    const int n = UserFieldCount(Main);
    // The limit is checked before the user is asked for a name, so nobody types a name that would
    // be refused anyway.
    if (n >= MaxUserFields) {
        DialogService::instance().showMessage(window(), rs(rs_maxbenutzerfelder) + QString::number(MaxUserFields));
        return;
    }
    const std::optional<QString> name =
        DialogService::instance().askText(window(), QStringLiteral("Quorix"), rs(rs_feldname), QString());
    // A cancelled prompt gives no value and ends without change.
    if (!name) return;
    // A non-empty text from UserFieldNameError is the reason for refusing; it is shown and nothing
    // is added.
    const QString refusal = UserFieldNameError(Main, *name);
    if (!refusal.isEmpty()) {
        DialogService::instance().showMessage(window(), refusal);
        return;
    }
    // The lambda captures name and n by reference; rebuildUserFields runs it before it returns, so
    // both are still alive when it runs.
    rebuildUserFields([&] { AddUserField(*name, n, Main, frame_.progressReporter()); });
}

void UserFieldsRoom::BtFeldLoeschenClick() {
    // Collects the table's field indexes for the ticked rows: row k's edit names its field through
    // dataField, which OptFelderZeigen bound.
    QList<int> doomed;
    for (int k = 1; k <= UserFieldCount(Main); ++k) {
        auto* mark = row<QCheckBox>(Panel_Optional, "NChBx", k);
        auto* edit = row<DbEdit>(Panel_Optional, "NEdit", k);
        if (mark && edit && mark->isChecked()) doomed << Main.findField(edit->dataField());
    }
    if (doomed.isEmpty()) {
        DialogService::instance().showMessage(window(), rs(rs_vorloeschenmarkieren));
        return;
    }
    // Every user field without a ticked mark stays, also one whose row is not built.
    QStringList keep;
    // The user fields are the indexes from Fld::StandardCount up to fieldCount - 1. With three
    // user fields at S, S+1 and S+2 and only row 2 ticked, keep holds the names at S and S+2.
    // DeleteUserFields receives only the names that stay.
    for (int i = Fld::StandardCount; i < Main.fieldCount(); ++i)
        if (!doomed.contains(i)) keep << Main.field(i).name;
    rebuildUserFields([&] { DeleteUserFields(keep, Main, frame_.progressReporter()); });
}

void UserFieldsRoom::OptFelderZeigen() {
    frame_.Sauber(Panel_Optional);
    // The layout is activated first so that the panel's contentsRect, used below for the edit
    // widths, matches the page's current size.
    if (KTabSheet_Custom->layout()) KTabSheet_Custom->layout()->activate();
    const int k = UserFieldCount(Main);
    const QWidget* main = Panel_Optional->window();
    QFont rowFont = main->font();
    rowFont.setPointSize(10);
    QPalette black = main->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    black.setColor(QPalette::Text, Qt::black);
    int nextLeft = 170;
    QWidget* above = nullptr;
    for (int i = 1; i <= k; ++i) {
        // User field i lies at table index Fld::StandardCount - 1 + i; for i = 1 that is the first
        // field after the standard ones.
        const QString name = Main.field(Fld::StandardCount - 1 + i).name;
        auto* label = new QLabel(name, Panel_Optional);
        label->setObjectName(QStringLiteral("NLabel%1").arg(i));
        label->setFont(rowFont);
        label->setPalette(black);
        // The label starts at x 20, and adjustSize fits it to its text, so label->x() +
        // label->width() below is its right edge.
        label->setGeometry(20, 0, 100, label->sizeHint().height());
        label->adjustSize();
        auto* edit = new DbEdit(Panel_Optional);
        edit->setObjectName(QStringLiteral("NEdit%1").arg(i));
        edit->setFont(rowFont);
        edit->setPalette(black);
        // A long name pushes its own edit and every later one to the right; no edit moves back to the left.
        const int left = qMax(nextLeft, label->x() + label->width() + 10);
        nextLeft = left;
        // The first row starts at 20, and each later one starts right at the bottom edge of the
        // edit above it, with no gap.
        const int top = above ? above->y() + above->height() : 20;
        // The edit fills the panel up to 40 pixels before its right edge, with at least 60 pixels.
        // For example, a content width of 600 and a left of 170 give a width of 390.
        const int width = qMax(60, Panel_Optional->contentsRect().width() - left - 40);
        edit->setGeometry(left, top, width, edit->sizeHint().height());
        // Binding by name is what lets BtFeldLoeschenClick get from a ticked row back to its
        // field.
        edit->setDataField(&Main, name);
        edit->setAccessibleName(name);
        auto* mark = new QCheckBox(Panel_Optional);
        mark->setObjectName(QStringLiteral("NChBx%1").arg(i));
        mark->setChecked(false);
        mark->adjustSize();
        // The mark sits 10 pixels right of the edit, and both it and the label are centred
        // vertically on the edit's height.
        mark->move(left + width + 10, top + (edit->height() - mark->height()) / 2);
        label->move(20, top + (edit->height() - label->height()) / 2);
        label->show();
        edit->show();
        mark->show();
        above = edit;
    }
    // The edits are refreshed only after all rows exist; only the panel's direct DbEdit children
    // are refreshed.
    for (DbEdit* edit : Panel_Optional->findChildren<DbEdit*>(QString(), Qt::FindDirectChildrenOnly))
        edit->refresh();
    // The focus chain is rebuilt last so that the new edits take part in it.
    frame_.buildFocusChain();
}

// ---------------------------------------------------------------- categories

QStringList UserFieldsRoom::categoryNames() const {
    QStringList names;
    // Reads the keys A to E of section "Kat", each defaulting to its own letter, so the list
    // always has five names.
    for (const char* key : {"A", "B", "C", "D", "E"})
        names << state_.Settings->readString(QStringLiteral("Kat"), QString::fromLatin1(key), QString::fromLatin1(key));
    return names;
}

void UserFieldsRoom::setCategoryTexts() {
    const QStringList names = categoryNames();
    filter_.setMenuTexts(names);
    for (int i = 0; i < 5; ++i)
        if (auto* a = grid_.PopupTabelle->findChild<QAction*>(QStringLiteral("Men_Kat%1").arg(QChar(u'A' + i))))
            a->setText(names.value(i));
    // The record's category stays shown under its new name.
    const int shown = AuswahlKat->currentIndex();
    // Signals are blocked so that clearing and refilling emit no change signals from the choice.
    // blockSignals returns the earlier state, which is restored afterwards rather than always
    // unblocking.
    const bool blocked = AuswahlKat->blockSignals(true);
    AuswahlKat->clear();
    AuswahlKat->addItems(names);
    AuswahlKat->setCurrentIndex(shown);
    // When no category was chosen, setCurrentIndex(-1) leaves the choice empty, and the edit text
    // is emptied too so that no name shows.
    if (shown < 0) AuswahlKat->setEditText(QString());
    AuswahlKat->blockSignals(blocked);
}

void UserFieldsRoom::BtKategorienClick() {
    Form_Strings dialog(state_.ConfigDir, window());
    dialog.setCaption(rs(rs_kategorienaendern));
    dialog.CategoryList = CategoryRows(categoryNames());
    klang(QStringLiteral("open.wav"));
    dialog.exec();
    // Cancelled, the list still holds the rows it was given, so the names are written back unchanged.
    for (int i = 0; i < 5 && i < dialog.CategoryList.size(); ++i)
        state_.Settings->writeString(QStringLiteral("Kat"), QString(QChar(u'A' + i)),
                                     CategoryNameOfRow(dialog.CategoryList[i]));
    // Puts the names just written on the filter menus, the grid's menu and the category choice.
    setCategoryTexts();
}

void UserFieldsRoom::setCategoryOfSelection(int category) {
    const SelectedRows& selection = grid_.recordGrid()->selectedRows();
    if (selection.count() < 2) {
        // The current record only, posted by the next move.
        guarded(window(), [&] {
            Main.edit();
            Main.setAsInteger(Fld::Kategorie, category);
        });
        frame_.showCurrentRecord();
        return;
    }
    // The bookmarks are copied into a list of their own before the loop moves the cursor and
    // posts.
    QList<RecordTable::Bookmark> marks;
    for (int i = 0; i < selection.count(); ++i)
        marks << selection.at(i);
    for (const RecordTable::Bookmark bm : marks) {
        const bool done = guarded(window(), [&] {
            // A bookmark that no longer finds its record is passed over without a change.
            if (!Main.gotoBookmark(bm)) return;
            Main.edit();
            Main.setAsInteger(Fld::Kategorie, category);
            Main.post();
        });
        // When guarded reports failure and the record is still being edited, the edit is
        // cancelled, so the half-made change is not carried into the move to the next bookmark.
        if (!done && Main.state() == RecordTable::State::Edit) Main.cancel();
    }
}

// The letters A to E stand for the category numbers 1 to 5.
void UserFieldsRoom::Men_KatAClick() {
    setCategoryOfSelection(1);
}
void UserFieldsRoom::Men_KatBClick() {
    setCategoryOfSelection(2);
}
void UserFieldsRoom::Men_KatCClick() {
    setCategoryOfSelection(3);
}
void UserFieldsRoom::Men_KatDClick() {
    setCategoryOfSelection(4);
}
void UserFieldsRoom::Men_KatEClick() {
    setCategoryOfSelection(5);
}
