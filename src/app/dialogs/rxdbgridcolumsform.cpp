/*
 * Edits the record grid's column layout as a three-column list: a check box for visibility, the
 * read-only title and the width. FillColumnsGrid copies columnLayout() into the rows. The arrow
 * buttons swap rows, the "all" box ticks or clears every row, and width edits are checked as they
 * are made. ApplyColumnsGrid walks the rows top to bottom, so row order becomes column order.
 * filling_ is set while the code itself changes items, so the itemChanged handler acts only on
 * user edits.
 */
#include "rxdbgridcolumsform.h"

#include "icons.h"
#include "recordgrid.h"
#include "resourcestrings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Width used at apply time for a row whose width cell holds no whole number.
constexpr int WidthWhenNoNumber = 65;

// A button without a caption says what it does as its tool tip and to screen readers.
void describe(QWidget* button, const QString& text) {
    button->setToolTip(text);
    button->setAccessibleName(text);
}
} // namespace

RxDBGridColumsForm::RxDBGridColumsForm(RecordGrid* grid, QWidget* parent) : QDialog(parent), grid_(grid) {
    setObjectName(QStringLiteral("TrxDBGridColumsForm"));
    setWindowTitle(QStringLiteral("Quorix"));
    resize(481, 648);
    auto* v = new QVBoxLayout(this);
    StringGrid1 = new QTableWidget(0, 3, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setAlternatingRowColors(true);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(0, 30);
    StringGrid1->setColumnWidth(1, 375);
    StringGrid1->setColumnWidth(2, 60);
    // The title column gives way to the scroll bar, so the width column always shows whole.
    StringGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto* h0 = new QTableWidgetItem(QString());
    auto* h1 = new QTableWidgetItem(Icons::get(Icons::Id::ColumnChooser), QString());
    auto* h2 = new QTableWidgetItem(QStringLiteral("<---->"));
    StringGrid1->setHorizontalHeaderItem(0, h0);
    StringGrid1->setHorizontalHeaderItem(1, h1);
    StringGrid1->setHorizontalHeaderItem(2, h2);
    v->addWidget(StringGrid1);
    auto* bottom = new QHBoxLayout;
    Alle = new QCheckBox(this);
    Alle->setObjectName(QStringLiteral("Alle"));
    describe(Alle, rs(rs_alle_auswaehlen));
    sbUp = new QToolButton(this);
    sbUp->setObjectName(QStringLiteral("sbUp"));
    sbUp->setArrowType(Qt::UpArrow);
    describe(sbUp, rs(rs_x_spalte_nach_oben));
    sbDown = new QToolButton(this);
    sbDown->setObjectName(QStringLiteral("sbDown"));
    sbDown->setArrowType(Qt::DownArrow);
    describe(sbDown, rs(rs_x_spalte_nach_unten));
    btnApply = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QString(), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    describe(btnApply, rs(rs_anwenden));
    btnOK = new QPushButton(rs(rs_ok), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAccessibleName(rs(rs_ok));
    QFont bold = btnOK->font();
    bold.setBold(true);
    btnOK->setFont(bold);
    btnOK->setDefault(true);
    bottom->addWidget(Alle);
    bottom->addWidget(sbUp);
    bottom->addWidget(sbDown);
    bottom->addStretch();
    bottom->addWidget(btnApply);
    bottom->addWidget(btnOK);
    v->addLayout(bottom);

    // Toggling Alle sets every row at once; it does not follow single rows that are ticked
    // afterwards.
    connect(Alle, &QCheckBox::toggled, this, [this](bool on) { on ? AlleOn() : AlleOff(); });
    connect(sbUp, &QToolButton::clicked, this, &RxDBGridColumsForm::sbUpClick);
    connect(sbDown, &QToolButton::clicked, this, &RxDBGridColumsForm::sbDownClick);
    connect(btnApply, &QPushButton::clicked, this, &RxDBGridColumsForm::btnApplyClick);
    connect(btnOK, &QPushButton::clicked, this, &RxDBGridColumsForm::btnOKClick);
    // Only the width column is checked, and never while filling_ is set, because validateWidth
    // rewrites the text and would otherwise run again.
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_ && item->column() == 2) validateWidth(item);
    });
}

