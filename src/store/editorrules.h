#pragma once

#include "recordtable.h"

#include <QString>
#include <QStringList>
#include <optional>

class QObject;

// The rules of the record editor's single editors: what they store, how the choices of the page "Erweitert" show a
// record's numbers, the cross-reference list and the key editor's refusal of a key another record has.

// ---- editors and the record keys
// Whether a control of the window is an editor: the keys that move between records and pages (Alt+Left and
// Alt+Right, Ctrl+Left and Ctrl+Right, Esc, the keypad's +) work in it. A control is one when it was marked so
// as it was built; an editor that leaves the form is unmarked.
void MarkAsEditor(QObject* control, bool editor = true);
bool IsEditor(const QObject* control);

// ---- keywords
// The keywords as stored from the text of their editor: a ";" between keywords becomes ",".
QString KeywordsAsStored(const QString& typed);
// Stores the keywords typed into their editor in the current record (left in edit); false when they equal the
// stored ones and nothing was stored.
bool StoreTypedKeywords(RecordTable& table, const QString& typed);

// ---- status, rating and category
// The stored number of a field of the current record (none when the field is empty).
std::optional<qint64> StoredNumber(const RecordTable& table, int field);
// The status button (0..3) that shows a stored status 1..4; -1 (no button) for anything else.
int StatusButtonOf(std::optional<qint64> status);
// The slider position (0..100) that shows a stored rating: an empty rating is 0, others are cut to the range.
int RatingPositionOf(std::optional<qint64> rating);
// What the category choice shows for a stored category: its item (0..4) for 1..5, no item for an empty or 0
// category; for any other number the choice keeps what it shows.
constexpr int NoCategoryItem = -1;
constexpr int KeepCategoryItem = -2;
int CategoryItemOf(std::optional<qint64> category);
// Store the choice of the user into the current record. The status (button 0..3) is posted at once; a button
// outside the range stores nothing (false). The cleared status, the rating (the slider's position) and the
// category (item 0..4, 0 stored for no item) leave the record in edit.
bool StoreStatusButton(RecordTable& table, int button);
void ClearStatus(RecordTable& table);
void StoreRatingPosition(RecordTable& table, int position);
void StoreCategoryItem(RecordTable& table, int item);

// ---- cross-reference
// The items of the cross-reference choice: the keys of the records the filter shows, in the table's order, read
// without moving the cursor (so no record is posted or dropped by filling the list).
QStringList CrossReferenceKeys(const RecordTable& table);

// ---- the key editor
// A key typed into the key editor that another record already has is refused: the record's key goes back to what it
// was when the editor was opened. begin() remembers that as the editor opens; refuses() tells whether the typed key
// is refused; takeBack() then undoes the typing — it drops the edit when only the key was typed since the editor
// opened on an unchanged record, else it puts the old key back — and does nothing once the cursor left the record.
class KeyEdit {
public:
    void begin(const RecordTable& table);
    bool refuses(const RecordTable& table, const QString& typed) const;
    void takeBack(RecordTable& table) const;

private:
    QString keyBefore_;
    RecordTable::Bookmark record_ = 0;
    bool fromBrowse_ = false;
};
