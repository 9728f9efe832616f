#include "choicebox.h"

#include "dialogservice.h"
#include "focusreason.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) { emit chosen(index); });
    // An item typed in full is taken at once, as the text of any other editor is: the record has it even when the
    // window is closed, or another record shown, before the box is left. An emptied box is taken only as the user
    // leaves it: it is mostly a step on the way to typing another item.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        const int index = itemOf(text);
        if (index >= 0) emit chosen(index);
    });
}

int ChoiceBox::itemOf(const QString& text) const {
    for (int i = 0; i < count(); ++i)
        if (itemText(i).compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void ChoiceBox::showValue(const QString& value) {
    const bool blocked = blockSignals(true);
    const int index = itemOf(value);
    setCurrentIndex(index);
    if (index < 0) setEditText(value);
    blockSignals(blocked);
}

void ChoiceBox::focusInEvent(QFocusEvent* event) {
    if (UserMovedFocus(event->reason())) emit entered();
    QComboBox::focusInEvent(event);
}

void ChoiceBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (UserMovedFocus(event->reason())) takeTyped();
}

void ChoiceBox::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !view()->isVisible()) takeTyped();
    QComboBox::keyPressEvent(event);
}

void ChoiceBox::takeTyped() {
    const QString text = currentText();
    if (text.isEmpty()) {
        emit chosen(-1);
        return;
    }
    const int index = itemOf(text);
    if (index >= 0) {
        // Shown as the list writes it.
        if (currentIndex() != index || text != itemText(index)) {
            const bool blocked = blockSignals(true);
            setCurrentIndex(index);
            blockSignals(blocked);
        }
        emit chosen(index);
        return;
    }
    DialogService::instance().beep();
    emit refused(text);
}
