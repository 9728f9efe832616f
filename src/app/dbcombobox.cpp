/*
 * Binds an editable combo box to a record field through DataLink: typed text and activated items
 * are stored, and table notices show the field again.
 */
#include "dbcombobox.h"

#include <QLineEdit>

DbComboBox::DbComboBox(QWidget* parent) : QComboBox(parent), link_(this, [this] { refresh(); }) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { link_.store(t); });
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (!refreshing_) link_.store(itemText(i));
    });
}

void DbComboBox::refresh() {
    const QString t = link_.text();
    if (t == currentText()) return;
    refreshing_ = true;
    // With no exactly matching item, findText gives -1, so nothing is selected and the edit text
    // alone shows the value.
    setCurrentIndex(findText(t, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    setEditText(t);
    refreshing_ = false;
}
