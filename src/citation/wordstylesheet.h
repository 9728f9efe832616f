#pragma once

#include "templatelist.h"

#include <QDate>
#include <QString>
#include <QStringList>

class RecordTable;

// A bibliography style for Word (XSLT 1.0): Word formats a citation by the citation template and a bibliography
// entry by the bibliography template, reading the values from its sources in the Office Open XML bibliography
// format. One line per entry, ended by LF, UTF-8 without byte-order mark.
class WordStyleSheet {
public:
    // A style sheet of the two templates whose item names are resolved against the table's fields; date is the
    // version Word shows.
    WordStyleSheet(const RecordTable& table, const TemplateList& citation, const TemplateList& bibliography,
                   const QDate& date);

    // Every line of the style sheet, in order.
    QStringList lines() const;
    // Adds the citation block: an HTML page holding the citation template's item lines.
    void WriteCitationXsl(QStringList& lines) const;
    // Adds the bibliography block: a paragraph holding the bibliography template's item lines.
    void WriteBibliographyXsl(QStringList& lines) const;

    // Writes the style sheet as the whole new content of the file; throws IoError and keeps the old file when it
    // cannot be written.
    void write(const QString& fileName) const;

private:
    enum class Block { Citation, Bibliography };
    void writeItems(QStringList& lines, const TemplateList& entryTemplate, Block block) const;
    QString valuePath(const QString& itemName) const;

    const RecordTable& table_;
    TemplateList citation_;
    TemplateList bibliography_;
    QDate date_;
};
