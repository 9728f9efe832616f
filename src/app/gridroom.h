#pragma once

#include "columnlayoutstore.h"
#include "room.h"

#include <QList>

class QMenu;
class RecordGrid;
class Ribbon;
class StatusBar;

// The record grid's commands: the selection (a click, Shift+click, select all), sorting by a column title, the
// ranking and reset buttons, the grid's menu, the column chooser and the column layout kept in the settings file.
class GridRoom : public Room {
public:
    // Makes the grid's menu and connects the grid and the ribbon's grid buttons.
    GridRoom(AppState& state, Frame& frame, RecordGrid& grid, Ribbon& ribbon, StatusBar& status);

    // The grid the room works on.
    RecordGrid* recordGrid() const { return Tabelle; }
    // The grid's menu: the list filters, the categories and the column commands.
    QMenu* PopupTabelle = nullptr;
    // The record number of the row last clicked without Shift (0 at start).
    int SelectionAnchor = 0;

    // Puts the texts of the current language on the grid's menu.
    void setMenuTexts();
    // Hides the columns that are hidden by default, each by its field.
    void hideDefaultColumns();
    // Makes the search's hit the grid's only highlighted row, as a click on it does.
    void highlightSearchHit();

    void TabelleCellClick();
    void TabelleMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // A click on a column title: sorts by the column's field.
    void TabelleTitleClick(int field);
    void Alles_AuswaehlenClick();
    void BtRankingClick();
    void ResetClick();
    void SpaltenauswahlClick();
    // Applies the column layout stored in the settings file to the grid.
    void restoreColumnLayout();
    // Gives the grid's columns a layout, each stored column finding its column by title or field name.
    void applyColumnLayout(const QList<ColumnLayoutItem>& items);
    // Writes the grid's column layout into the settings file on disk; throws UserError.
    void saveColumnLayout();

private:
    void TabelleMouseEnter();
    QList<ColumnNames> gridColumnNames() const;

    RecordGrid* const Tabelle;
    StatusBar& status_;
};
