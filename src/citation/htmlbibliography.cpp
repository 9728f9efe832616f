/*
 * Writes a bibliography for a list of bookmarks as HTML. write opens the page with a centred
 * level-2 heading of the title and two non-breaking spaces, then a left-aligned paragraph. In it,
 * each record's non-empty pieces from FormatEntry are written in their styles, and every record
 * ends with a styled line break. The file overload writes through an AtomicFile that is committed
 * only after the whole document was written.
 */
#include "htmlbibliography.h"

#include "atomicfile.h"
#include "formatentry.h"
#include "htmlwriter.h"

#include <utility>

HtmlBibliography::HtmlBibliography(const RecordTable& table, const TemplateList& bibliography, ProseText prose)
    : table_(table), bibliography_(bibliography), prose_(std::move(prose)) {}

// Maps the three style booleans onto the writer's flag bits.
int HtmlBibliography::styleFlags(const EntryPiece& piece) {
    return (piece.italic ? HtmlWriter::Italic : 0) | (piece.bold ? HtmlWriter::Bold : 0) |
           (piece.underline ? HtmlWriter::Underline : 0);
}

void HtmlBibliography::write(QIODevice& out, const QString& title, const QList<RecordTable::Bookmark>& records) const {
    HtmlWriter html(out);
    html.HtmlBeginDocument(title, 3, 0);
    html.HtmlBeginParagraph(HtmlWriter::Center);
    html.HtmlHeading(QStringLiteral("2"), title);
    html.HtmlSpaces(2);
    html.HtmlBeginParagraph(HtmlWriter::Left);
    // A line ends in the style of the last piece written so far, also when its own pieces are all empty.
    int lastFlags = 0;
    const int total = int(records.size());
    for (int k = 0; k < total; ++k) {
        // Progress is reported before each record, and once more at the end with done equal to
        // total.
        if (progress_) progress_(k, total);
        for (const EntryPiece& piece : FormatEntry(table_, records.at(k), bibliography_, prose_)) {
            if (piece.text.isEmpty()) continue;
            lastFlags = styleFlags(piece);
            html.HtmlStyledText(lastFlags, piece.text);
        }
        html.HtmlStyledLine(HtmlWriter::Left, lastFlags, QString());
    }
    if (progress_) progress_(total, total);
    html.HtmlLineBreak();
    html.HtmlLineBreak();
    html.HtmlEndDocument();
}

void HtmlBibliography::write(const QString& fileName, const QString& title,
                             const QList<RecordTable::Bookmark>& records) const {
    // When writing throws, commit is never reached.
    AtomicFile file(fileName);
    file.open();
    write(file, title, records);
    file.commit();
}
