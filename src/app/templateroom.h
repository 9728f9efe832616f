#pragma once

#include "room.h"
#include "templatelist.h"

#include <QList>
#include <QString>

class ExamplePanel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QRadioButton;
class QToolButton;
class Ribbon;

// The citation templates: the template page's editor with its example, and the slots and the preset of the ribbon
// tab "Formatvorlage". The two templates themselves live in the shared state, where the bibliography and the Word
// style sheet read them.
class TemplateRoom : public Room {
    Q_OBJECT
public:
    // Builds the template editor on its page and connects the ribbon's template commands.
    TemplateRoom(AppState& state, Frame& frame, Ribbon& ribbon, QWidget& page);

    // Loads the slot last saved to (start-up) and saves the templates into it (the window closes; throws when that
    // failed).
    void loadTemplatesAtStart();
    void saveTemplatesAtClose();
    // Puts the current language's texts on the editor; the type buttons may switch the template shown.
    void applyTemplateTexts();
    // Shows the templates in memory again, in the new language; unsaved edits stay.
    void showInNewLanguage();
    // The template page was shown, or left (which saves the slot).
    void KTabSheet_FormatvorlageShow();
    void KTabSheet_FormatvorlageExit();
    // Shows the example below the editor (made the first time) and hides it.
    void showExample();
    void hideExample();
    // The editor's controls in the order Tab moves through them.
    QList<QWidget*> tabOrder() const;

    // The template the editor shows and changes: the citation template while RadioButton1 is ticked.
    TemplateList& shownTemplate();
    // Fills the list of fields that may still be added to the shown template.
    void FillFieldList();
    // Puts the preset into both templates.
    void PresetLadenClick();

    // ---- controls (component names as object names)
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QListWidget* Feldliste = nullptr;
    QListWidget* Reihenfolge = nullptr;
    QGroupBox* EigenschaftenGroup = nullptr;
    QList<QCheckBox*> EigenschaftenBoxes;
    QCheckBox* NurNachname = nullptr;
    QCheckBox* Last_First = nullptr;
    QLineEdit* EditFuellzeichen = nullptr;
    QToolButton* BitAuswahlFelder = nullptr;
    QToolButton* BitFuellzeichen = nullptr;
    QToolButton* BitNachOben = nullptr;
    QToolButton* BitNachUnten = nullptr;
    QToolButton* BitLoeschen = nullptr;
    // The example below the editor (none until the page is first shown).
    ExamplePanel* BeispielPanel = nullptr;

private:
    void buildTemplatePage(QWidget& page);
    void connectTemplates();
    // Saves both templates into the slot chosen for saving and remembers it; false (after telling the user) when
    // the file could not be written.
    bool VorlageSichernClick();
    // Saves both templates into the slot chosen for saving and remembers it; throws when that failed.
    void saveTemplateSlot();
    // Loads both templates from the slot chosen for loading.
    void SpkLadenVonClick();
    // The other template type was chosen: saves the slot, then loads the slot chosen for loading.
    void Typ_FormatvorlageSelectionChanged();
    // The template editor's handlers.
    void ReihenfolgeClick();
    void ReihenfolgeSelectionChange();
    void EigenschaftenGroupItemClick(int index);
    void NurNachnameChange();
    void Last_FirstChange();
    void BitAuswahlFelderClick();
    void FeldlisteDblClick();
    void FeldlisteClick();
    void BitFuellzeichenClick();
    void EditFuellzeichenEnter();
    void BitNachObenClick();
    void BitNachUntenClick();
    void BitLoeschenClick();
    // Paints the current record formatted by the shown template on the example panel; false when it drew
    // nothing (no record, or the window is closing).
    bool BeispielZitat(QPainter& painter);

    void selectTemplateType();
    QString slotLetter(const char* group) const;
    QRadioButton* slotButton(const char* group, const QString& letter) const;
    int chosenTemplateItem() const;
    void rebuildTemplateDisplay(int chosen);
    void refreshTemplateEditor(int chosen = -1);
    void showItemStyles(int item);
    void setAuthorFormat(QCheckBox* box, QCheckBox* other, QChar format);
    void repaintExample();
    // Height in pixels of the text in the main window's font.
    int TextHeightInFormFont(const QString& text) const;

    Ribbon& ribbon_;
    QWidget* Panel_LitVerz = nullptr;
    QLabel* Label_TypFormatvorlage = nullptr;
    TemplateList& CitationTemplate;
    TemplateList& BibliographyTemplate;
    bool templatesLoaded_ = false;
    // The slot file last found too large to load, kept from being written over by an empty editor.
    QString oversizedSlotFile_;
};
