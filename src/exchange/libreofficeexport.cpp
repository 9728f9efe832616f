/*
 * Exports records into a LibreOffice bibliography table in dBase form. open() picks the target:
 * the chosen file when it opens as a dBase table with fitting columns, otherwise "biblio_new.dbf"
 * in the same folder, either created or reused. When that file exists but is no dBase table,
 * open() returns Foreign and changes nothing; replaceForeign() then starts a new table in its
 * place. open(), plus replaceForeign() when needed, must come before write(), which adds one row
 * per bookmark and closes the table.
 */
#include "libreofficeexport.h"

#include "helpers.h"
#include "recordfields.h"
#include "resourcestrings.h"

#include <QDir>
#include <QFileInfo>

// Column names in the table's order. LibreFieldSources and TextFields refer to columns by their
// position here, so all three must change together.
const char* const LibreFieldNames[LibreFieldCount] = {
    "IDENTIFIER", "TYPE",       "ADDRESS",   "ANNOTE",  "AUTHOR",  "BOOKTITLE", "CHAPTER", "EDITION",
    "EDITOR",     "HOWPUBLISH", "INSTITUTN", "JOURNAL", "MONTH",   "NOTE",      "NUMBER",  "ORGANIZAT",
    "PAGES",      "PUBLISHER",  "SCHOOL",    "SERIES",  "TITLE",   "REPTYPE",   "VOLUME",  "YEAR",
    "URL",        "CUSTOM1",    "CUSTOM2",   "CUSTOM3", "CUSTOM4", "CUSTOM5",   "ISBN",
};

// The record field for each column, by the same position as LibreFieldNames: column 1 (TYPE) takes
// Fld::Typ, and CUSTOM1 to CUSTOM5 take Sprache, Schlagworte, Geschlecht, Wiezitiert and Preis.
const int LibreFieldSources[LibreFieldCount] = {
    Fld::Kuerzel,    Fld::Typ,     Fld::Ort,         Fld::Anmerkungen,  Fld::Autor,       Fld::Buchtitel,
    Fld::Kapitel,    Fld::Auflage, Fld::Herausgeber, Fld::ArtVeroeff,   Fld::Institution, Fld::Zeitschrift,
    Fld::Monat,      Fld::Notiz,   Fld::Nummer,      Fld::Organisation, Fld::Seiten,      Fld::Verlag,
    Fld::Hochschule, Fld::Serie,   Fld::Titel,       Fld::Art,          Fld::Volumen,     Fld::Jahr,
    Fld::URL,        Fld::Sprache, Fld::Schlagworte, Fld::Geschlecht,   Fld::Wiezitiert,  Fld::Preis,
    Fld::ISBN,
};

// LibreOffice's own type numbers (its BibliographyDataType): conference is 3, inproceedings 6, manual 8,
// proceedings 12 and techreport 13, or LibreOffice would show a technical report as a manual.
const char* const LibreTypeNames[LibreTypeCount] = {
    "article",     "book",   "booklet",       "conference", "inbook",    "incollection", "inproceedings",
    "periodical",  "manual", "mastersthesis", "misc",       "phdthesis", "proceedings",  "techreport",
    "unpublished", "DUMMY1", "www",           "audio",      "video",     "data",         "commented",
};

namespace {
// Position of TYPE in LibreFieldNames; write() stores the number from LibreTypeNumber() there, not
// the type text.
constexpr int TypeField = 1;
constexpr const char* NewTableName = "biblio_new.dbf";

// Text fields and their lengths; every other field is a memo.
struct TextField {
    int field;
    int length;
};
// Pairs of column position and length in bytes: {12, 20} makes MONTH a 20-byte text column.
constexpr TextField TextFields[] = {{0, 50},  {1, 50},   {2, 254},  {6, 50},   {7, 254},  {9, 254},  {12, 20},
                                    {14, 50}, {16, 254}, {19, 254}, {21, 254}, {22, 254}, {23, 254}, {30, 20}};
} // namespace

