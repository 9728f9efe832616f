// The record grid: selection, sorting, the ranking and reset buttons, the column chooser and the column layout
// kept in the settings file.
#include "columnlayoutstore.h"
#include "columnsort.h"
#include "dialogservice.h"
#include "form1.h"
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
// The key prefix under which the column layout is stored in the settings file. Reset, restore and
// save all use it.
const QString LayoutPrefix = QStringLiteral("Form1.Tabelle");
} // namespace

void Form1::connectGrid() {
    // The status line names the record the grid and the editor show, also after a sort moved it (the table sends
    // no notices while detached; attaching refreshes the line).
    connect(&Main, &RecordTable::currentChanged, this, &Form1::showRecordPosition);
    connect(&Main, &RecordTable::recordsReset, this, &Form1::showRecordPosition);
    connect(Tabelle, &RecordGrid::titleClicked, this, &Form1::TabelleTitleClick);
    connect(Tabelle, &RecordGrid::cellClicked, this, &Form1::TabelleCellClick);
    connect(Tabelle, &RecordGrid::mouseUp, this, &Form1::TabelleMouseUp);
    connect(Tabelle, &RecordGrid::mouseEntered, this, &Form1::TabelleMouseEnter);
    connect(Tabelle, &RecordGrid::columnChooserRequested, this, &Form1::SpaltenauswahlClick);

    // The actions get object names so that connectFilters and setGridMenuTexts can find them;
    // their texts stay empty until setGridMenuTexts runs. connectFilters looks up actions in
    // PopupTabelle, so this must run first.
    PopupTabelle = new QMenu(this);
    PopupTabelle->setObjectName(QStringLiteral("PopupTabelle"));
    // The helper returns the new action so the caller can connect it.
    auto item = [this](QMenu* menu, const char* name, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // The list filters (their commands are connected with the filters) and the category commands.
    for (const char* name : {"Inventarliste", "Bestellliste", "Leihliste", "Merkliste"})
        item(PopupTabelle, name, QString());
    // This submenu stays empty here; connectFilters adds the NurKatA to NurKatE actions.
    QMenu* onlyCategory = PopupTabelle->addMenu(QString());
    onlyCategory->setObjectName(QStringLiteral("NurKatAnzeigen"));
    PopupTabelle->addSeparator();
    item(PopupTabelle, "Alles", QString());
    QMenu* setCategory = PopupTabelle->addMenu(QString());
    setCategory->setObjectName(QStringLiteral("Men_KategorieSetzen"));
    PopupTabelle->addSeparator();
    connect(item(PopupTabelle, "Spaltenauswahl", QString()), &QAction::triggered, this, &Form1::SpaltenauswahlClick);
    connect(item(PopupTabelle, "Reset", QString()), &QAction::triggered, this, &Form1::ResetClick);
    connect(item(PopupTabelle, "Alles_Auswaehlen", QString()), &QAction::triggered, this,
            &Form1::Alles_AuswaehlenClick);
    // The position comes in viewport coordinates and is mapped to global coordinates for popup.
    connect(Tabelle, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupTabelle->popup(Tabelle->viewport()->mapToGlobal(pos)); });

    connect(ribbonButton("BtSpaltenauswahl"), &QToolButton::clicked, this, &Form1::SpaltenauswahlClick);
    connect(ribbonButton("BtRanking"), &QToolButton::clicked, this, &Form1::BtRankingClick);
    connect(ribbonButton("BtZuruecksetzen"), &QToolButton::clicked, this, &Form1::ResetClick);
}

void Form1::setGridMenuTexts() {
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

void Form1::TabelleCellClick() {
    // Panel 2 shows the selected-row count, with the singular word only for one row: n = 3 gives
    // "3", the plural word, then the "selected" word. The panel is emptied when no row is
    // selected.
    const int n = Tabelle->selectedRows().count();
    if (n <= 0) {
        StatusBar1->setPanelText(2, QString());
        return;
    }
    StatusBar1->setPanelText(2, QString::number(n) + QLatin1Char(' ') +
                                    (n < 2 ? rs(rs_datensatz) : rs(rs_datensaetze)) + QLatin1Char(' ') +
                                    rs(rs_ausgewaehlt));
}

// The selection is reduced to the hit's row, and the anchor is set there so a later Shift-click
// extends from it.
void Form1::highlightSearchHit() {
    Tabelle->clearSelectedRows();
    Tabelle->selectCurrentRow();
    SelectionAnchor = Main.recNo();
    TabelleCellClick();
}

void Form1::TabelleMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Any click other than a plain Shift+left click with a positive anchor only moves the anchor
    // to the current record. This includes Ctrl or Alt clicks and right clicks.
    if (!(button == Qt::LeftButton && mods == Qt::ShiftModifier && SelectionAnchor > 0)) {
        SelectionAnchor = Main.recNo();
        return;
    }
    const int e = Main.recNo();
    // Controls are switched off for the walk and switched on again after the guarded block.
    Main.disableControls();
    guarded(this, [&] {
        // The range is walked from the anchor to the clicked row, marking each row on the way.
        if (Main.setRecNo(SelectionAnchor)) {
            Tabelle->selectCurrentRow();
            const bool forward = SelectionAnchor < e;
            while (Main.recNo() != e) {
                const int before = Main.recNo();
                forward ? Main.next() : Main.prior();
                // The walk stops when next or prior no longer moves the record, so a row that
                // cannot be reached ends the loop instead of repeating it.
                if (Main.recNo() == before) break;
                Tabelle->selectCurrentRow();
            }
        }
    });
    Main.enableControls();
}

