/*
 * Binds a plain-text memo to a record field: each text change is stored, except those made while
 * refresh writes the field's value in.
 */
#include "dbmemo.h"

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent), link_(this, [this] { refresh(); }) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!refreshing_) link_.store(toPlainText());
    });
}

void DbMemo::refresh() {
    const QString t = link_.text();
    if (t == toPlainText()) return;
    refreshing_ = true;
    setPlainText(t);
    refreshing_ = false;
}
