#pragma once

#include "entrypiece.h"
#include "prosetext.h"
#include "recordtable.h"
#include "templatelist.h"

#include <QList>
#include <QString>
#include <functional>

class QIODevice;

// An HTML bibliography: a centred heading, then one line per record formatted by the bibliography template, each
// piece in its style and every line closed by the empty style tags of the last piece written and "<BR>".
class HtmlBibliography {
public:
    // Called with the number of records written so far and the number to write.
    using Progress = std::function<void(int done, int total)>;

    // A bibliography of the table's records by the template (items named by the fields' stored names), their texts
    // read as prose with the @string definitions of the prose.
    HtmlBibliography(const RecordTable& table, const TemplateList& bibliography, ProseText prose = ProseText());

    // Sets the progress callback.
    void setProgress(Progress progress) { progress_ = std::move(progress); }

    // Writes the document with the title and heading into the device: the records (bookmarks) in that order.
    // Throws IoError when the device fails.
    void write(QIODevice& out, const QString& title, const QList<RecordTable::Bookmark>& records) const;
    // Writes the document as the whole new content of the file; throws IoError and keeps the old file when it
    // cannot be written.
    void write(const QString& fileName, const QString& title, const QList<RecordTable::Bookmark>& records) const;

    // The style flags of the HTML writer for a piece: italic 1, bold 2, underline 4.
    static int styleFlags(const EntryPiece& piece);

private:
    const RecordTable& table_;
    TemplateList bibliography_;
    ProseText prose_;
    Progress progress_;
};
