/*
 * Reads and writes the field values of a record table, converting between the stored kinds (UTF-8
 * text, 4-byte integers, date-times as 8-byte day numbers) and the QString, QVariant, integer and
 * day forms callers ask for. Reads of the current record go through readRow, which picks the
 * evaluation row, the edit buffer while editing or inserting, or the current record; the *At
 * methods read a record found by bookmark instead. Setters first require edit or insert mode and
 * hand values of a foreign form to the setter matching the field's kind. Each successful write
 * ends in storeValue or setNull, which change buf_, mark it modified and notify current-record
 * listeners.
 */
#include "recordtable.h"

#include "platformtext.h"
#include "utf8text.h"

#include <QDateTime>
#include <charconv>
#include <string>

// ---------------------------------------------------------------- values

const RowData& RecordTable::readRow() const {
    // Returned when no row applies, so callers always get a reference; a default RowData reports
    // zero fields.
    static const RowData empty;
    // An evaluation row, when set, takes precedence over both the edit buffer and the current
    // record.
    if (evalRow_) return *evalRow_;
    // While editing or inserting, reads see the uncommitted values in buf_, including those just
    // set.
    if (state_ == State::Edit || state_ == State::Insert) return buf_;
    if (Rec* r = current()) return r->data;
    return empty;
}

// Precondition of every setter: it throws instead of writing when the table is not editing or the
// index is outside the table's fields.
void RecordTable::checkWritable(int field) const {
    if (state_ != State::Edit && state_ != State::Insert)
        throw TableError(QStringLiteral("The record table is not in edit or insert mode"));
    if (field < 0 || field >= fieldCount()) throw TableError(QStringLiteral("No field with index %1").arg(field));
}

bool RecordTable::isNull(int field) const {
    const RowData& row = readRow();
    // A field beyond the row's own field count reads as null rather than being looked up past the
    // row's offset table.
    return field < 0 || field >= row.fieldCount() || row.isNull(field);
}

// Shared by asString and textAt; callers check the field against the table, this checks it against
// the row. Null gives a null QString, integers come out in decimal, and date-times through
// dateTimeText.
QString RecordTable::rowText(const RowData& row, const FieldDef& f, int field) {
    if (field >= row.fieldCount() || row.isNull(field)) return QString();
    switch (f.kind) {
    case FieldKind::Text:
        return QString::fromUtf8(row.data(field), row.length(field));
    case FieldKind::SmallInt:
    case FieldKind::Integer:
        return QString::number(row.int32(field));
    case FieldKind::DateTime:
        return dateTimeText(row.float64(field));
    }
    return QString();
}

// Integers come out as int and date-times as their raw day number (a double, not a QDateTime);
// null gives an invalid QVariant.
QVariant RecordTable::rowValue(const RowData& row, const FieldDef& f, int field) {
    if (field >= row.fieldCount() || row.isNull(field)) return QVariant();
    switch (f.kind) {
    case FieldKind::Text:
        return QString::fromUtf8(row.data(field), row.length(field));
    case FieldKind::SmallInt:
    case FieldKind::Integer:
        return row.int32(field);
    case FieldKind::DateTime:
        return row.float64(field);
    }
    return QVariant();
}

QString RecordTable::asString(int field) const {
    if (field < 0 || field >= fieldCount()) return QString();
    return rowText(readRow(), fields_[size_t(field)], field);
}

QByteArray RecordTable::asUtf8(int field) const {
    if (field < 0 || field >= fieldCount()) return QByteArray();
    const RowData& row = readRow();
    // Text fields hand back their stored UTF-8 bytes without a round trip through QString; other
    // kinds go through their text form.
    if (fields_[size_t(field)].kind == FieldKind::Text) return row.isNull(field) ? QByteArray() : row.bytes(field);
    return asString(field).toUtf8();
}

qint64 RecordTable::asInteger(int field) const {
    // Null and unknown fields read as 0, so only isNull tells a null from a stored zero.
    if (field < 0 || field >= fieldCount() || isNull(field)) return 0;
    const RowData& row = readRow();
    switch (fields_[size_t(field)].kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
        return row.int32(field);
    case FieldKind::DateTime:
        // Date-times are truncated toward zero to whole days: 45000.75 gives 45000.
        return qint64(row.float64(field));
    case FieldKind::Text: {
        bool ok = false;
        // The text is trimmed before parsing: " 42 " gives 42, while "4x" throws.
        const qint64 v = asString(field).trimmed().toLongLong(&ok);
        if (!ok)
            throw TableError(
                PlatformText::text("rs_x_keine_ganzzahl", "\"%1\" is not a valid integer value").arg(asString(field)));
        return v;
    }
    }
    return 0;
}

