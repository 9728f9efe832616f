/*
 * Turns one record into styled pieces by a template, one piece per template item. A shared
 * template walks the items and takes each field's text through a value getter, which reads either
 * the table's current record or a bookmarked record. A literal item is kept or dropped by looking
 * at the text of the item after it. Author items with a format other than AsStored are split into
 * names.
 */
#include "formatentry.h"

#include "authornames.h"
#include "recordtable.h"
#include "templatefields.h"

namespace {

// The pieces of one record whose field texts valueOf(field index) gives; -1 stands for a field the table lacks.
template <typename ValueOf>
QList<EntryPiece> formatWith(const RecordTable& table, const TemplateList& entryTemplate, const ProseText& prose,
                             ValueOf valueOf) {
    const QList<TemplateItem> items = entryTemplate.items();
    const auto fieldText = [&](int field) {
        // A field index of -1 gives an empty text without asking the getter.
        return field >= 0 ? prose.field(table, field, valueOf(field)) : QString();
    };
    QList<EntryPiece> pieces;
    pieces.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        const TemplateItem& item = items[i];
        const TemplateCode& code = item.code();
        EntryPiece piece;
        piece.bold = code.bold();
        piece.underline = code.underline();
        piece.italic = code.italic();
        if (item.isLiteral()) {
            // The look-ahead reads the next item's name whatever its kind.
            const bool nextHasText =
                i + 1 < items.size() && !fieldText(TemplateFields::fieldIndex(table, items[i + 1].name())).isEmpty();
            // With the items Titel, ". " and Jahr, the ". " is written only when Jahr has text; a
            // literal ")" is always written.
            if (nextHasText || item.name().contains(QLatin1Char(')')) || item.name().contains(QLatin1Char(']')))
                piece.text = item.name();
        } else {
            const QString value = fieldText(TemplateFields::fieldIndex(table, item.name()));
            const AuthorFormat format = code.authorFormat();
            if (format != AuthorFormat::AsStored && TemplateFields::isAuthorItem(table, item)) {
                // Each name gets ", " after it, the last one too: two names A and B give "A, B, ".
                for (const QString& name : SplitAuthorNames(value, format == AuthorFormat::LastFirst))
                    piece.text += name + QStringLiteral(", ");
            } else {
                piece.text = value;
            }
        }
        pieces.append(piece);
    }
    return pieces;
}

} // namespace

QList<EntryPiece> FormatEntry(const RecordTable& table, const TemplateList& entryTemplate, const ProseText& prose) {
    return formatWith(table, entryTemplate, prose, [&table](int field) { return table.asString(field); });
}

QList<EntryPiece> FormatEntry(const RecordTable& table, RecordTable::Bookmark record, const TemplateList& entryTemplate,
                              const ProseText& prose) {
    return formatWith(table, entryTemplate, prose, [&](int field) { return table.textAt(record, field); });
}
