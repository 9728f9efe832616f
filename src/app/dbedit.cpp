#include "dbedit.h"

#include "editorrules.h"

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent), link_(this, [this] { refresh(); }) {
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { link_.store(t); });
    // Every field editor of a record is an editor of the window, where the record and page keys work.
    MarkAsEditor(this);
}

void DbEdit::refresh() {
    // Setting the length (even to the same value) would clear the edit's undo history.
    const int bytes = link_.maxBytes();
    const int length = bytes > 0 ? bytes : 32767;
    if (maxLength() != length) setMaxLength(length);
    const QString t = link_.text();
    if (t != text()) setText(t);
}
