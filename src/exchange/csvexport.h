#pragma once

#include "csvdocument.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>

class RecordTable;

// The records of the table as CSV rows: row 0 holds the caption of every field (standard and user fields, in field
// order) in the current language, then one row per record the filter shows, in the table's current order, with
// every field's text as the table gives it (dates "dd.MM.yyyy hh:mm:ss", or the date alone at midnight).
class CsvExport {
public:
    // Called with the number of records done and the number to do.
    using Progress = std::function<void(int done, int total)>;

    explicit CsvExport(RecordTable& table) : table_(table) {}
    // Sets the progress callback.
    void setProgress(Progress progress) { progress_ = std::move(progress); }

    // The file's text: UTF-8, ";" between cells, LF after every row. A record being edited or inserted is posted
    // first; the cursor stays.
    QByteArray render();
    // Writes the text as the whole new content of the file; throws IoError and keeps the old file on failure.
    void write(const QString& fileName);

    // The caption row: each field's caption in the current language, or its name when it has none.
    static QStringList captionRow(const RecordTable& table);

private:
    // Hands the text to the sink row by row, as UTF-8.
    void writeRows(const std::function<void(QByteArrayView)>& sink);

    RecordTable& table_;
    Progress progress_;
};
