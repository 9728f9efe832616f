/*
 * A two-column name and text table whose mode, chosen by setCaption or setPickMode before showing,
 * decides where the rows come from, what can be edited and what OK does. FormShow fills the table
 * once, on first show. Strings and Pick read the configuration folder's string list; Categories
 * reads CategoryList. rows() joins each non-empty row back into name=text. OK saves those lines to
 * the file or copies them into CategoryList. In Pick mode it stores the current row's name
 * instead. The file access runs inside guarded, and a failed save keeps the dialog open.
 */
#include "form_strings.h"

#include "guard.h"
#include "resourcestrings.h"
#include "stringlistfile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Form_Strings::Form_Strings(const QString& configDir, QWidget* parent) : QDialog(parent), configDir_(configDir) {
    setObjectName(QStringLiteral("Form_Strings"));
    resize(617, 332);
    ValueListEditor1 = new QTableWidget(0, 2, this);
    ValueListEditor1->setObjectName(QStringLiteral("ValueListEditor1"));
    ValueListEditor1->setMinimumHeight(280);
    ValueListEditor1->setColumnWidth(0, 64);
    ValueListEditor1->horizontalHeader()->setStretchLastSection(true);
    ValueListEditor1->verticalHeader()->hide();
    ValueListEditor1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ValueListEditor1->setSelectionMode(QAbstractItemView::SingleSelection);
    BtnPlus = new QPushButton(QStringLiteral("+"), this);
    BtnPlus->setObjectName(QStringLiteral("BtnPlus"));
    BtnMinus = new QPushButton(QStringLiteral("-"), this);
    BtnMinus->setObjectName(QStringLiteral("BtnMinus"));
    BitBtn4 = new QPushButton(rs(rs_ok), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setDefault(true);
    // Without auto-default, focusing "+" or "-" does not steal Enter from BitBtn4, the one default
    // button.
    for (QPushButton* b : {BtnPlus, BtnMinus})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnPlus);
    buttons->addWidget(BtnMinus);
    buttons->addStretch();
    buttons->addWidget(BitBtn4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ValueListEditor1);
    layout->addLayout(buttons);

    connect(BtnPlus, &QPushButton::clicked, this, &Form_Strings::addRow);
    connect(BtnMinus, &QPushButton::clicked, this, &Form_Strings::removeRow);
    connect(BitBtn4, &QPushButton::clicked, this, &Form_Strings::BitBtn4Click);
    // A double click picks only in Pick mode; in the other modes it is left to the table's edit
    // triggers.
    connect(ValueListEditor1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (mode_ == Mode::Pick) pickRow(row);
    });
}

void Form_Strings::setCaption(const QString& caption) {
    setWindowTitle(caption);
    // The caption must equal the resource text exactly; any other caption gives Mode::None, an
    // empty table and an OK that only closes.
    if (caption == rs(rs_bibtexstrings))
        mode_ = Mode::Strings;
    else if (caption == rs(rs_kategorienaendern))
        mode_ = Mode::Categories;
    else
        mode_ = Mode::None;
}

void Form_Strings::setPickMode() {
    setWindowTitle(rs(rs_bibtexstrings));
    mode_ = Mode::Pick;
}

