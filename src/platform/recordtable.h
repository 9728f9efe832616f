#pragma once

#include "fielddef.h"
#include "rowdata.h"
#include "tableerror.h"
#include "textcollator.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDateTime;

// The in-memory record table: typed fields, a cursor with browse, edit and insert states, bookmarks, orders, a
// filter and a change log that the record file keeps. Text values are UTF-8 and cut to the field's size in bytes
// at the last whole character. Handlers cancel an operation silently by throwing AbortOperation, which reaches the
// caller of the operation.
class RecordTable : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    // A bookmark names one record for as long as the record exists; 0 names none.
    using Bookmark = quint64;
    using Handler = std::function<void(RecordTable&)>;
    using FilterHandler = std::function<bool(RecordTable&)>;
    enum LocateOption : unsigned { LoCaseInsensitive = 1, LoPartialKey = 2 };
    static constexpr int MaxIndexesCount = 10;

    explicit RecordTable(QObject* parent = nullptr);
    ~RecordTable() override;

    // ---- definition
    // Removes every field definition; the table's current fields stay until it is created anew.
    void clearFieldDefs();
    // Adds a field definition after the existing ones.
    void addFieldDef(const QString& name, FieldKind kind, int size = 0, bool required = false);
    // The field definitions that the next createTable() uses.
    const std::vector<FieldDef>& fieldDefs() const { return pendingDefs_; }
    // Creates the table empty and open from the field definitions; a new change log begins.
    void createTable();
    // Opens a created table (no effect when open).
    void open();
    // Closes the table; records stay in memory and return with open().
    void close();
    // True while the table is open.
    bool active() const { return state_ != State::Inactive; }
    // Number of fields of the table.
    int fieldCount() const { return int(fields_.size()); }
    // The field at an index.
    const FieldDef& field(int index) const { return fields_.at(size_t(index)); }
    // Index of the field of that name, ignoring ASCII case; -1 when there is none.
    int findField(const QString& name) const;
    // Index of the field of that name, ignoring ASCII case; throws TableError when there is none.
    int fieldByName(const QString& name) const;

    // ---- orders
    // Removes every index definition and the orders made from them.
    void clearIndexDefs();
    // Declares an index definition (used when the table is created; counts as none of the added orders).
    void addIndexDef(const IndexDef& def);
    // The index definitions, declared and added.
    QList<IndexDef> indexDefs() const { return indexDefs_; }
    // Adds an order to the open table; throws TableError when the table already holds MaxIndexesCount orders.
    void addIndex(const QString& name, const QString& fields, unsigned options = 0, const QString& descFields = {});
    // Number of orders, the two built-in ones included.
    int orderCount() const { return 2 + addedIndexes_; }
    // Orders the table ascending by the fields (";"-separated); an empty text returns to the record order.
    void setIndexFieldNames(const QString& fields);
    QString indexFieldNames() const { return indexFieldNames_; }
    // Orders the table by a defined index; an empty name returns to the record order; throws for an unknown name.
    void setIndexName(const QString& name);
    QString indexName() const { return indexName_; }

    // ---- values of the current record (the record being edited or inserted, or the record a filter looks at)
    bool isNull(int field) const;
    QString asString(int field) const;
    // The raw UTF-8 bytes of a text field (or the text of another kind).
    QByteArray asUtf8(int field) const;
    qint64 asInteger(int field) const;
    // Days since 1899-12-30, the time of day as the fraction; 0 for null.
    double asDateTime(int field) const;
    QVariant value(int field) const;
    // Sets a field from text; numbers and dates are parsed (an empty text gives null); throws TableError on a
    // value that does not fit the field's kind.
    void setAsString(int field, const QString& text);
    void setAsUtf8(int field, const QByteArray& utf8);
    void setAsInteger(int field, qint64 value);
    void setAsDateTime(int field, double days);
    void setNull(int field);
    // The same by field name (throws TableError for an unknown name).
    bool isNull(const QString& name) const { return isNull(fieldByName(name)); }
    QString asString(const QString& name) const { return asString(fieldByName(name)); }
    qint64 asInteger(const QString& name) const { return asInteger(fieldByName(name)); }
    double asDateTime(const QString& name) const { return asDateTime(fieldByName(name)); }
    void setAsString(const QString& name, const QString& text) { setAsString(fieldByName(name), text); }
    void setAsInteger(const QString& name, qint64 v) { setAsInteger(fieldByName(name), v); }
    void setAsDateTime(const QString& name, double days) { setAsDateTime(fieldByName(name), days); }
    void setNull(const QString& name) { setNull(fieldByName(name)); }

    // ---- values of any stored record, without moving the cursor
    QString textAt(Bookmark bm, int field) const;
    bool isNullAt(Bookmark bm, int field) const;
    QVariant valueAt(Bookmark bm, int field) const;

    // ---- reads for scans over every record (filters, search), without copies
    // The stored values of a record; nullptr when the bookmark names none. Valid until the record changes.
    const RowData* rowAt(Bookmark bm) const;
    // The stored values of the shown record at a 0-based row; nullptr when there is none.
    const RowData* visibleRow(int row) const;
    // A field of a row as UTF-8 text, the same text as asString gives: a view of the stored bytes of a text field,
    // the number or date written into buffer for the other kinds; empty for null. Valid while row and buffer are.
    QByteArrayView utf8Of(const RowData& row, int field, QByteArray& buffer) const;
    // The same for the current record (the record being edited or inserted, or the record a filter looks at).
    QByteArrayView utf8View(int field, QByteArray& buffer) const { return utf8Of(readRow(), field, buffer); }

    // ---- cursor
    void first();
    void last();
    // Moves to the next shown record; at the end eof() becomes true and the record stays.
    void next();
    void prior();
    // Moves by n shown records; returns how many it moved.
    int moveBy(int n);
    bool eof() const;
    bool bof() const;
    // True when no record is shown and none is being inserted.
    bool isEmpty() const;
    // Number of stored records, those hidden by the filter included.
    int recordCount() const { return int(order_.size()); }
    // 1-based position of the current record in the current order (hidden records counted); 0 while inserting or
    // when there is no current record.
    int recNo() const;
    // Moves to the record at that position; false (and no move) when it names no shown record.
    bool setRecNo(int recNo);
    // The current record's bookmark (0 while inserting or when there is none).
    Bookmark bookmark() const;
    // The record at a 1-based position in the current order, shown or hidden; 0 when there is none.
    Bookmark bookmarkAtRecNo(int recNo) const;
    // The 1-based position of a record in the current order; 0 when the bookmark names none.
    int recNoOf(Bookmark bm) const;
    // Moves to the bookmarked record; false when it no longer exists or is hidden by the filter.
    bool gotoBookmark(Bookmark bm);
    // True when the bookmark names a stored record.
    bool bookmarkValid(Bookmark bm) const;
    // Bookmark of the stored record at a 0-based position in the current order, records the filter hides included.
    Bookmark bookmarkAt(int position) const;

    // ---- states
    State state() const { return state_; }
    // True when a field was set since edit or append began.
    bool modified() const { return modified_; }
    // Appends a new record at the end, in insert state.
    void append();
    // Puts the current record into edit state; on an empty table it appends.
    void edit();
    // Stores the record being edited or inserted (runs the before-post handler).
    void post();
    // Drops the changes of the record being edited, or the record being inserted.
    void cancel();
    // Removes the current record (runs the before-delete handler); a record being inserted is just dropped.
    void deleteRecord();
    // Ends an edit or insert: a changed record is posted, an unchanged one dropped.
    void checkBrowseMode();

    // ---- search
    // Moves to the first shown record whose field matches; true when found.
    bool locate(int field, const QString& value, unsigned options = 0);
    bool locate(const QString& name, const QString& value, unsigned options = 0) {
        return locate(fieldByName(name), value, options);
    }
    // The result field of the first shown record whose key field equals the value, without moving; null when none.
    QVariant lookup(const QString& keyField, const QString& value, const QString& resultField) const;

    // ---- filter
    // Sets the filter expression ("Status = 1"); throws TableError for an expression it cannot read.
    void setFilterExpression(const QString& expression);
    QString filterExpression() const { return filterText_; }
    // Switches filtering on or off; switching it on evaluates every record again.
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    void setOnFilterRecord(FilterHandler handler);
    FilterHandler onFilterRecord() const { return onFilterRecord_; }
    // Evaluates the filter again for every record.
    void refilter();

    // ---- events
    void setBeforePost(Handler h) { beforePost_ = std::move(h); }
    Handler beforePost() const { return beforePost_; }
    void setBeforeDelete(Handler h) { beforeDelete_ = std::move(h); }
    Handler beforeDelete() const { return beforeDelete_; }
    // The before-scroll handler runs before the cursor leaves the current record, ahead of the post or drop of
    // the record being edited or inserted, so that it can still store into that record.
    void setBeforeScroll(Handler h) { beforeScroll_ = std::move(h); }
    Handler beforeScroll() const { return beforeScroll_; }
    void setAfterScroll(Handler h) { afterScroll_ = std::move(h); }
    Handler afterScroll() const { return afterScroll_; }

    // ---- data-aware controls
    // Stops the change notifications (nesting).
    void disableControls();
    // Resumes them; the last resume tells the controls what changed meanwhile: the records (recordsReset, then
    // currentChanged), or only the current record (currentChanged).
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    // ---- the shown records, for views
    // Number of records the filter lets through, in the current order.
    int visibleCount() const;
    // Bookmark of the shown record at a 0-based row.
    Bookmark visibleBookmark(int row) const;
    // Row of a shown record, or -1.
    int visibleRowOf(Bookmark bm) const;

    // ---- copy and storage
    // Takes the other table's field list and, when asked, appends and posts copies of all its records in its
    // order (the before-post handler runs); a new change log begins.
    void copyFrom(const RecordTable& other, bool withRecords);
    // Takes the other table's field list and all its records in its order, as copyFrom does, but moves the records
    // instead of copying them and runs no before-post handler; the other table is left without records. A new change
    // log begins.
    void moveFrom(RecordTable& other);
    // Defines the table anew and carries every stored record over, in the current order: field i of the new rows
    // takes the value of field source[i] of the old ones, null staying null (-1 leaves it null). The new rows are
    // built beside the old ones, and the table changes only when all of them are; on any failure (progress may throw
    // to stop) it stays as it was. Afterwards it has the index definitions given, in the order of indexName (empty:
    // the copied order); every record counts as newly added, the filter applies as before, and the cursor stands
    // at the same record number when that record is shown. A record being edited is posted first.
    void restructure(const std::vector<FieldDef>& fields, const std::vector<int>& source,
                     const QList<IndexDef>& indexDefs, const QString& indexName,
                     const std::function<void(int, int)>& progress = {});
    // Replaces fields and records by the record file's; throws TableError and leaves the table as it was on
    // any failure.
    void loadFromFile(const QString& path);
    // Writes the table to the record file through a temporary file; throws IoError and keeps the old file on any
    // failure.
    void saveToFile(const QString& path) const;

    // ---- date-time conversion
    static double toDays(const QDateTime& dt);
    // The date and time of a day count; an invalid QDateTime for a count that isValidDays refuses.
    static QDateTime fromDays(double days);
    // True for a day count of a date from 0001-01-01 to 9999-12-31, any time of day; false for all others and for
    // counts that are not finite.
    static bool isValidDays(double days);
    // Rounds a day count to whole milliseconds, as the table stores it.
    static double roundToMilliseconds(double days);
    // Text of a day count as the table shows it ("dd.MM.yyyy hh:mm:ss"; the date alone at midnight; empty for a
    // count that is no date).
    static QString dateTimeText(double days);
    // The same text in Latin-1 written to out (at least DateTimeTextMax bytes); returns its length.
    static int dateTimeText(double days, char* out);
    static constexpr int DateTimeTextMax = 40;

