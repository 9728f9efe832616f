// The record grid: selection, sorting, the ranking and reset buttons, the column chooser and the column layout
// kept in the settings file.
#include "gridroom.h"

#include "columnlayoutstore.h"
#include "columnsort.h"
#include "dialogservice.h"
#include "guard.h"
#include "inifile.h"
#include "language.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "rxdbgridcolumsform.h"
#include "statusbar.h"
#include "usererror.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QToolButton>

namespace {
// Key prefix under which the grid's column layout is read, erased and saved in the settings file.
// All three ColumnLayoutStore uses in this file pass it, so the layout that saveColumnLayout
// writes is the one that restoreColumnLayout reads and ResetClick erases.
const QString LayoutPrefix = QStringLiteral("Form1.Tabelle");
} // namespace

GridRoom::GridRoom(AppState& state, Frame& frame, RecordGrid& grid, Ribbon& ribbon, StatusBar& status)
    : Room(state, frame), Tabelle(&grid), status_(status) {
    // The grid's signals go straight to the room's handlers. The column chooser can be opened from
    // the grid itself, from the menu below and from the ribbon button, and all three reach
    // SpaltenauswahlClick.
    connect(Tabelle, &RecordGrid::titleClicked, this, &GridRoom::TabelleTitleClick);
    connect(Tabelle, &RecordGrid::cellClicked, this, &GridRoom::TabelleCellClick);
    connect(Tabelle, &RecordGrid::mouseUp, this, &GridRoom::TabelleMouseUp);
    connect(Tabelle, &RecordGrid::mouseEntered, this, &GridRoom::TabelleMouseEnter);
    connect(Tabelle, &RecordGrid::columnChooserRequested, this, &GridRoom::SpaltenauswahlClick);

    // The actions and submenus are made with empty texts and are found later by object name.
    // setMenuTexts has to run before the menu shows any words.
    PopupTabelle = new QMenu(window());
    PopupTabelle->setObjectName(QStringLiteral("PopupTabelle"));
    // Adds one action to the menu and names it. The object name is the only handle setMenuTexts
    // has to find the action again.
    auto item = [this](QMenu* menu, const char* name, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // The list filters (their commands are connected with the filters) and the category commands.
    for (const char* name : {"Inventarliste", "Bestellliste", "Leihliste", "Merkliste"})
        item(PopupTabelle, name, QString());
    QMenu* onlyCategory = PopupTabelle->addMenu(QString());
    onlyCategory->setObjectName(QStringLiteral("NurKatAnzeigen"));
    PopupTabelle->addSeparator();
    item(PopupTabelle, "Alles", QString());
    QMenu* setCategory = PopupTabelle->addMenu(QString());
    setCategory->setObjectName(QStringLiteral("Men_KategorieSetzen"));
    PopupTabelle->addSeparator();
    connect(item(PopupTabelle, "Spaltenauswahl", QString()), &QAction::triggered, this, &GridRoom::SpaltenauswahlClick);
    connect(item(PopupTabelle, "Reset", QString()), &QAction::triggered, this, &GridRoom::ResetClick);
    connect(item(PopupTabelle, "Alles_Auswaehlen", QString()), &QAction::triggered, this,
            &GridRoom::Alles_AuswaehlenClick);
    // The position is mapped from the viewport to screen coordinates, because the grid reports its
    // context-menu position relative to its viewport.
    connect(Tabelle, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupTabelle->popup(Tabelle->viewport()->mapToGlobal(pos)); });

    connect(ribbon.button("BtSpaltenauswahl"), &QToolButton::clicked, this, &GridRoom::SpaltenauswahlClick);
    connect(ribbon.button("BtRanking"), &QToolButton::clicked, this, &GridRoom::BtRankingClick);
    connect(ribbon.button("BtZuruecksetzen"), &QToolButton::clicked, this, &GridRoom::ResetClick);
}

