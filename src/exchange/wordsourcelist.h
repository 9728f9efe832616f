#pragma once

#include "prosetext.h"
#include "recordtable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// The text as element content of the source list: "&" and "<" as entities and ">" only where it would close "]]>",
// the characters XML 1.0 does not allow dropped (EscapeMarkup's mode XmlMinimal).
QString XmlEscape(const QString& text);

// The Word source type of an entry type (the escaped value of Typ): "book" is "Book", "article" "JournalArticle"
// and so on; a type without its own mapping is kept as it is.
QString WordSourceType(const QString& escapedType);

// The one-line b:Author element of an author text: each person's last and first names in a b:Person.
QString WordAuthorList(const QString& escapedAuthors);

// The element line of one field of a record (field name compared exactly), or the empty text for a field that
// yields no element or an empty value.
QString WordSourceElement(const QString& fieldName, const QString& value);

// A bibliography source list for Word (the Office Open XML bibliography format): UTF-8 without byte-order mark,
// one b:Source block per record, every line ended by LF.
class WordSourceList {
public:
    // A list of the table's records, their texts read as prose with the @string definitions of the prose (the key
    // and the type as they are stored).
    explicit WordSourceList(RecordTable& table, ProseText prose = ProseText())
        : table_(table), prose_(std::move(prose)) {}

    // The lines of the file for the records (bookmarks, in that order). A record being edited is posted first.
    QStringList lines(const QList<RecordTable::Bookmark>& records);
    // The lines for every record the filter shows, in the table's current order.
    QStringList lines();
    // Writes the file for every record the filter shows, whole or not at all; throws IoError and leaves an
    // existing file when it cannot be written.
    void write(const QString& fileName);

    // The name the file gets: the chosen name without its extension (a dot in a folder name is no extension),
    // followed by ".xml".
    static QString fileNameFor(const QString& chosenName);

private:
    RecordTable& table_;
    ProseText prose_;
};
