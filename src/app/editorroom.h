#pragma once

#include "editorrules.h"
#include "room.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class AutoComplete;
class DbComboBox;
class DbEdit;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QToolButton;
class RadioGroup;
class RecordRoom;

// The record editor's page "Basis" and keywords: the choice of the entry type and the panel of field editors built
// for the type chosen (taken off again before the next type's editors come) with their word completion and
// abbreviations; the editors every type has (key, year, language, filing code, note, URL with its link); the field
// editors' keyboard shortcuts; and the keyword editor with its picker.
class EditorRoom : public Room {
    Q_OBJECT
public:
    // Makes the type choice and the editors every type has on the fixed panel, and the (empty) panel of the type's
    // editors below it; the window lays the panels out. Keys typed in the ribbon are no editor's.
    EditorRoom(AppState& state, Frame& frame, const QWidget& ribbon, QWidget* basisPanel, QWidget* content);
    ~EditorRoom() override;

    // Makes the keyword editor with its label and picker button on a panel; the window puts the row in place.
    QHBoxLayout* buildKeywordRow(QWidget* panel);
    // The record commands that the editors' keys give (set by the window).
    void setRecords(RecordRoom& records) { records_ = &records; }

    // Takes the editors generated on a panel off it (they are freed once the event loop is back).
    void Sauber(QWidget* panel);
    // Takes a generated editor off the form at once and frees it once the event loop is back.
    void retireEditor(QWidget* editor);
    void DokuTypWahlChange();
    // Refills the type choice with the current language's captions without changing the record's type.
    void setTypeCaptions(const QStringList& captions);
    // The keyboard shortcuts of the field editors.
    void FormKeyDown(QKeyEvent* event);

    // Off while the record table is detached: a change of the choice then is no change of the record's type.
    bool typeChoiceAttached = true;
    // Where the last type editor ends when the form stands unscrolled, in client coordinates.
    int LastEditorBottom = 0;
    // The word-completion popup of the field editor entered last (none at start).
    QPointer<AutoComplete> ActiveAutoComplete;
    // The words the popup of the field editor entered last offers.
    QStringList AutoCompleteWords;
    // Hook filled by a command that comes with its own dialog: the abbreviation picker of a field editor's double
    // click (returns the chosen abbreviation, empty for none).
    std::function<QString()> abbreviationPicker;

    // ---- controls (component names as object names)
    RadioGroup* DokuTypWahl;
    QWidget* Panel_dyn;
    DbEdit* EditKuerzel = nullptr;
    QToolButton* BtEditKuerzel = nullptr;
    DbEdit* EditJahr = nullptr;
    DbComboBox* ComboSprache = nullptr;
    DbEdit* EditAblagecode = nullptr;
    DbEdit* EditNotiz = nullptr;
    DbEdit* EditURL = nullptr;
    QToolButton* BtEditURL = nullptr;
    QLabel* LinkLabel = nullptr;
    DbEdit* EditSchlagworte = nullptr;
    QToolButton* SchlagwortButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFixedEditors(QWidget* basisPanel);
    void connectKeyEditor();
    void connectUrlEditor();
    void BtEditKuerzelClick();
    void EditKuerzelExit();
    void BtEditURLClick();
    void EditURLChange(const QString& text);
    void EditURLMouseLeave();
    void EditURLExit();
    void postChangedUrl();
    void EditSchlagworteExit();
    void SchlagwortButtonClick();
    void EditEnter(QWidget* editor);
    void EditExit(QWidget* editor);
    void Behandeldoppelclick(QWidget* editor);
    void buildTypeEditors(int type);

    const QWidget& ribbon_;
    RecordRoom* records_ = nullptr;
    bool urlEdited_ = false;
    KeyEdit keyEdit_;
    int LastLeftEditorTop = 0;
};