void GridRoom::setMenuTexts() {
    // Each action is looked up by object name. A name with no matching action is skipped rather
    // than treated as an error.
    auto text = [this](const char* name, const QString& t) {
        if (auto* a = PopupTabelle->findChild<QAction*>(QString::fromLatin1(name))) a->setText(t);
    };
    text("Inventarliste",
         Language::formText(QStringLiteral("Inventarliste"), QStringLiteral("Inventarliste anzeigen")));
    text("Bestellliste", Language::formText(QStringLiteral("Bestellliste"), QStringLiteral("Bestellliste anzeigen")));
    text("Leihliste", Language::formText(QStringLiteral("Leihliste"), QStringLiteral("Leihliste anzeigen")));
    text("Merkliste", Language::formText(QStringLiteral("Merkliste"), QStringLiteral("Merkliste anzeigen")));
    text("Alles", Language::formText(QStringLiteral("Alles"), QStringLiteral("Alles anzeigen")));
    text("Spaltenauswahl",
         Language::formText(QStringLiteral("Spaltenauswahl"), QStringLiteral("Spaltenauswahl-Dialog")));
    text("Reset", Language::formText(QStringLiteral("Reset"), QStringLiteral("Spaltenauswahl zurücksetzen")));
    text("Alles_Auswaehlen", Language::formText(QStringLiteral("Alles_Auswaehlen"), QStringLiteral("Alles auswählen")));
    if (auto* m = PopupTabelle->findChild<QMenu*>(QStringLiteral("NurKatAnzeigen"))) m->setTitle(rs(rs_nurkategorie));
    if (auto* m = PopupTabelle->findChild<QMenu*>(QStringLiteral("Men_KategorieSetzen")))
        m->setTitle(rs(rs_auswahlkategorisieren));
}

// ---------------------------------------------------------------- grid events

void GridRoom::TabelleCellClick() {
    // Status panel 2 shows how many rows are selected. With none the panel is cleared, with 1 it
    // uses the singular word, and with 2 or more the plural: 3 rows give "3 " + rs_datensaetze + "
    // " + rs_ausgewaehlt.
    const int n = Tabelle->selectedRows().count();
    if (n <= 0) {
        status_.setPanelText(2, QString());
        return;
    }
    status_.setPanelText(2, QString::number(n) + QLatin1Char(' ') + (n < 2 ? rs(rs_datensatz) : rs(rs_datensaetze)) +
                                QLatin1Char(' ') + rs(rs_ausgewaehlt));
}

void GridRoom::highlightSearchHit() {
    Tabelle->clearSelectedRows();
    Tabelle->selectCurrentRow();
    // The hit becomes the new Shift+click anchor, so a Shift+click that follows extends the
    // selection from it.
    SelectionAnchor = Main.recNo();
    TabelleCellClick();
}

void GridRoom::TabelleMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    // Only Shift, Control and Alt are compared. Any other modifier bit does not keep a click from
    // counting as a plain Shift+click.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // A click that is not a left Shift+click, or that comes while the anchor is still its start
    // value 0, only moves the anchor to the clicked record.
    if (!(button == Qt::LeftButton && mods == Qt::ShiftModifier && SelectionAnchor > 0)) {
        SelectionAnchor = Main.recNo();
        return;
    }
    // e is the clicked record, where the walk stops.
    const int e = Main.recNo();
    // Controls are off during the walk and are turned back on after it. guarded catches the
    // failures it handles, so the enableControls call below is still reached after one of them.
    Main.disableControls();
    guarded(window(), [&] {
        // The range is walked from the anchor to the clicked row, marking each row on the way.
        if (Main.setRecNo(SelectionAnchor)) {
            Tabelle->selectCurrentRow();
            // Direction comes from the record numbers. With anchor 5 and a click on 9, next()
            // steps through 6, 7, 8 and 9; with anchor 9 and a click on 5, prior() steps back to
            // 5.
            const bool forward = SelectionAnchor < e;
            while (Main.recNo() != e) {
                const int before = Main.recNo();
                forward ? Main.next() : Main.prior();
                // If next() or prior() leaves the record number unchanged, the end of the data has
                // been reached, and the loop stops instead of running forever.
                if (Main.recNo() == before) break;
                Tabelle->selectCurrentRow();
            }
        }
    });
    Main.enableControls();
}