double RecordTable::asDateTime(int field) const {
    // Integer fields read as a day count; text fields are not parsed as dates but throw below.
    if (field < 0 || field >= fieldCount() || isNull(field)) return 0;
    const RowData& row = readRow();
    switch (fields_[size_t(field)].kind) {
    case FieldKind::DateTime:
        return row.float64(field);
    case FieldKind::SmallInt:
    case FieldKind::Integer:
        return row.int32(field);
    case FieldKind::Text:
        break;
    }
    throw TableError(QStringLiteral("Field \"%1\" holds no date").arg(fields_[size_t(field)].name));
}

QVariant RecordTable::value(int field) const {
    if (field < 0 || field >= fieldCount()) return QVariant();
    return rowValue(readRow(), fields_[size_t(field)], field);
}

// The common write path of all setters; while controls are disabled the current-record notice is
// held until enableControls.
void RecordTable::storeValue(int field, const char* bytes, int len) {
    checkWritable(field);
    buf_.set(field, bytes, len);
    modified_ = true;
    notifyCurrent();
}

void RecordTable::setAsUtf8(int field, const QByteArray& utf8) {
    checkWritable(field);
    const FieldDef& f = fields_[size_t(field)];
    // Non-text fields parse the text, so "12" on an integer field stores 12.
    if (f.kind != FieldKind::Text) {
        setAsString(field, QString::fromUtf8(utf8));
        return;
    }
    // With a positive field size the bytes are cut by Utf8Text::cutLength to that size; otherwise
    // all bytes are stored.
    const int len = f.size > 0 ? Utf8Text::cutLength(utf8.constData(), utf8.size(), f.size) : int(utf8.size());
    storeValue(field, utf8.constData(), len);
}

void RecordTable::setAsString(int field, const QString& text) {
    checkWritable(field);
    const FieldDef& f = fields_[size_t(field)];
    switch (f.kind) {
    case FieldKind::Text: {
        // Encoded into a buffer the table keeps: setting a text costs no allocation of its own.
        Utf8Text::encode(text, utf8Scratch_);
        const int len = int(utf8Scratch_.size());
        storeValue(field, utf8Scratch_.data(),
                   f.size > 0 ? Utf8Text::cutLength(utf8Scratch_.data(), len, f.size) : len);
        if (utf8Scratch_.capacity() > LargestKeptScratch) std::string().swap(utf8Scratch_); // a huge text's room goes
        return;
    }
    case FieldKind::SmallInt:
    case FieldKind::Integer: {
        const QString t = text.trimmed();
        // Blank or whitespace-only text makes the field null instead of failing.
        if (t.isEmpty()) {
            setNull(field);
            return;
        }
        bool ok = false;
        // Parsed as 64 bits so that setAsInteger does the range check: "70000" on a SmallInt field
        // parses and then throws there.
        const qint64 v = t.toLongLong(&ok);
        if (!ok)
            throw TableError(
                PlatformText::text("rs_x_keine_ganzzahl", "\"%1\" is not a valid integer value").arg(text));
        setAsInteger(field, v);
        return;
    }
    case FieldKind::DateTime: {
        const QString t = text.trimmed();
        if (t.isEmpty()) {
            setNull(field);
            return;
        }
        // Tried in order and the first valid parse wins; longer forms come first, so a value with
        // hours and minutes but no seconds fails the first two formats and is taken by the third.
        // "d.M.yyyy" also accepts one-digit days and months.
        static const char* const formats[] = {"dd.MM.yyyy hh:mm:ss.zzz",
                                              "dd.MM.yyyy hh:mm:ss",
                                              "dd.MM.yyyy hh:mm",
                                              "dd.MM.yyyy",
                                              "d.M.yyyy",
                                              "yyyy-MM-ddThh:mm:ss.zzz",
                                              "yyyy-MM-ddThh:mm:ss",
                                              "yyyy-MM-ddThh:mm",
                                              "yyyy-MM-dd hh:mm:ss",
                                              "yyyy-MM-dd hh:mm",
                                              "yyyy-MM-dd"};
        for (const char* fmt : formats) {
            const QDateTime dt = QDateTime::fromString(t, QLatin1String(fmt));
            if (dt.isValid()) {
                setAsDateTime(field, toDays(dt));
                return;
            }
        }
        throw TableError(PlatformText::text("rs_x_kein_datum", "\"%1\" is not a valid date and time").arg(text));
    }
    }
}

