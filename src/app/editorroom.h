#pragma once

#include "editorrules.h"
#include "room.h"

#include <QPointer>

class AutoComplete;
class DbEdit;
class QLabel;
class QToolButton;
class RadioGroup;

// Part of the record editor: the choice of the entry type and the panel of field editors built for the type chosen
// (taken off again before the next type's editors come), the key editor, the URL editor with its link and the
// keyword editor with its picker.
class EditorRoom : public Room {
    Q_OBJECT
public:
    // Makes the type choice on the fixed panel and the (empty) panel of the type's editors below it; the window lays
    // them out.
    EditorRoom(AppState& state, Frame& frame, QWidget* basisPanel, QWidget* content);
    ~EditorRoom() override;

    // Takes the editors generated on a panel off it (they are freed once the event loop is back).
    void Sauber(QWidget* panel);
    // Takes a generated editor off the form at once and frees it once the event loop is back.
    void retireEditor(QWidget* editor);
    void DokuTypWahlChange();
    // Refills the type choice with the current language's captions without changing the record's type.
    void setTypeCaptions(const QStringList& captions);
    // Connects the key editor and its edit button (made by the window into the fixed panel).
    void connectKeyEditor();
    // Connects the keyword editor and its picker button (made by the window on the page "Inhalt").
    void connectKeywordEditor();
    // Connects the URL editor, its file button and its link (made by the window into the fixed panel).
    void connectUrlEditor();

    // Off while the record table is detached: a change of the choice then is no change of the record's type.
    bool typeChoiceAttached = true;
    // Where the last type editor ends when the form stands unscrolled, in client coordinates.
    int LastEditorBottom = 0;
    // The word-completion popup of the field editor entered last (none at start).
    QPointer<AutoComplete> ActiveAutoComplete;

    // ---- controls (component names as object names)
    RadioGroup* DokuTypWahl;
    QWidget* Panel_dyn;
    DbEdit* EditKuerzel = nullptr;
    QToolButton* BtEditKuerzel = nullptr;
    DbEdit* EditURL = nullptr;
    QToolButton* BtEditURL = nullptr;
    QLabel* LinkLabel = nullptr;
    DbEdit* EditSchlagworte = nullptr;
    QToolButton* SchlagwortButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BtEditKuerzelClick();
    void EditKuerzelExit();
    void BtEditURLClick();
    void EditURLChange(const QString& text);
    void EditURLMouseLeave();
    void EditURLExit();
    void postChangedUrl();
    void EditSchlagworteExit();
    void SchlagwortButtonClick();
    bool urlEdited_ = false;
    KeyEdit keyEdit_;
    void buildTypeEditors(int type);
};
