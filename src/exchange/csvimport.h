#pragma once

#include "ioerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class RecordTable;

// A CSV file whose cell does not fit its field (letters in a number column, a number out of range), or whose
// quotation mark is never closed; the message names the row (and the field).
class CsvError : public IoError {
public:
    using IoError::IoError;
};

// Replaces all records of the table by the rows of a CSV file. The separator is the one CsvDocument::detectSeparator
// finds. The file is accepted only when its first row has one cell per field of the table (standard and user
// fields); when that row is a header (a cell equals the caption of `Autor` in the current language) it must also hold
// the caption of `Erwerbsdatum`, and it is skipped. Cell c of a row goes to field c; a cell beyond a row's end counts
// as empty. The rows are read into a new table first: the table keeps its records until every row has been read.
// The table's before-post rule is not the importer's business: the caller removes its handlers, so that the records
// keep the keys and time stamps of the file.
class CsvImport {
public:
    // Called with the number of bytes read and the text's size.
    using Progress = std::function<void(int done, int total)>;
    enum class Outcome { Replaced, WrongStructure };

    explicit CsvImport(RecordTable& table) : table_(table) {}
    // Sets the progress callback.
    void setProgress(Progress progress) { progress_ = std::move(progress); }

    // Imports the file, whatever its encoding (the text is converted to UTF-8 first; a file in UTF-8 with LF line
    // ends and no NUL byte is read in chunks instead of whole). WrongStructure leaves the
    // table as it was. Throws TextFileError when the file cannot be read and CsvError when a cell does not fit its
    // field or a quotation mark is never closed; the table keeps its records then too.
    Outcome readFile(const QString& fileName);
    // Imports UTF-8 text as readFile does with a file's text.
    Outcome readText(const QByteArray& utf8);

    // The NUL bytes that the last import dropped from its cells: they carry no text, and a reader of C strings
    // would lose what follows them.
    qsizetype nulBytes() const { return nulBytes_; }

    // True when a cell of the first row equals the caption of `Autor` in the current language (case-sensitive).
    static bool isHeader(const QStringList& firstRow);
    // True when the first row has exactly one cell per field of the table and, when it is a header, holds the
    // caption of `Erwerbsdatum`.
    static bool structureFits(const QStringList& firstRow, const RecordTable& table);
    // Replaces the fields and records of the table by the other's, in the other's order, moving them over; the table
    // keeps no index definition and shows the records in that order until it is sorted.
    static void replaceRecords(RecordTable& table, RecordTable& from);

private:
    // Imports the rows of a CsvReader or CsvFileReader over a text of size bytes.
    template <class Reader> Outcome readRows(Reader& reader, qint64 size);
    void addRecord(RecordTable& into, const QList<QByteArrayView>& cells, int row);

    RecordTable& table_;
    Progress progress_;
    qsizetype nulBytes_ = 0;
};