void Form_Strings::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void Form_Strings::FormShow() {
    // filled_ limits filling to the first show, so hiding and showing the dialog again keeps the
    // user's edits instead of reloading.
    if (filled_) return;
    filled_ = true;
    guarded(this, [&] {
        switch (mode_) {
        case Mode::Strings:
        case Mode::Pick:
            fill(StringListFile(configDir_).sortedLines(), rs(rs_abkuerzung), rs(rs_text));
            break;
        case Mode::Categories:
            fill(CategoryList, rs(rs_kategorie), rs(rs_bezeichnung));
            break;
        case Mode::None:
            break;
        }
    });
    // Only Strings mode may add or remove rows; Categories edits the texts of fixed rows.
    const bool rowsEditable = mode_ == Mode::Strings;
    BtnPlus->setVisible(rowsEditable);
    BtnMinus->setVisible(rowsEditable);
    // Pick and None leave every cell read-only.
    if (mode_ != Mode::Strings && mode_ != Mode::Categories)
        ValueListEditor1->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void Form_Strings::fill(const QStringList& lines, const QString& nameTitle, const QString& textTitle) {
    ValueListEditor1->setHorizontalHeaderLabels({nameTitle, textTitle});
    ValueListEditor1->setRowCount(0);
    for (const QString& line : lines) {
        if (line.isEmpty()) continue;
        // Split at the first "=" as written, so that an unchanged row is written back unchanged.
        const qsizetype eq = line.indexOf(u'=');
        const int row = ValueListEditor1->rowCount();
        ValueListEditor1->insertRow(row);
        auto* name = new QTableWidgetItem(eq < 0 ? line : line.left(eq));
        if (mode_ == Mode::Categories) name->setFlags(name->flags() & ~Qt::ItemIsEditable); // the letters A to E stay
        ValueListEditor1->setItem(row, 0, name);
        ValueListEditor1->setItem(row, 1, new QTableWidgetItem(eq < 0 ? QString() : line.mid(eq + 1)));
    }
    // The first row's text cell starts as current, so OK in Pick mode picks the first row when the
    // user chose nothing.
    if (ValueListEditor1->rowCount() > 0) ValueListEditor1->setCurrentCell(0, 1);
}

QStringList Form_Strings::rows() const {
    QStringList lines;
    for (int row = 0; row < ValueListEditor1->rowCount(); ++row) {
        const QTableWidgetItem* name = ValueListEditor1->item(row, 0);
        const QTableWidgetItem* text = ValueListEditor1->item(row, 1);
        const QString n = name ? name->text() : QString();
        const QString t = text ? text->text() : QString();
        // Only rows whose two cells are both blank are dropped; other rows keep their spaces, so "
        // a = b " is written back exactly so.
        if (n.trimmed().isEmpty() && t.trimmed().isEmpty()) continue; // a row added and left empty
        lines.append(n + QLatin1Char('=') + t);
    }
    return lines;
}

void Form_Strings::BitBtn4Click() {
    switch (mode_) {
    case Mode::Strings:
        // When guarded reports the save as failed, returning before accept() keeps the dialog and
        // its edits open.
        if (!guarded(this, [&] { StringListFile(configDir_).save(rows()); })) return;
        break;
    case Mode::Categories:
        CategoryList = rows();
        break;
    case Mode::Pick:
        // With no current row, Pick mode falls through to accept() and chosen_ stays empty.
        if (ValueListEditor1->currentRow() >= 0) {
            pickRow(ValueListEditor1->currentRow());
            return;
        }
        break;
    case Mode::None:
        break;
    }
    accept();
}

void Form_Strings::pickRow(int row) {
    const QTableWidgetItem* name = ValueListEditor1->item(row, 0);
    // Trimming makes a name cell "acm " yield "acm"; a row without a name item yields an empty
    // choice.
    chosen_ = name ? name->text().trimmed() : QString();
    accept();
}

void Form_Strings::addRow() {
    const int row = ValueListEditor1->rowCount();
    ValueListEditor1->insertRow(row);
    ValueListEditor1->setItem(row, 0, new QTableWidgetItem);
    ValueListEditor1->setItem(row, 1, new QTableWidgetItem);
    ValueListEditor1->setCurrentCell(row, 0);
    // editItem opens the name cell's editor at once; if the user leaves the row empty, rows()
    // skips it.
    ValueListEditor1->editItem(ValueListEditor1->item(row, 0));
}

void Form_Strings::removeRow() {
    const int row = ValueListEditor1->currentRow();
    // currentRow() is -1 when no row is current, and then nothing is removed.
    if (row >= 0) ValueListEditor1->removeRow(row);
}
