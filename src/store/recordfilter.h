#pragma once

#include <QByteArray>
#include <QString>

class RecordTable;

// The weighted edit distance between a value and a typed text, on bytes of UTF-8 after removing blanks at both
// ends and upper-casing both (umlauts included): a typed byte the value lacks costs 1, a value byte the typed text
// lacks 5, one byte put for another 2. Needs memory for two rows of the typed text only.
int LevenshteinDistance(const QString& value, const QString& text);

// The same on bytes as they stand (no trimming, no case change), giving up at limit: any result above limit is
// limit + 1. Only the cells that can stay within the limit are computed.
int WeightedDistance(QByteArrayView value, QByteArrayView text, int limit);

// The text filter of the record table (the record-filter event): the filter text is looked for either in ten
// fields at once (full text: letters A to Z compared without case) or in one chosen field, where a value close to
// the typed text (weighted edit distance at most MaxDistance over the value cut to the text's length) passes too.
class RecordFilter {
public:
    static constexpr int MaxDistance = 3;

    // True when the edit's text is something to filter by: neither empty nor the placeholder.
    static bool isFilterText(const QString& text, const QString& placeholder);
    // The expressions of the list filters: a status (1 to 4) or a category (1 to 5).
    static QString statusExpression(int status);
    static QString categoryExpression(int category);

    // Sets what the filter looks for: the filter edit's text (the empty text and the placeholder filter nothing)
    // and the field (-1 for the full text; an index that names no field of the table also means the full text).
    void setCriteria(const QString& text, const QString& placeholder, int fieldIndex);
    // True when the table's current record passes (the record the table's filter looks at).
    bool accepts(const RecordTable& table) const;

private:
    bool acceptsFullText(const RecordTable& table) const;
    bool acceptsField(const RecordTable& table, int field) const;

    QByteArray text_;         // the filter text in UTF-8; empty when it filters nothing
    QByteArray foldedText_;   // with a to z upper-cased
    QByteArray distanceText_; // trimmed and upper-cased, for the distance
    int field_ = -1;
    mutable QByteArray buffer_, caseBuffer_;
};
