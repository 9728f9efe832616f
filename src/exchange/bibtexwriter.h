#pragma once

#include "recordtable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Writes records of the table as a BibTeX file: the preamble and the @string list of the configuration folder first,
// then one entry per record with every non-empty field in field order. The file never says anything that BibTeX
// reads otherwise than the table holds it: braces without partner are left out of a value, and a key loses the
// characters that would end it early; the result names every entry so adjusted.
class BibTeXWriter {
public:
    // Called with the number of records written so far and the number to write.
    using Progress = std::function<void(int done, int total)>;
    // Turns the stored abstract (RTF or plain text) into the plain text that is written.
    using AbstractToText = std::function<QString(const QString& abstractValue)>;

    // An entry (or a @string) that the file holds otherwise than the table, so that BibTeX reads it as one.
    struct Adjusted {
        QString name;      // the record's key as stored, or "@string" and the name
        QString writtenAs; // the key or name as written, when it had to change; empty otherwise
        QStringList parts; // the BibTeX names of the values whose braces were balanced
    };

    struct Result {
        int records = 0;          // entries written
        QList<Adjusted> adjusted; // in file order
    };

    // How many adjusted entries the message names at most.
    static constexpr int NamedAdjustments = 10;
    // The message that tells the user which entries were adjusted, or an empty text when none was.
    static QString adjustedMessage(const Result& result);

    // A writer for the table and the configuration folder (its path ends with "/") of the @string list and preamble.
    BibTeXWriter(RecordTable& table, const QString& configDir);

    // Sets the progress callback.
    void setProgress(Progress progress) { progress_ = std::move(progress); }
    // Sets the abstract conversion; without one the abstract is written as stored.
    void setAbstractToText(AbstractToText convert) { abstractToText_ = std::move(convert); }

    // The text of the file for the records (bookmarks, in that order): UTF-8, every line ended by LF. A record
    // being edited is posted first. Throws ExchangeError when the @string list or the preamble cannot be read.
    QByteArray render(const QList<RecordTable::Bookmark>& records);
    // The same for every record the filter shows, in the table's current order.
    QByteArray render();
    // Writes the file entry by entry through the atomic-write helper, so that memory stays small and an existing
    // file is replaced only when the new one is complete; throws IoError (and leaves an existing file) when it
    // cannot be written.
    Result write(const QString& fileName, const QList<RecordTable::Bookmark>& records);
    // Writes every record the filter shows.
    Result write(const QString& fileName);
    // What the last render or write did.
    const Result& result() const { return result_; }

    // The file name with ".bib" appended when it has no extension.
    static QString withBibExtension(const QString& fileName);

private:
    using Sink = std::function<void(QByteArrayView utf8)>;
    void writeTo(const QList<RecordTable::Bookmark>& records, const Sink& sink);

    RecordTable& table_;
    QString configDir_;
    Progress progress_;
    AbstractToText abstractToText_;
    Result result_;
};
