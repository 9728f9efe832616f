#pragma once

#include "recordtable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Writes records of the table as a BibTeX file: the preamble and the @string list of the configuration folder first,
// then one entry per record with every non-empty field in field order.
class BibTeXWriter {
public:
    // Called with the number of records written so far and the number to write.
    using Progress = std::function<void(int done, int total)>;
    // Turns the stored abstract (RTF or plain text) into the plain text that is written.
    using AbstractToText = std::function<QString(const QString& abstractValue)>;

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
    // Writes the file through a temporary file that replaces an existing one only when complete; throws
    // ExchangeError (and leaves an existing file) when it cannot be written.
    void write(const QString& fileName, const QList<RecordTable::Bookmark>& records);
    // Writes every record the filter shows.
    void write(const QString& fileName);

    // The bookmarks of every record the filter shows, in the table's current order.
    static QList<RecordTable::Bookmark> shownRecords(const RecordTable& table);
    // The file name with ".bib" appended when it has no extension.
    static QString withBibExtension(const QString& fileName);

private:
    RecordTable& table_;
    QString configDir_;
    Progress progress_;
    AbstractToText abstractToText_;
};
