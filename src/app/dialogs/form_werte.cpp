/*
 * Shows the collection values as one read-only table row with one column per value. ComputeValues
 * gets the sums from the record table, formats them for the given locale and writes each into its
 * column under the status titles. The only button accepts.
 */
#include "form_werte.h"

#include "collectionvalues.h"
#include "resourcestrings.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Form_Werte::Form_Werte(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form_Werte"));
    setWindowTitle(rs(rs_wertbibiliothek));
    setFixedSize(471, 119);
    StringGrid1 = new QTableWidget(1, 0, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    StringGrid1->horizontalHeader()->setSectionsClickable(false);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ButtonPanel1 = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    ButtonPanel1->setObjectName(QStringLiteral("ButtonPanel1"));
    QPushButton* ok = ButtonPanel1->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setText(rs(rs_ok));
    connect(ButtonPanel1, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(ButtonPanel1);
}

void Form_Werte::ComputeValues(const RecordTable& table, const QLocale& locale) {
    const QStringList values = FormatValues(::ComputeValues(table), locale);
    // Dropping to zero columns first discards the cells of an earlier call before the new columns
    // are made.
    StringGrid1->setColumnCount(0);
    StringGrid1->setColumnCount(int(values.size()));
    // The four titles go to the columns in this order: acquired, ordered, lent, wish list,
    // matching the order of the values.
    StringGrid1->setHorizontalHeaderLabels({rs(rs_erworben), rs(rs_bestellt), rs(rs_verliehen), rs(rs_wunschliste)});
    for (int column = 0; column < values.size(); ++column) {
        auto* item = new QTableWidgetItem(values.at(column));
        // With only ItemIsEnabled, a value cell can be neither selected nor edited.
        item->setFlags(Qt::ItemIsEnabled);
        StringGrid1->setItem(0, column, item);
    }
}
