#pragma once

#include "templateitem.h"
#include "templatelist.h"

#include <QList>
#include <QString>
#include <QStringList>

class RecordTable;

// How template items meet the fields of the record table: which field an item names, how the editor shows an
// item, and which fields may still be added to a template.
class TemplateFields {
public:
    // A field that may be added: its caption in the current language and its name.
    struct Choice {
        QString caption;
        QString name;
        bool operator==(const Choice& other) const { return caption == other.caption && name == other.name; }
    };

    // The index of the field an item name stands for: the field of exactly that name, else the field whose
    // caption the name is (a template written with captions); -1 when the table has no such field.
    static int fieldIndex(const RecordTable& table, const QString& itemName);
    // True for a field item that stands for the field Autor, whose names the author format shapes.
    static bool isAuthorItem(const RecordTable& table, const TemplateItem& item);

    // The text the editor shows for an item: the caption of a field name in the current language, else the
    // name (a literal's text) unchanged.
    static QString caption(const TemplateItem& item);
    // The shown texts of every item of a template, in order.
    static QStringList captions(const TemplateList& entryTemplate);

    // The fields of the table, user fields included, that may still be added to a template whose items show the
    // texts shownItems, sorted by caption: every field but the private ones (abstract, annotation, price,
    // purchase, keywords, time stamp, key, type) and those whose caption is one of the shown texts, ignoring
    // ASCII case.
    static QList<Choice> available(const RecordTable& table, const QStringList& shownItems);
};
