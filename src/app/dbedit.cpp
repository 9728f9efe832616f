#include "dbedit.h"

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent), link_(this, [this] { refresh(); }) {
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { link_.store(t); });
}

void DbEdit::refresh() {
    const int bytes = link_.maxBytes();
    setMaxLength(bytes > 0 ? bytes : 32767);
    const QString t = link_.text();
    if (t != text())
        setText(t);
}