void Form1::TabelleMouseEnter() {
    Tabelle->setFocus();
    update();
}

void Form1::TabelleTitleClick(int field) {
    klang(QStringLiteral("click.wav"));
    guarded(this, [&] {
        // The field index is that of the clicked column in Main. A false result, meaning the field
        // cannot be sorted, is reported as a message.
        if (!ToggleColumnSort(Main, Main.field(field).name))
            DialogService::instance().showMessage(this, rs(rs_nachdiesemfeldkannnichtsortiertwerden));
    });
}

void Form1::Alles_AuswaehlenClick() {
    Tabelle->selectAll();
}

void Form1::BtRankingClick() {
    // The ranking column moves to the front, and the sort by Bewertung is toggled. The toggle's
    // result is ignored, so no message appears here.
    Tabelle->moveColumnTo(Fld::Bewertung, 0);
    guarded(this, [this] { ToggleColumnSort(Main, QStringLiteral("Bewertung")); });
}

void Form1::ResetClick() {
    // The stored layout is erased first. The ranking column goes back to position 45, the default
    // columns are hidden and the widths are fitted to the contents.
    guarded(this, [this] { ColumnLayoutStore(Settings->fileName(), LayoutPrefix).erase(); });
    Tabelle->moveColumnTo(Fld::Bewertung, 45);
    hideDefaultColumns();
    Tabelle->fitColumns();
}

void Form1::hideDefaultColumns() {
    // The default hidden columns are found by their fields, wherever they stand.
    for (const int field : {Fld::Typ, Fld::Abstrakt, Fld::Anmerkungen, Fld::Kreuzreferenz, Fld::Status})
        if (field < Main.fieldCount()) Tabelle->setColumnHidden(field, true);
}

void Form1::SpaltenauswahlClick() {
    RxDBGridColumsForm::ShowColumnsChooserForm(Tabelle, this);
}

// ---------------------------------------------------------------- column layout in the settings file

QList<ColumnNames> Form1::gridColumnNames() const {
    const QStringList folders = Language::defaultFolders();
    QList<ColumnNames> columns;
    // The fields are walked by visual position. Each one carries its field index, its grid title
    // and name, and its captions in every default language folder; these are handed to
    // ColumnLayoutStore::place with the stored items.
    for (int pos = 0; pos < Main.fieldCount(); ++pos) {
        const int field = Tabelle->fieldAtPosition(pos);
        const QString name = Main.field(field).name;
        columns << ColumnNames{field, {Tabelle->columnTitle(field), name}, FieldCaptionInAllLanguages(name, folders)};
    }
    return columns;
}

void Form1::restoreColumnLayout() {
    QList<ColumnLayoutItem> items;
    try {
        items = ColumnLayoutStore(Settings->fileName(), LayoutPrefix).read();
    } catch (const UserError&) {
        return; // an unreadable layout leaves the columns as they are
    }
    applyColumnLayout(items);
}

void Form1::applyColumnLayout(const QList<ColumnLayoutItem>& items) {
    // Each part of an item is applied only when it is present, in this order: width, then
    // visibility, then position.
    for (const auto& [field, item] : ColumnLayoutStore::place(items, gridColumnNames())) {
        if (item.width) Tabelle->setKnownColumnWidth(field, *item.width);
        if (item.visible) Tabelle->setColumnHidden(field, !*item.visible);
        if (item.index) Tabelle->moveColumnTo(field, *item.index);
    }
}

void Form1::saveColumnLayout() {
    // The grid's current layout is written under the same prefix that restoreColumnLayout reads.
    ColumnLayoutStore(Settings->fileName(), LayoutPrefix).save(Tabelle->columnLayout());
}