// Exact, case-sensitive match against LibreTypeNames; an unknown name such as "Book" gives -1,
// which write() stores as "-1".
int LibreTypeNumber(const QString& type) {
    for (int i = 0; i < LibreTypeCount; ++i)
        if (type == QLatin1String(LibreTypeNames[i])) return i;
    return -1;
}

QList<DbaseTable::Field> LibreNewTableFields() {
    QList<DbaseTable::Field> fields;
    for (int i = 0; i < LibreFieldCount; ++i) {
        DbaseTable::Field f;
        f.name = QString::fromLatin1(LibreFieldNames[i]);
        f.type = 'M';
        for (const TextField& t : TextFields)
            if (t.field == i) {
                f.type = 'C';
                f.length = t.length;
            }
        fields.append(f);
    }
    return fields;
}

QString LibreOfficeExport::newTableFile(const QString& chosenFile) {
    return QFileInfo(chosenFile).absoluteDir().filePath(QLatin1String(NewTableName));
}

LibreOfficeExport::Target LibreOfficeExport::open(const QString& chosenName) {
    // A name typed without extension names the table of that name, as the dialog's default extension makes it.
    const QString chosenFile = WithDefaultExtension(chosenName, QStringLiteral(".dbf"));
    // Only DbaseOpenError falls through to the new table; an ExchangeError from checkFields()
    // reaches the caller.
    try {
        dbase_.open(chosenFile);
        tableFile_ = chosenFile;
        checkFields();
        return Target::Existing;
    } catch (const DbaseOpenError&) {
        // Any table that does not open is left alone; the records go into a new one beside it.
    }
    tableFile_ = newTableFile(chosenFile);
    // No file of that name yet: the new table is written only by close().
    if (!QFileInfo::exists(tableFile_)) {
        dbase_.create(tableFile_, LibreNewTableFields());
        return Target::New;
    }
    try {
        dbase_.open(tableFile_);
    } catch (const DbaseOpenError& e) {
        // Causes other than NotDbase, such as InUse, reach the caller.
        if (e.cause() == DbaseOpenError::Cause::NotDbase) return Target::Foreign;
        throw;
    }
    checkFields();
    return Target::Existing;
}

void LibreOfficeExport::checkFields() const {
    const QString shown = QDir::toNativeSeparators(tableFile_);
    // Extra columns beyond LibreFieldCount are accepted and left empty by append(). Only types are
    // checked, not column names.
    if (dbase_.fieldCount() < LibreFieldCount)
        throw ExchangeError(rs(rs_x_libre_feldzahl).arg(shown).arg(dbase_.fieldCount()).arg(LibreFieldCount));
    for (int i = 0; i < LibreFieldCount; ++i) {
        const DbaseTable::Field& f = dbase_.field(i);
        if (f.type != 'C' && f.type != 'M')
            throw ExchangeError(rs(rs_x_libre_feldtyp).arg(f.name, shown, QLatin1String(LibreFieldNames[i])));
    }
}

void LibreOfficeExport::replaceForeign() {
    dbase_.create(tableFile_, LibreNewTableFields());
}

void LibreOfficeExport::write(const QList<RecordTable::Bookmark>& records) {
    if (records_.active()) records_.checkBrowseMode();
    const int total = int(records.size());
    QStringList values;
    for (int p = 0; p < total; ++p) {
        // Reports how many records came before this one, so the calls run from 0 up to total, the
        // last after close().
        if (progress_) progress_(p, total);
        const RecordTable::Bookmark bm = records.at(p);
        values.clear();
        for (int i = 0; i < LibreFieldCount; ++i) {
            const QString text = records_.textAt(bm, LibreFieldSources[i]);
            values.append(i == TypeField ? QString::number(LibreTypeNumber(text)) : text);
        }
        dbase_.append(values);
    }
    // If close() throws IoError, both files stay as they were and the final progress call is
    // skipped.
    dbase_.close();
    if (progress_) progress_(total, total);
}