signals:
    // The field list changed: views rebuild their columns.
    void fieldsChanged();
    // Records were added, removed, reordered or filtered: views reload.
    void recordsReset();
    // One stored record's values changed in place.
    void recordUpdated(RecordTable::Bookmark bm);
    // The current record, its state or its unposted values changed.
    void currentChanged();

private:
    friend class RecordFile;
    enum class LogKind : quint8 { None, Added, Changed };
    struct Rec {
        RowData data;
        quint64 seq = 0;
        qint32 logPos = 0;
        LogKind log = LogKind::None;
        bool visible = true;
        int vrow = -1;                // row among the shown records, valid while the view is current
        std::unique_ptr<RowData> old; // values before the first change (LogKind::Changed)
    };
    struct Deleted {
        std::unique_ptr<Rec> rec;
        quint64 follower = 0; // bookmark of the record that followed it; 0: the end
    };
    struct SortKey {
        int field;
        bool descending;
        bool caseInsensitive;
    };
    struct FilterExpr {
        int field = -1;
        QString op;
        QVariant value;
    };

    const RowData& readRow() const;
    // A day count split into its Julian day and the milliseconds of its time of day.
    static void splitDays(double days, qint64& julianDay, qint64& ms);
    RowData& writeRow(int field);
    Rec* current() const;
    Rec* recOf(Bookmark bm) const;
    bool passes(Rec* r) const;
    int nextVisible(int from, int step) const;
    void moveTo(int pos, bool alwaysScroll);
    void fireAfterScroll();
    void fireBeforeScroll();
    // Before the cursor leaves a record: the before-scroll handler runs while the record can still take values, then
    // a changed record is posted and an untouched new one dropped.
    void leaveRecord();
    void storeValue(int field, const char* bytes, int len);
    void checkWritable(int field) const;
    static QString rowText(const RowData& row, const FieldDef& f, int field);
    static QVariant rowValue(const RowData& row, const FieldDef& f, int field);
    void resetData(std::vector<FieldDef> fields);
    void freeRecords();
    // Takes the records a file held, in file order and so in ascending bookmark order, with the deleted ones its change
    // log keeps.
    void takeRecords(std::vector<std::unique_ptr<Rec>> live, std::vector<Deleted> deleted);
    void applyOrder();
    std::vector<SortKey> sortKeysFor(const QString& fields, unsigned options, const QString& descFields) const;
    bool lessThan(const Rec* a, const Rec* b) const;
    int compareField(const RowData& a, const RowData& b, const SortKey& k) const;
    // Sorts a run of records by the current sort keys, each record's keys made once.
    void sortByKeys(std::vector<Rec*>::iterator first, std::vector<Rec*>::iterator last) const;
    size_t insertPosition(const Rec* r) const;
    void placeInOrder(Rec* r);
    // Puts the records posted since the order was last asked for into their places.
    void placePosted() const;
    void invalidateView() const { viewDirty_ = true; }
    void rebuildView() const;
    // Takes a stored record into records_ under its bookmark.
    void own(std::unique_ptr<Rec> r);
    void notifyReset();
    void notifyCurrent();
    void notifyUpdated(Bookmark bm);
    FilterExpr parseFilter(const QString& text) const;
    const TextCollator& collator(bool caseInsensitive) const;

    std::vector<FieldDef> pendingDefs_;
    std::vector<FieldDef> fields_;
    QHash<QString, int> fieldIndex_; // ASCII-lower-cased name -> first index
    // Owns the stored records by bookmark: the record of bookmark b at b - firstSeq_, none where it was deleted.
    // Bookmarks are given out in order, so this is a plain array, filled from the end.
    std::vector<std::unique_ptr<Rec>> records_;
    quint64 firstSeq_ = 1;
    // The stored records in the current order. New records posted to a sorted table are appended unsorted and
    // counted in unplaced_; whatever asks for positions places them first, all at once, so that posting many records
    // in a row costs no move of the others per record.
    mutable std::vector<Rec*> order_;
    mutable size_t unplaced_ = 0;
    std::vector<Deleted> deleted_;
    quint64 nextSeq_ = 1;
    qint32 nextLogPos_ = 0;
    qint32 autoIncrement_ = 1;

    State state_ = State::Inactive;
    State closedState_ = State::Inactive;
    mutable int pos_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    RowData buf_;
    std::string utf8Scratch_; // a text being set, encoded
    static constexpr size_t LargestKeptScratch = 1 << 20;
    bool modified_ = false;
    const RowData* evalRow_ = nullptr;

    QList<IndexDef> indexDefs_;
    int addedIndexes_ = 0;
    QString indexFieldNames_;
    QString indexName_;
    std::vector<SortKey> sortKeys_;

    QString filterText_;
    FilterExpr filterExpr_;
    bool filtered_ = false;
    FilterHandler onFilterRecord_;

    Handler beforePost_, beforeDelete_, beforeScroll_, afterScroll_;
    int disableCount_ = 0;
    bool pendingReset_ = false;   // records changed while the notifications were stopped
    bool pendingCurrent_ = false; // the current record, its state or its unposted values changed meanwhile

    mutable std::vector<Rec*> view_;
    mutable bool viewDirty_ = true;
    mutable std::unique_ptr<TextCollator> collator_, collatorCi_;
};
