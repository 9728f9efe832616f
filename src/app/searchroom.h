#pragma once

#include "room.h"

#include <QString>

class Ribbon;
class Suchdialog;

// The search: a new search with the search dialog (the ribbon's button, Ctrl+F), a continued search from after the
// last hit (F3), and the hit shown on its page, in its editor and in the grid.
class SearchRoom : public Room {
    Q_OBJECT
public:
    // Makes the search dialog, which lives as long as the room and keeps its entries from one search to the next.
    SearchRoom(AppState& state, Frame& frame, Ribbon& ribbon);

    // Starts a new search with the search dialog (true) or continues the last one from after its hit (false).
    void SuchBtnClick(bool newSearch);
    // The search dialog.
    Suchdialog* searchDialog() const { return searchDialog_; }

    // The text searched for last.
    QString SearchText;
    // The record number where the next search begins; 1 starts from the top, looking at the keys first.
    int SearchStart = 1;

signals:
    // A hit became the current record: the grid shows it as its only highlighted row, as a click on it does.
    void hitFound();

private:
    void placeSearchDialog();
    bool askSearchFromTheTop();
    // Selects the text of a hit in the abstract or the annotation and focuses that editor; false for other fields or
    // when the text is not found there.
    bool selectSearchHit(int field, const QString& text, bool wholeWords);

    Suchdialog* searchDialog_;
};
