#pragma once

#include "exchangeerror.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// A dBase table that cannot be opened; the cause tells whether another table may be made in its place.
class DbaseOpenError : public ExchangeError {
public:
    enum class Cause {
        Missing,    // the file does not exist
        NotDbase,   // the file is no dBase III or IV table, or is damaged
        InUse,      // another program holds a lock on it
        Unreadable, // it cannot be opened or read (permissions, a missing memo file)
    };
    DbaseOpenError(Cause cause, const QString& message, const QString& fileName, const QString& reason = {})
        : ExchangeError(message, fileName, reason), cause_(cause) {}
    Cause cause() const { return cause_; }

private:
    Cause cause_;
};

// A dBase III or IV table (.dbf) with its memo file (.dbt), as LibreOffice's dBase driver reads it. Every change
// is made on copies in memory; close() writes the copies over the originals, the memo file first, so that a failure
// at any point leaves the table as it was. Text is written as UTF-8 and read back as UTF-8.
class DbaseTable {
public:
    // A field of the table: its name (at most 10 characters), its type ('C' text, 'M' memo, or another dBase type
    // of an existing table) and its length in bytes.
    struct Field {
        QString name;
        char type = 'C';
        int length = 0;
        int offset = 0; // position in the record, after the deletion flag
    };
    // How memo texts are stored: dBase III entries end with 1A 1A; dBase IV entries carry their length.
    enum class MemoForm { None, DBase3, DBase4 };

    static constexpr int MemoFieldLength = 10;
    static constexpr int MemoBlockSize = 512;

    DbaseTable() = default;
    ~DbaseTable();
    DbaseTable(const DbaseTable&) = delete;
    DbaseTable& operator=(const DbaseTable&) = delete;

    // Starts a new empty dBase IV table of those fields ('C' with their length, 'M'); nothing is written before
    // close(), which creates the files or replaces what is there. Throws ExchangeError for a field it cannot make.
    void create(const QString& fileName, const QList<Field>& fields);
    // Opens an existing table and its memo file, each locked against other writers until close() or discard().
    // Throws DbaseOpenError.
    void open(const QString& fileName);
    // True between create() or open() and close() or discard().
    bool isOpen() const { return open_; }

    QString fileName() const { return fileName_; }
    // The memo file that belongs to the table (empty when the table has no memo fields).
    QString memoFileName() const { return memoFileName_; }
    MemoForm memoForm() const { return memoForm_; }
    int memoBlockSize() const { return blockSize_; }

    int fieldCount() const { return int(fields_.size()); }
    const Field& field(int index) const { return fields_.at(index); }
    // Number of records, those marked as deleted included.
    int recordCount() const { return count_; }
    // True when the record (from 0) is marked as deleted.
    bool isDeleted(int record) const;
    // The text of a field of a record (from 0): a text field without its trailing blanks, the text of a memo.
    // Throws ExchangeError when a memo cannot be read.
    QString value(int record, int field) const;

    // Marks every record as deleted.
    void deleteAll();
    // Adds a record with the texts for the fields by position (missing ones are left empty, extra ones ignored).
    // A text field's value is cut at the last whole UTF-8 character that fits. Throws ExchangeError for a value that
    // a field of another type cannot take.
    void append(const QStringList& values);
    // Sets the date that close() writes into the header (today when never set).
    void setDate(const QDate& date) { date_ = date; }
    // Writes the changed table and memo file over the originals with the record count and date, then releases
    // them. Throws IoError and leaves both files as they were on any failure; the table is released either way.
    void close();
    // Releases the table without writing anything.
    void discard();

    // The memo file of a table file: the same name with the extension "dbt" (an existing "DBT" file counts too).
    static QString memoFileFor(const QString& fileName);

private:
    void readHeader(const QByteArray& bytes);
    void readMemoHeader();
    QByteArray memoEntry(const QByteArray& text) const;
    QByteArray readMemo(qint64 block) const;
    void unlock();

    QString fileName_;
    QString memoFileName_;
    QByteArray table_;   // header and records of the table file
    QByteArray memo_;    // the memo file as it was read (empty for a new table)
    QByteArray newMemo_; // memo blocks added after memoStart_
    QList<Field> fields_;
    int headerLength_ = 0;
    int recordLength_ = 0;
    int count_ = 0;
    MemoForm memoForm_ = MemoForm::None;
    int blockSize_ = MemoBlockSize;
    qint64 memoStart_ = 0; // the first block that new memo texts use
    bool open_ = false;
    bool created_ = false;
    bool changed_ = false;
    QDate date_;
    int tableFd_ = -1;
    int memoFd_ = -1;
};
