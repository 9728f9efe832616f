/*
 * Connects the record editor's controls to the record table. It marks controls as editors through
 * a dynamic property and turns stored numbers into control positions and back. It also writes
 * typed values into the current record and guards edits of the key. Every store calls edit()
 * first, and only StoreStatusButton also posts; the others leave the record in edit mode.
 * KeyEdit::takeBack depends on what KeyEdit::begin recorded when the key editor opened.
 */
#include "editorrules.h"

#include "duplicatekeys.h"
#include "recordfields.h"

#include <QObject>
#include <QVariant>

namespace {

// The dynamic property that marks a control as an editor.
constexpr char EditorProperty[] = "quorixEditor";

bool editing(const RecordTable& table) {
    return table.state() == RecordTable::State::Edit || table.state() == RecordTable::State::Insert;
}

} // namespace

void MarkAsEditor(QObject* control, bool editor) {
    // A null QVariant removes the property instead of storing false; IsEditor reads both cases as
    // false.
    control->setProperty(EditorProperty, editor ? QVariant(true) : QVariant());
}

bool IsEditor(const QObject* control) {
    return control && control->property(EditorProperty).toBool();
}

QString KeywordsAsStored(const QString& typed) {
    QString text = typed;
    text.replace(QLatin1Char(';'), QLatin1Char(','));
    return text;
}

bool StoreTypedKeywords(RecordTable& table, const QString& typed) {
    const QString text = KeywordsAsStored(typed);
    // An unchanged text returns before edit() is called, so no edit starts. For example, typing
    // "a;b" when "a,b" is stored changes nothing.
    if (text == table.asString(Fld::Schlagworte)) return false;
    table.edit();
    table.setAsString(Fld::Schlagworte, text);
    return true;
}

std::optional<qint64> StoredNumber(const RecordTable& table, int field) {
    if (table.isNull(field)) return std::nullopt;
    return table.asInteger(field);
}

int StatusButtonOf(std::optional<qint64> status) {
    const qint64 value = status.value_or(0);
    // Statuses 1 to 4 map to buttons 0 to 3. Null counts as 0, and 0 or any other value gives -1.
    return value >= 1 && value <= 4 ? int(value) - 1 : -1;
}

int RatingPositionOf(std::optional<qint64> rating) {
    // Null counts as 0, and values are clamped to 0..100, so 150 gives 100 and -5 gives 0.
    return int(qBound<qint64>(0, rating.value_or(0), qint64(100)));
}

int CategoryItemOf(std::optional<qint64> category) {
    const qint64 value = category.value_or(0);
    if (value >= 1 && value <= 5) return int(value) - 1;
    // Null or 0 gives NoCategoryItem; any other value outside 1 to 5, such as 7, gives
    // KeepCategoryItem.
    return value == 0 ? NoCategoryItem : KeepCategoryItem;
}

bool StoreStatusButton(RecordTable& table, int button) {
    // An out-of-range button returns false without entering edit mode.
    if (button < 0 || button > 3) return false;
    table.edit();
    table.setAsInteger(Fld::Status, button + 1);
    table.post();
    return true;
}

void ClearStatus(RecordTable& table) {
    table.edit();
    table.setNull(Fld::Status);
}

void StoreRatingPosition(RecordTable& table, int position) {
    table.edit();
    table.setAsInteger(Fld::Bewertung, position);
}

void StoreCategoryItem(RecordTable& table, int item) {
    table.edit();
    // A negative item stores 0, which CategoryItemOf maps back to NoCategoryItem.
    table.setAsInteger(Fld::Kategorie, item >= 0 ? item + 1 : 0);
}

QStringList CrossReferenceKeys(const RecordTable& table) {
    QStringList keys;
    for (int row = 0; row < table.visibleCount(); ++row)
        keys << table.textAt(table.visibleBookmark(row), Fld::Kuerzel);
    return keys;
}

void KeyEdit::begin(const RecordTable& table) {
    keyBefore_ = table.active() ? table.asString(Fld::Kuerzel) : QString();
    // The bookmark lets takeBack act only while the cursor is still on the same record.
    record_ = table.bookmark();
    fromBrowse_ = table.state() == RecordTable::State::Browse;
}

bool KeyEdit::refuses(const RecordTable& table, const QString& typed) const {
    return KeyTakenByAnotherRecord(table, typed);
}

void KeyEdit::takeBack(RecordTable& table) const {
    if (table.bookmark() != record_) return; // the editor left the record: nothing of it to take back
    // When the edit began in browse mode, cancel drops it entirely. When an edit was already open,
    // only the key is restored, so the record's other unposted changes stay.
    if (editing(table) && fromBrowse_)
        table.cancel(); // only the key was typed since the editor opened
    else if (editing(table))
        table.setAsString(Fld::Kuerzel, keyBefore_);
}
