#pragma once

#include "fielddef.h"
#include "resourcestrings.h"

#include <QString>
#include <QStringList>

class RecordTable;

// Indexes of the standard fields of the record table; positions 0 to 46 never change.
namespace Fld {
enum : int {
    Kuerzel,
    Autor,
    Titel,
    Jahr,
    Buchtitel,
    Typ,
    Zeitschrift,
    Seiten,
    Volumen,
    Nummer,
    Abstrakt,
    Anmerkungen,
    Monat,
    Kreuzreferenz,
    Ablagecode,
    URL,
    Verlag,
    Ort,
    Herausgeber,
    Auflage,
    ArtVeroeff,
    Sprache,
    Serie,
    Hochschule,
    Organisation,
    Kapitel,
    Art,
    Notiz,
    Institution,
    Kurztitel,
    Kurzautor,
    Geschlecht,
    Titelzusatz,
    Wiezitiert,
    ISBN,
    ISSN,
    EAN,
    Textausgabe,
    SAusgabe,
    Buchtitelzusatz,
    Preis,
    Status,
    Erwerbsdatum,
    Schlagworte,
    Datum,
    Bewertung,
    Kategorie,
    StandardCount // 47
};
}

// The most user fields a table can hold, and their size in bytes.
constexpr int MaxUserFields = 10;
constexpr int UserFieldSize = 500;

// Values of the field Status.
enum RecordStatus : int { StatusAcquired = 1, StatusOrdered = 2, StatusLent = 3, StatusWishList = 4 };

// The name of a standard field.
QString StandardFieldName(int index);

// The BibTeX names of the fields 1 to 46, in field order (entry 0 is field 1).
extern const char* const BibTeXFieldNames[46];

// The BibTeX name of every field of the current table, by field index (entry 0 has none).
QStringList& BibTeXNameTable();

// Adds the 47 standard field definitions to the table after removing all of its definitions, then one text field
// definition for each user field name.
void DefineRecordFields(RecordTable& table, const QStringList& userFields = {});

// The BibTeX name of a user field: its name with a to z upper-cased, cut to 20 bytes.
QString UserFieldBibTeXName(const QString& name);

// The key index of a new table: on Kuerzel, primary, unique, ignoring case.
IndexDef KeyIndexDef();

// Throws TableError unless the table's fields are the 47 standard fields in their order and of their kinds, followed
// by at most MaxUserFields text fields: what a record file must hold for the program to work on it.
void CheckRecordFields(const RecordTable& table);

// Fills BibTeXNameTable for the table's fields.
void BuildBibTeXNameTable(const RecordTable& table);

// BibTeXNameTable for the table's fields, built first when it was built for another set of fields.
const QStringList& BibTeXNameTableFor(const RecordTable& table);

// True when the table has a field of exactly that name (case included).
bool FieldExists(const RecordTable& table, const QString& name);

// The caption of a field in the current language, or the name itself.
QString FieldCaption(const QString& name);

// The interface text that captions a field, or RsCount for a name without one.
RsId FieldCaptionId(const QString& name);

// The caption of a field in German and in every language whose translation file is in the folders; empty for a
// name without one.
QStringList FieldCaptionInAllLanguages(const QString& name, const QStringList& folders);

// The field whose caption in the current language is the text, or the text itself.
QString CaptionToFieldName(const QString& caption);

// The caption of a status value (1 to 4), empty for others.
QString StatusCaption(int status);

// Makes the table new and empty: the standard fields, then the given user fields, the key index and its order.
void CreateNewRecordTable(RecordTable& table, const QStringList& userFields = {});