void GridRoom::TabelleMouseEnter() {
    // Hovering over the grid gives it keyboard focus and repaints the window.
    Tabelle->setFocus();
    if (QWidget* main = window()) main->update();
}

void GridRoom::TabelleTitleClick(int field) {
    klang(QStringLiteral("click.wav"));
    guarded(window(), [&] {
        // field is a field index that is passed to Main.field for its name. A false result means
        // the field cannot be sorted, which is shown as a message; any exception is shown by
        // guarded.
        if (!ToggleColumnSort(Main, Main.field(field).name))
            DialogService::instance().showMessage(window(), rs(rs_nachdiesemfeldkannnichtsortiertwerden));
    });
}

void GridRoom::Alles_AuswaehlenClick() {
    Tabelle->selectAll();
}

void GridRoom::BtRankingClick() {
    // The rating column is moved to the first position before the sort on it is toggled, so each
    // press also brings that column to the front.
    Tabelle->moveColumnTo(Fld::Bewertung, 0);
    guarded(window(), [this] { ToggleColumnSort(Main, QStringLiteral("Bewertung")); });
}

void GridRoom::ResetClick() {
    // The stored layout is erased first. If erasing fails, the failure is shown, and the grid is
    // still reset by the steps below.
    guarded(window(), [this] { ColumnLayoutStore(state_.Settings->fileName(), LayoutPrefix).erase(); });
    Tabelle->moveColumnTo(Fld::Bewertung, 45);
    // After the column move, the default columns are hidden and the widths are fitted, leaving the
    // grid in its default shape without reading the settings file.
    hideDefaultColumns();
    Tabelle->fitColumns();
}

void GridRoom::hideDefaultColumns() {
    // The default hidden columns are found by their fields, wherever they stand.
    for (const int field : {Fld::Typ, Fld::Abstrakt, Fld::Anmerkungen, Fld::Kreuzreferenz, Fld::Status})
        if (field < Main.fieldCount()) Tabelle->setColumnHidden(field, true);
}

void GridRoom::SpaltenauswahlClick() {
    RxDBGridColumsForm::ShowColumnsChooserForm(Tabelle, window());
}

// ---------------------------------------------------------------- column layout in the settings file

QList<ColumnNames> GridRoom::gridColumnNames() const {
    const QStringList folders = Language::defaultFolders();
    QList<ColumnNames> columns;
    // Columns are walked by visible position, left to right. Each entry carries the field index,
    // the column's current title, the field name and the field's caption from every language
    // folder, which are the names a stored column can be matched by.
    for (int pos = 0; pos < Main.fieldCount(); ++pos) {
        const int field = Tabelle->fieldAtPosition(pos);
        const QString name = Main.field(field).name;
        columns << ColumnNames{field, {Tabelle->columnTitle(field), name}, FieldCaptionInAllLanguages(name, folders)};
    }
    return columns;
}

void GridRoom::restoreColumnLayout() {
    QList<ColumnLayoutItem> items;
    try {
        items = ColumnLayoutStore(state_.Settings->fileName(), LayoutPrefix).read();
    } catch (const UserError&) {
        return; // an unreadable layout leaves the columns as they are
    }
    applyColumnLayout(items);
}

void GridRoom::applyColumnLayout(const QList<ColumnLayoutItem>& items) {
    // place pairs stored items with field indexes. Width, visibility and position are each applied
    // only when the item holds them, so a partial entry leaves the other properties of that column
    // unchanged.
    for (const auto& [field, item] : ColumnLayoutStore::place(items, gridColumnNames())) {
        if (item.width) Tabelle->setKnownColumnWidth(field, *item.width);
        if (item.visible) Tabelle->setColumnHidden(field, !*item.visible);
        if (item.index) Tabelle->moveColumnTo(field, *item.index);
    }
}

void GridRoom::saveColumnLayout() {
    // Saves the current widths, visibility and order under the same prefix that
    // restoreColumnLayout reads.
    ColumnLayoutStore(state_.Settings->fileName(), LayoutPrefix).save(Tabelle->columnLayout());
}
