#pragma once

#include "room.h"

#include <QString>
#include <QStringList>
#include <functional>

class ChoiceBox;
class FilterRoom;
class GridRoom;
class Ribbon;

// The user fields and the categories: the page "Benutzerdefiniert" with a row of label, edit and delete mark for
// each user field, adding and removing user fields, the names of the five categories and giving records a category.
class UserFieldsRoom : public Room {
public:
    // Connects the page's buttons, the ribbon's category button and the grid menu's category commands; the filter
    // menus and the record form's category choice show the category names.
    UserFieldsRoom(AppState& state, Frame& frame, QWidget& page, QWidget& rows, Ribbon& ribbon, GridRoom& grid,
                   FilterRoom& filter, ChoiceBox& categoryChoice);

    // Adds a user field named by the user; at the limit it only says so.
    void BtNeuesFeldClick();
    // Removes the user fields whose delete marks are ticked.
    void BtFeldLoeschenClick();
    // Builds the rows of label, edit and delete mark for the table's user fields anew.
    void OptFelderZeigen();
    // Lets the user rename the five categories.
    void BtKategorienClick();
    // Give the current record, or every selected row when two or more are, the category A .. E.
    void Men_KatAClick();
    void Men_KatBClick();
    void Men_KatCClick();
    void Men_KatDClick();
    void Men_KatEClick();

    // The names of the five categories, as the settings hold them (the letters where none is set).
    QStringList categoryNames() const;
    // Puts the category names on the menus and into the category choice.
    void setCategoryTexts();

private:
    // Runs a rebuild of the table's fields detached, then shows the grid's columns and the user-field rows anew.
    void rebuildUserFields(const std::function<void()>& rebuild);
    void setCategoryOfSelection(int category);

    QWidget* const KTabSheet_Custom;
    QWidget* const Panel_Optional;
    ChoiceBox* const AuswahlKat;
    GridRoom& grid_;
    FilterRoom& filter_;
};
