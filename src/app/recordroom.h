#pragma once

#include "room.h"

#include <functional>

class AbstractRoom;
class DbEdit;
class RecordGrid;
class Ribbon;

// The record commands: a new record, the previous and the next record, deleting the current or the selected
// records, removing duplicate keys and deleting all records; and the rules the record table runs before a record is
// stored or deleted.
class RecordRoom : public Room {
public:
    // Connects the ribbon's record buttons; the key editor's text decides whether a stored record gets an automatic
    // key, and the abstract is stored before a move from its page.
    RecordRoom(AppState& state, Frame& frame, Ribbon& ribbon, RecordGrid& grid, const DbEdit& keyEditor,
               AbstractRoom& abstract);

    void NeuerDatenSatzClick();
    void VorigerDatensatzClick();
    void NaechsterDatensatzClick();
    void DatensatzLoeschenClick();
    void Duplikate_EntfernenClick();
    void Alles_loeschenClick();

    // The table's rules: the key and time stamp of a record being stored, the question before a record is deleted.
    void MainBeforePost();
    void MainBeforeDelete();

    // Shows the page "Erweitert"'s choices of a new record (set by the window).
    std::function<void()> showExtendedChoicesForNewRecord;

private:
    RecordGrid& Tabelle;
    const DbEdit& keyEditor_;
    AbstractRoom& abstract_;
    bool askBeforeDelete_ = true;
};
