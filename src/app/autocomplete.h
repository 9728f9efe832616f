#pragma once

#include "dbedit.h"
#include "hintdelay.h"
#include "wordcompletion.h"

#include <QPointer>
#include <QStringList>
#include <QTreeWidget>

class QFocusEvent;
class QKeyEvent;

// The word-completion popup of one field editor: a small list below or above the editor that offers the stored
// values going on from the word being typed. Up and Down move into the list, Enter or a click takes the chosen
// value, Esc closes the list. It lives on the editor's panel and follows only what the user types, not a record
// being shown; when its editor is freed it stays idle.
class AutoComplete : public QTreeWidget {
    Q_OBJECT
public:
    // Makes the popup on the panel for the editor, with its own sorted copy of the words. The word-file name is
    // kept for callers that pass one; nothing reads it.
    AutoComplete(QWidget* panel, const QString& wordFile, const QStringList& words, DbEdit* editor);
    ~AutoComplete() override;

    // The editor served, or nullptr once it is gone.
    DbEdit* editor() const { return editor_; }
    // The entries on offer, top to bottom.
    QStringList entries() const;
    // True when the key pressed in the editor belongs to the open popup (Enter, Up, Down, Esc).
    bool takesKey(int key) const;
    // Lets go of the editor: the popup closes and stays idle.
    void release();

    // The editor's text was typed into: offers the values that go on from the word before the caret.
    void EditOnChange();
    // A key in the editor while the popup is open; true when it was used up here.
    bool EditKeyDown(QKeyEvent* event);
    // The character of a key in the editor; true when it was swallowed (the Enter after a take).
    bool EditKeyPress(QKeyEvent* event);
    // Takes the chosen entry into the editor in place of the word.
    void AutoCompleteClick();
    // A key in the list; true when it was used up here.
    bool AutoCompleteKeyPress(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void hidePopup();
    // The editor or the list lost the focus.
    void focusLeft(QFocusEvent* event);
    void place();

    QPointer<DbEdit> editor_;
    QStringList words_;
    CompletionWord word_;
    bool taken_ = false;
    bool taking_ = false;
    bool typed_ = false;
    HintDelay hintDelay_;
};
