#pragma once

#include <QComboBox>

// An editable choice whose value is one of its items, or nothing: the user picks an item from the list, by mouse or
// by keyboard, or types it (case does not matter). A typed text that is no item is refused when the user leaves the
// box or presses Enter: the box beeps, and its owner shows the record's value again.
class ChoiceBox : public QComboBox {
    Q_OBJECT
public:
    explicit ChoiceBox(QWidget* parent = nullptr);
    // Shows a stored value and stores nothing: the item equal to it regardless of case, or the value itself with no
    // item selected when none is.
    void showValue(const QString& value);
    // The first item equal to the text regardless of case, or -1.
    int itemOf(const QString& text) const;

signals:
    // The user came into the box by mouse or keyboard; not when the focus comes back from the box's own list or
    // from another window.
    void entered();
    // The user chose the item at index, or emptied the box (-1).
    void chosen(int index);
    // The user left the box, or pressed Enter, with a text that is no item; the box has beeped.
    void refused(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The text typed, taken as the user leaves it: an item, nothing, or refused.
    void takeTyped();
};