void RxDBGridColumsForm::FillColumnsGrid() {
    filling_ = true;
    // The list works on copies of the values; the grid changes only in ApplyColumnsGrid.
    const QList<ColumnLayoutItem> columns = grid_->columnLayout();
    StringGrid1->setRowCount(int(columns.size()));
    for (int pos = 0; pos < columns.size(); ++pos) {
        const ColumnLayoutItem& column = columns.at(pos);
        auto* visible = new QTableWidgetItem;
        visible->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        visible->setCheckState(*column.visible ? Qt::Checked : Qt::Unchecked);
        auto* title = new QTableWidgetItem(column.caption);
        title->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        int width = *column.width;
        // A stored width of 0 is shown as the grid header's default section size.
        if (width == 0) width = grid_->horizontalHeader()->defaultSectionSize();
        auto* w = new QTableWidgetItem(QString::number(width));
        // UserRole keeps the last accepted width for validateWidth to fall back on.
        w->setData(Qt::UserRole, width);
        w->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        StringGrid1->setItem(pos, 0, visible);
        StringGrid1->setItem(pos, 1, title);
        StringGrid1->setItem(pos, 2, w);
    }
    filling_ = false;
}

void RxDBGridColumsForm::validateWidth(QTableWidgetItem* item) {
    // A text that is no whole number becomes the previous value (or 0); a negative number becomes 0.
    bool ok = false;
    // Examples: " 80 " gives 80, "-5" gives 0, and "abc" falls back to the stored UserRole value,
    // such as 120.
    int v = item->text().trimmed().toInt(&ok);
    if (!ok) {
        bool prevOk = false;
        v = item->data(Qt::UserRole).toString().toInt(&prevOk);
        if (!prevOk) v = 0;
    }
    if (v < 0) v = 0;
    // filling_ keeps the setText below from calling this method again through itemChanged.
    filling_ = true;
    item->setText(QString::number(v));
    item->setData(Qt::UserRole, v);
    filling_ = false;
}

void RxDBGridColumsForm::ApplyColumnsGrid() {
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        // Rows are matched to grid fields by title; a row whose title fieldByTitle does not find
        // is skipped.
        const int field = grid_->fieldByTitle(StringGrid1->item(row, 1)->text());
        if (field < 0) continue;
        grid_->setColumnHidden(field, StringGrid1->item(row, 0)->checkState() != Qt::Checked);
        // Moving the columns in row order lets each one land at its row index, since the earlier
        // rows have already been placed.
        grid_->moveColumnTo(field, row);
        bool ok = false;
        int width = StringGrid1->item(row, 2)->text().trimmed().toInt(&ok);
        // At apply time "x" becomes 65, and "0" or "-3" becomes the default section size.
        if (!ok)
            width = WidthWhenNoNumber;
        else if (width <= 0)
            width = grid_->horizontalHeader()->defaultSectionSize(); // a width of 0 would hide a ticked column
        grid_->setKnownColumnWidth(field, width);
    }
}

void RxDBGridColumsForm::AlleOn() {
    for (int row = 0; row < StringGrid1->rowCount(); ++row)
        StringGrid1->item(row, 0)->setCheckState(Qt::Checked);
}

void RxDBGridColumsForm::AlleOff() {
    for (int row = 0; row < StringGrid1->rowCount(); ++row)
        StringGrid1->item(row, 0)->setCheckState(Qt::Unchecked);
}

void RxDBGridColumsForm::swapRows(int a, int b) {
    filling_ = true;
    for (int c = 0; c < 3; ++c) {
        // takeItem detaches the items without deleting them, so they can be put into the other
        // row; filling_ silences the itemChanged signals from setItem.
        QTableWidgetItem* x = StringGrid1->takeItem(a, c);
        QTableWidgetItem* y = StringGrid1->takeItem(b, c);
        StringGrid1->setItem(a, c, y);
        StringGrid1->setItem(b, c, x);
    }
    filling_ = false;
}

void RxDBGridColumsForm::sbUpClick() {
    const int row = StringGrid1->currentRow();
    // row > 0 excludes both the top row and -1 (no current row).
    if (StringGrid1->rowCount() > 1 && row > 0) {
        swapRows(row, row - 1);
        // Selecting the moved row keeps it current, so repeated clicks move it further.
        StringGrid1->selectRow(row - 1);
    }
}

void RxDBGridColumsForm::sbDownClick() {
    const int row = StringGrid1->currentRow();
    if (row >= 0 && row < StringGrid1->rowCount() - 1) {
        swapRows(row, row + 1);
        StringGrid1->selectRow(row + 1);
    }
}

void RxDBGridColumsForm::btnApplyClick() {
    ApplyColumnsGrid();
}

void RxDBGridColumsForm::btnOKClick() {
    ApplyColumnsGrid();
    accept();
}

void RxDBGridColumsForm::ShowColumnsChooserForm(RecordGrid* grid, QWidget* parent) {
    RxDBGridColumsForm form(grid, parent);
    form.FillColumnsGrid();
    // The result of exec is not used; OK has already applied the list, and Cancel keeps what an
    // earlier Apply did.
    form.exec(); // OK applies the list itself
}
