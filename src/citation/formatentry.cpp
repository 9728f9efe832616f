#include "formatentry.h"

#include "authornames.h"
#include "recordtable.h"
#include "templatefields.h"

namespace {

QString fieldText(const RecordTable& table, int field) {
    return field >= 0 ? table.asString(field) : QString();
}

} // namespace

QList<EntryPiece> FormatEntry(const RecordTable& table, const TemplateList& entryTemplate) {
    const QList<TemplateItem> items = entryTemplate.items();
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
                i + 1 < items.size() &&
                !fieldText(table, TemplateFields::fieldIndex(table, items[i + 1].name())).isEmpty();
            if (nextHasText || item.name().contains(QLatin1Char(')')) || item.name().contains(QLatin1Char(']')))
                piece.text = item.name();
        } else {
            const QString value = fieldText(table, TemplateFields::fieldIndex(table, item.name()));
            const AuthorFormat format = code.authorFormat();
            if (format != AuthorFormat::AsStored && TemplateFields::isAuthorItem(table, item)) {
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
