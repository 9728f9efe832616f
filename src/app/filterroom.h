#pragma once

#include "recordfilter.h"
#include "room.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QMenu;
class StatusBar;

// The filters: the text filter of the filter row (its edit and the choice of the field it looks at), the list
// filters of the ribbon's filter menu and the grid's menu, and the filter symbol of the status line they switch.
class FilterRoom : public Room {
public:
    // Builds the filter row on the window's client area and fills the ribbon's filter menu; the grid's menu holds
    // the same list filters.
    FilterRoom(AppState& state, Frame& frame, QWidget* row, QMenu& filterMenu, QMenu& gridMenu, StatusBar& status);

    // The filter row and the ribbon's filter menu.
    QLineEdit* FilterEdit = nullptr;
    QComboBox* CBFilterfeld = nullptr;
    QMenu* PopupFilter = nullptr;
    // The field the text filter looks at (-1: every field).
    int FilterFieldIndex = -1;

    // Puts the filter row in its place: the edit at (left, top), the field choice beside it.
    void place(int left, int top);
    // Shows the placeholder text in the filter edit, in grey italics; a changed text switches the filter off.
    void showPlaceholder();
    // The texts of the filter menus, with the category names.
    void setMenuTexts(const QStringList& categoryNames);
    // Fills the filter-field choice: full text first, then every field's caption; it shows the field in use.
    void fillFilterFieldChoice();

    // The record-filter event of Main: true when the record the table looks at passes the text filter.
    bool MainFilterRecord();
    // Events of the filter edit: focus in, any change of its text, focus out.
    void FilterEditEnter();
    void FilterEditChange();
    void FilterEditExit();
    // The user chose an item of the filter-field choice.
    void CBFilterfeldChange(int item);
    // The table's fields changed (user fields added or removed): the filter keeps to its field by name, or turns to
    // the full text when the field is gone, and the choice is built anew.
    void FilterFieldsChanged();
    // The list filters of the ribbon's filter menu and the grid's menu.
    void InventarlisteClick();
    void BestelllisteClick();
    void LeihlisteClick();
    void MerklisteClick();
    void Menu_AClick();
    void Menu_BClick();
    void Menu_CClick();
    void Menu_DClick();
    void Menu_EClick();
    void AllesClick();

private:
    void connectFilters();
    void updateTextFilter();
    void setFilterEditLook(bool placeholder);
    void refilterByText();
    void filterChanged();
    void setListFilter(const QString& expression);

    QMenu& gridMenu_;
    StatusBar& status_;
    RecordFilter textFilter_;
    QString filterFieldName_;
};
