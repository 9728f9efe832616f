/*
 * Resolves template item names to fields of the record table and lists the fields the editor may
 * still offer. fieldIndex tries the exact field name first and then the field name behind a
 * caption. isAuthorItem builds on fieldIndex, so an item written with a caption also counts as the
 * field it names. available filters the table's fields against a fixed private list and the
 * editor's shown texts, then sorts them by caption.
 */
#include "templatefields.h"

#include "helpers.h"
#include "recordfields.h"
#include "recordtable.h"

#include <algorithm>

namespace {

// Fields that belong to the private library, never to a citation.
const QStringList& privateFields() {
    // These are matched against raw field names rather than captions, so the fields stay hidden
    // whatever the caption language.
    static const QStringList names = {
        QStringLiteral("Abstrakt"), QStringLiteral("Anmerkungen"),  QStringLiteral("Preis"),
        QStringLiteral("Erworben"), QStringLiteral("Erwerbsdatum"), QStringLiteral("Schlagworte"),
        QStringLiteral("Datum"),    QStringLiteral("Kuerzel"),      QStringLiteral("Typ")};
    return names;
}

int exactField(const RecordTable& table, const QString& name) {
    // The comparison is case-sensitive and the first field of the name wins; a table without
    // fields gives -1.
    for (int i = 0; i < table.fieldCount(); ++i)
        if (table.field(i).name == name) return i;
    return -1;
}

} // namespace

int TemplateFields::fieldIndex(const RecordTable& table, const QString& itemName) {
    // The stored name goes first, so a user field named like a caption («Wert») stays itself.
    const int index = exactField(table, itemName);
    return index >= 0 ? index : exactField(table, CaptionToFieldName(itemName));
}

bool TemplateFields::isAuthorItem(const RecordTable& table, const TemplateItem& item) {
    // Literals are ruled out first, so a literal text «Autor» never counts as the author field.
    if (item.isLiteral()) return false;
    const int index = fieldIndex(table, item.name());
    // The resolved field's name is compared, so an item named by the caption of Autor counts as
    // well.
    return index >= 0 && table.field(index).name == QLatin1String("Autor");
}

QString TemplateFields::caption(const TemplateItem& item) {
    return FieldCaption(item.name());
}

QStringList TemplateFields::captions(const TemplateList& entryTemplate) {
    QStringList texts;
    texts.reserve(entryTemplate.count());
    for (int i = 0; i < entryTemplate.count(); ++i)
        texts.append(caption(entryTemplate.item(i)));
    return texts;
}

QList<TemplateFields::Choice> TemplateFields::available(const RecordTable& table, const QStringList& shownItems) {
    QList<Choice> choices;
    for (int i = 0; i < table.fieldCount(); ++i) {
        const QString& name = table.field(i).name;
        if (MatchText(name, privateFields())) continue;
        const QString fieldCaption = FieldCaption(name);
        // The caption, not the name, is matched against shownItems, since the editor shows items
        // by caption.
        if (MatchText(fieldCaption, shownItems)) continue;
        choices.append({fieldCaption, name});
    }
    // The sort is stable, so two fields whose captions differ only in case keep their table order.
    std::stable_sort(choices.begin(), choices.end(), [](const Choice& a, const Choice& b) {
        return QString::compare(a.caption, b.caption, Qt::CaseInsensitive) < 0;
    });
    return choices;
}
