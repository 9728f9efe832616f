#pragma once

#include "room.h"

class AbstractRoom;
class DbEdit;
class ExtendedRoom;
class RecordGrid;
class Ribbon;

// The record commands: a new record, the previous and the next record, deleting the current or the selected
// records, removing duplicate keys and deleting all records; and the rules the record table runs before a record is
// stored or deleted.
class RecordRoom : public Room {
public:
    // Connects the ribbon's record buttons; the key editor's text decides whether a stored record gets an automatic
    // key, the abstract is stored before a move from its page, and a new record shows its own choices on the page
    // "Erweitert".
    RecordRoom(AppState& state, Frame& frame, Ribbon& ribbon, RecordGrid& grid, const DbEdit& keyEditor,
               AbstractRoom& abstract, ExtendedRoom& extended);

    void NeuerDatenSatzClick();
    void VorigerDatensatzClick();
    void NaechsterDatensatzClick();
    void DatensatzLoeschenClick();
    void Duplikate_EntfernenClick();
    void Alles_loeschenClick();

    // The table's rules: the key and time stamp of a record being stored, the question before a record is deleted.
    void MainBeforePost();
    void MainBeforeDelete();

private:
    RecordGrid& Tabelle;
    const DbEdit& keyEditor_;
    AbstractRoom& abstract_;
    ExtendedRoom& extended_;
    bool askBeforeDelete_ = true;
};
