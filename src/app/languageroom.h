#pragma once

#include "room.h"

#include <QString>

class QCheckBox;
class QMenu;
class Ribbon;

// The interface language and the look: the language menu, the ribbon's style menu, the sound switch and the switch
// that shows the JuraBib editors.
class LanguageRoom : public Room {
    Q_OBJECT
public:
    // Makes the language and style menus, which the ribbon's content takes in (so the room is made before it).
    LanguageRoom(AppState& state, Frame& frame, QWidget* menuParent);
    // Takes the ribbon, once its content is built: the style goes there, the two option switches are its boxes.
    void attachRibbon(Ribbon& ribbon);

    // Switches the interface language and applies it.
    void switchLanguage(const QString& code);
    // Loads the texts of LanguageCode: the program's own catalogue and Qt's.
    void applyLanguage();
    // Gives the ribbon the look and background of a style (0..4).
    void SetStyle(int style);
    // Marks the language in force and names the styles in the current language.
    void applyTexts();
    // Puts the stored sound switch, JuraBib switch and style into force (the window is shown).
    void applyStoredOptions();

    QMenu* DropSprachen = nullptr;
    QMenu* Menu_Stilauswahl = nullptr;
    QCheckBox* Sounds = nullptr;
    QCheckBox* JuraBib = nullptr;

signals:
    // The language changed: every caption, hint and list of the window takes it.
    void languageSwitched();
    // The JuraBib switch was clicked: its editors show or hide.
    void juraBibSwitched(bool on);

private:
    void setRibbonStyleFromMenu(int style);
    void SoundsClick();
    void JuraBibClick();

    Ribbon* ribbon_ = nullptr;
};
