#pragma once

#include "usererror.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class IniFile;
class RecordTable;

// A restore or reset that failed after the record table was closed and the settings released: the table stays
// closed and there are no settings, and the folder's top-level files are as they were before the command (or, when
// even that failed, the message says where they are kept).
class ConfigFolderError : public UserError {
public:
    using UserError::UserError;
};

// Backup, restore and reset of the configuration folder's top level: every file directly in the folder whose name
// holds a dot (settings, record file, template slots, sounds, ...). The subfolders ("covers", "Backup") are never
// touched, and a record file outside the folder is written but neither archived nor deleted. Works on the window's
// record table, its settings held in memory and the record file's name, which it replaces as the commands require.
class ConfigFolder {
public:
    // Renames a file; false, with errno set, when that failed. The top-level files are moved out of the way with it,
    // so that a failure can put them back.
    using MoveFile = std::function<bool(const QString& from, const QString& to)>;

    // The folder's path ends with "/".
    ConfigFolder(const QString& configDir, RecordTable& table, std::unique_ptr<IniFile>& settings,
                 QString& dataFileName);

    // The archive: the folder + "Backup/backup.zip".
    QString archivePath() const;
    // True when the archive exists.
    bool hasArchive() const;

    // Saves the records and the settings, then writes the archive of the top-level files anew; the previous archive
    // is replaced only by a complete one. Throws UserError; the table and the settings stay as they were.
    void backup();

    // Replaces the top-level files by the archive's, then loads the record table and the settings anew; false (and
    // nothing done) when there is no archive. The archive is checked and extracted into a temporary folder under
    // "Backup" first: when it is damaged, holds a name that is not a plain file name or more than the disk has room
    // for, it throws IoError and nothing has changed. A later failure puts the old files back and loads them again,
    // throwing UserError; only when they cannot all be put back or loaded, it throws ConfigFolderError.
    bool restore();

    // Deletes the top-level files and starts over: an empty table of the standard fields with one new record, and
    // settings on a file that no longer exists. Throws UserError while nothing has changed (the records and settings
    // loaded again where the table had been closed), ConfigFolderError when the old files are not all back.
    void reset();

    // How files are moved out of the way and back; a rename by default.
    MoveFile moveFile;
    // The bytes free for the program on the disk of a folder, or -1 when the system does not say; by default what
    // the system says.
    std::function<qint64(const QString& folder)> freeSpace;

private:
    // Writes settings and records, then releases the settings and closes the table.
    void closeForReplacement();
    // Throws IoError when the disk has no room to restore an archive of that many bytes of data.
    void checkRoomFor(qint64 bytes) const;
    // Loads the record file and the settings as the folder holds them now; throws UserError.
    void reopen();
    // Ends a command that failed after the table was closed. When every old file is back (keptNote empty), loads
    // them again and throws UserError with the failure and backNote; otherwise throws ConfigFolderError with
    // stuckMessage and keptNote, leaving the table closed and no settings.
    [[noreturn]] void giveUp(const QString& failure, const QString& keptNote, const QString& stuckMessage,
                             const QString& backNote);

    QString configDir_;
    RecordTable& table_;
    std::unique_ptr<IniFile>& settings_;
    QString& dataFileName_;
};
