#pragma once

#include "recordtable.h"

#include <QByteArray>
#include <QByteArrayMatcher>
#include <QString>
#include <functional>

// What a search looks for: the search text and the settings of the search dialog.
struct SearchOptions {
    QString text;            // the search text as typed
    int fieldItem = 0;       // the dialog's field item: 0 looks for a key, i + 1 for a value of field i
    bool wholeWords = false; // the whole value must match (the abstract and the annotation still match anywhere)
    bool backwards = false;
};

// Where a search found its text; no record when it found nothing.
struct SearchHit {
    RecordTable::Bookmark record = 0;
    int field = -1;
    explicit operator bool() const { return record != 0; }
};

// The search over the record table. Texts are compared lower-cased, every field as the table shows it (an RTF
// abstract by its plain text). It reads the stored records without moving the cursor, so the window moves once,
// to the hit, and a record being typed is stored by the usual rules.
class RecordSearch {
public:
    // Fields the scan never looks into: the entry type, the price and the date of acquisition.
    static bool isScanned(int field);
    // The editor page that shows a field: 0 "Basis", 1 "Erweitert", 2 "Inhalt", 3 "Benutzerdefiniert".
    static int pageOfField(int field);

    RecordSearch(const RecordTable& table, const SearchOptions& options);

    // One search. start is the record number where the scan begins (the window's SearchStart), 1 for a fresh search,
    // which first looks for a record whose key (or chosen field) begins with the text; current is the current
    // record's number (0 for none). Afterwards start names the record after the hit (before it, backwards), or is 1
    // again when nothing was found. askRestart is asked when a forward scan runs past the last record: true goes on
    // from the first record. A backward scan stops after the first record.
    SearchHit run(int& start, int current, const std::function<bool()>& askRestart) const;

    // The first shown record whose key, or the chosen field, begins with the text ignoring case; its hit field is 0.
    SearchHit locate() const;
    // The scan of the shown records from a record number (one that is hidden or outside the table begins at the
    // nearest shown record in the search's direction), testing every scanned field.
    SearchHit scan(int start, const std::function<bool()>& askRestart) const;
    // True when a field of a stored record holds the text as the scan tests it.
    bool fieldMatches(const RowData& row, int field) const;
    // The text to select in an editor after a hit: the lower-cased search text without its stars.
    QString selectionText() const;

private:
    QByteArrayView fieldText(const RowData& row, int field) const;
    SearchHit scanRow(int shownRow) const;
    int firstShownRow(int start) const;

    const RecordTable& table_;
    SearchOptions options_;
    QByteArray bare_;           // the lower-cased search text
    QByteArray anywhere_;       // "*" + bare + "*"
    bool literal_ = false;      // the text holds no wildcard: plain comparisons do
    bool matchesEmpty_ = false; // the text is all stars: even an empty field matches
    QByteArray foldedBare_;     // with a to z upper-cased, for ASCII values
    bool bareAscii_ = false;    // the search text is all ASCII
    QByteArrayMatcher matcher_;
    mutable QByteArray buffer_, caseBuffer_, plain_;
};