void RecordTable::setAsInteger(int field, qint64 v) {
    checkWritable(field);
    const FieldDef& f = fields_[size_t(field)];
    switch (f.kind) {
    case FieldKind::Text:
        // Text fields take the decimal text, which then meets the text setter's size cut.
        setAsString(field, QString::number(v));
        return;
    case FieldKind::SmallInt:
        // SmallInt values are range-checked here but stored in the same 4 bytes as Integer values.
        if (v < -32768 || v > 32767)
            throw TableError(PlatformText::text("rs_x_ungueltiger_wert", "%1 is not a valid value for field \"%2\"")
                                 .arg(v)
                                 .arg(f.name));
        break;
    case FieldKind::Integer:
        if (v < INT32_MIN || v > INT32_MAX)
            throw TableError(PlatformText::text("rs_x_ungueltiger_wert", "%1 is not a valid value for field \"%2\"")
                                 .arg(v)
                                 .arg(f.name));
        break;
    case FieldKind::DateTime:
        // On a date field an integer counts as whole days.
        setAsDateTime(field, double(v));
        return;
    }
    // Both integer kinds are stored as a 4-byte qint32 in native byte order, the form
    // RowData::int32 reads back.
    const qint32 x = qint32(v);
    storeValue(field, reinterpret_cast<const char*>(&x), 4);
}

void RecordTable::setAsDateTime(int field, double days) {
    checkWritable(field);
    const FieldDef& f = fields_[size_t(field)];
    // Text fields receive the formatted date text instead of a number.
    if (f.kind == FieldKind::Text) {
        setAsString(field, dateTimeText(days));
        return;
    }
    if (f.kind != FieldKind::DateTime) throw TableError(QStringLiteral("Field \"%1\" holds no date").arg(f.name));
    if (!isValidDays(days))
        throw TableError(PlatformText::text("rs_x_ungueltiges_datum", "Invalid date for field \"%1\"").arg(f.name));
    // Rounded by roundToMilliseconds before the 8 bytes are stored, the form RowData::float64
    // reads back.
    const double v = roundToMilliseconds(days);
    storeValue(field, reinterpret_cast<const char*>(&v), 8);
}

void RecordTable::setNull(int field) {
    checkWritable(field);
    buf_.setNull(field);
    modified_ = true;
    notifyCurrent();
}

// The *At readers use the record's committed data, never buf_, so they show stored values even
// while that record is being edited.
QString RecordTable::textAt(Bookmark bm, int field) const {
    const Rec* r = recOf(bm);
    if (!r || field < 0 || field >= fieldCount()) return QString();
    return rowText(r->data, fields_[size_t(field)], field);
}

bool RecordTable::isNullAt(Bookmark bm, int field) const {
    const Rec* r = recOf(bm);
    // A bookmark that finds no record reads as null.
    return !r || field < 0 || field >= fieldCount() || r->data.isNull(field);
}

QVariant RecordTable::valueAt(Bookmark bm, int field) const {
    const Rec* r = recOf(bm);
    if (!r || field < 0 || field >= fieldCount()) return QVariant();
    return rowValue(r->data, fields_[size_t(field)], field);
}

const RowData* RecordTable::rowAt(Bookmark bm) const {
    const Rec* r = recOf(bm);
    return r ? &r->data : nullptr;
}

const RowData* RecordTable::visibleRow(int row) const {
    // The view is rebuilt first so the row index refers to the current list of visible records.
    rebuildView();
    if (row < 0 || row >= int(view_.size())) return nullptr;
    return &view_[size_t(row)]->data;
}

// Text values are viewed in place in the row; numbers and dates are formatted into the caller's
// buffer, so the view lasts only while that buffer and the row stay unchanged. Null fields give an
// empty view.
QByteArrayView RecordTable::utf8Of(const RowData& row, int field, QByteArray& buffer) const {
    if (field < 0 || field >= fieldCount() || field >= row.fieldCount() || row.isNull(field)) return {};
    switch (fields_[size_t(field)].kind) {
    case FieldKind::Text:
        return QByteArrayView(row.data(field), row.length(field));
    case FieldKind::SmallInt:
    case FieldKind::Integer: {
        // 16 bytes hold any 32-bit integer in decimal ("-2147483648" is 11); the buffer is then
        // cut to what to_chars wrote.
        buffer.resize(16);
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), row.int32(field)).ptr;
        buffer.resize(end - buffer.data());
        return buffer;
    }
    case FieldKind::DateTime:
        buffer.resize(DateTimeTextMax);
        // Sized to DateTimeTextMax for the formatter, then cut to the length dateTimeText returns.
        buffer.resize(dateTimeText(row.float64(field), buffer.data()));
        return buffer;
    }
    return {};
}
