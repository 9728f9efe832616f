#pragma once

#include "dbasetable.h"
#include "recordtable.h"

#include <QList>
#include <QString>
#include <functional>

// The fields of LibreOffice's bibliography table in their order, which is how they are filled.
inline constexpr int LibreFieldCount = 31;
extern const char* const LibreFieldNames[LibreFieldCount];
// The record field whose text goes into each of them (TYPE gets the number of the entry type instead).
extern const int LibreFieldSources[LibreFieldCount];
// The field definitions of a new bibliography table.
QList<DbaseTable::Field> LibreNewTableFields();

// The entry types by LibreOffice's bibliography type numbers; 15 is a placeholder that no entry type bears.
inline constexpr int LibreTypeCount = 21;
extern const char* const LibreTypeNames[LibreTypeCount];
// The number of an entry type (exact comparison), -1 for an empty or unknown type.
int LibreTypeNumber(const QString& type);

// Writes records into LibreOffice's bibliography table: the chosen table when it opens as a dBase table, otherwise
// "biblio_new.dbf" in the same folder. All records go in or none: the table changes only when the last is written.
class LibreOfficeExport {
public:
    // Called with the number of records written so far and the number to write.
    using Progress = std::function<void(int done, int total)>;

    // What open() found.
    enum class Target {
        Existing, // a bibliography table that opened; its records can be kept or deleted
        New,      // no table could be opened, so a new one is made
        Foreign,  // the new table's name is taken by a file that is no dBase table: replace it only after asking
    };

    explicit LibreOfficeExport(RecordTable& table) : records_(table) {}

    // Sets the progress callback.
    void setProgress(Progress progress) { progress_ = std::move(progress); }

    // Opens the chosen table (".dbf" added to a name without extension); when it cannot be opened as a dBase
    // table, turns to "biblio_new.dbf" in its folder, which is opened the same way when it exists and made new
    // when it does not. Throws ExchangeError when the table that opened has fewer than 31 fields or a field that
    // takes no text, and DbaseOpenError when "biblio_new.dbf" exists but cannot be used.
    Target open(const QString& chosenName);
    // The table that is written.
    QString tableFile() const { return tableFile_; }
    // Marks every record of the opened table as deleted.
    void deleteExisting() { dbase_.deleteAll(); }
    // Makes a new table in place of the foreign file.
    void replaceForeign();
    // Appends the records (bookmarks of the record table, in that order) and writes the table; a record being
    // edited is posted first. Throws IoError and leaves the table as it was when it cannot be written.
    void write(const QList<RecordTable::Bookmark>& records);

    // The name of the table made when the chosen one cannot be opened.
    static QString newTableFile(const QString& chosenFile);

private:
    void checkFields() const;

    RecordTable& records_;
    DbaseTable dbase_;
    QString tableFile_;
    Progress progress_;
};
