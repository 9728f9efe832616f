#pragma once

#include "configfolder.h"
#include "room.h"

#include <QString>

class Ribbon;

// Backup, restore and reset of the configuration folder: the ribbon's commands "Alles sichern", "Alles
// wiederherstellen" and "Quorix zurücksetzen" over the shared records and settings.
class BackupRoom : public Room {
    Q_OBJECT
public:
    BackupRoom(AppState& state, Frame& frame, Ribbon& ribbon);

    // Saves records and settings and archives the configuration folder's top-level files.
    void AllesSichernClick();
    // Replaces the top-level files by the archive's and loads records and settings anew.
    void RestoreAllClick();
    // Deletes the top-level files and starts with an empty table and empty settings.
    void ResetQuorixClick();

    // How restore and reset move files out of the way (a rename when empty).
    ConfigFolder::MoveFile moveFileHook;

private:
    ConfigFolder configFolder();
    // Asks the question with "Nein" as the default answer; true only for "Ja".
    bool askBeforeReplacingEverything(const QString& question);
    void showReplacedFolder();
};
