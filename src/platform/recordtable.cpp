/*
 * Keeps the records of an in-memory table, with a cursor and an edit buffer. Live records are
 * owned by records_, each in the slot at its bookmark (seq) minus firstSeq_. order_ holds the same
 * records as raw pointers in display order, and deleted_ owns the removed ones together with the
 * record that followed them. Cursor methods walk order_, skip invisible records and first call
 * leaveRecord, which posts or cancels a pending edit. placePosted puts posted records into a
 * sorted order before a position is read, and post and deleteRecord keep the change log through
 * log kinds and positions taken from nextLogPos_.
 */
#include "recordtable.h"

#include "asciitext.h"
#include "recordfile.h"

#include <algorithm>
#include <memory>

RecordTable::RecordTable(QObject* parent) : QObject(parent) {}

RecordTable::~RecordTable() {
    freeRecords();
}

// ---------------------------------------------------------------- stored records

void RecordTable::freeRecords() {
    // order_ only points into records_, which owns the live records, while deleted_ owns the
    // removed ones.
    order_.clear();
    // Counts posted records not yet sorted into place, so it has to drop along with them.
    unplaced_ = 0;
    records_.clear();
    deleted_.clear();
}

// live arrives in display order, which becomes order_ as it stands.
void RecordTable::takeRecords(std::vector<std::unique_ptr<Rec>> live, std::vector<Deleted> deleted) {
    freeRecords();
    order_.reserve(live.size());
    for (const std::unique_ptr<Rec>& r : live)
        order_.push_back(r.get());
    // Bookmarks come in ascending order, so the first and the last tell the range without a look at the others. When
    // they leave no gap (no deleted record between them), the records are the array of bookmarks as they stand: a
    // large file is taken without another walk over its records, each of which would cost a cache miss.
    if (!live.empty() && live.back()->seq - live.front()->seq + 1 == live.size()) {
        Q_ASSERT(
            std::is_sorted(live.begin(), live.end(), [](const auto& a, const auto& b) { return a->seq < b->seq; }));
        firstSeq_ = live.front()->seq;
        records_ = std::move(live);
    } else {
        // Otherwise each record goes through own: for seqs 1, 2 and 5 this reserves five slots and
        // leaves slots 3 and 4 empty.
        if (!live.empty() && live.back()->seq >= live.front()->seq)
            records_.reserve(size_t(live.back()->seq - live.front()->seq + 1));
        for (std::unique_ptr<Rec>& r : live)
            own(std::move(r));
    }
    deleted_ = std::move(deleted);
}

RecordTable::Rec* RecordTable::current() const {
    // Null outside the list, as with pos_ at -1 on an empty table.
    if (pos_ < 0 || pos_ >= int(order_.size())) return nullptr;
    return order_[size_t(pos_)];
}

RecordTable::Rec* RecordTable::recOf(Bookmark bm) const {
    // Also null for a slot that is left empty by a gap or by a deleted record.
    if (bm < firstSeq_ || bm - firstSeq_ >= records_.size()) return nullptr;
    return records_[size_t(bm - firstSeq_)].get();
}

// With firstSeq_ at 10, a record of seq 7 moves the array up by 3 and takes slot 0.
void RecordTable::own(std::unique_ptr<Rec> r) {
    if (records_.empty()) firstSeq_ = r->seq;
    if (r->seq < firstSeq_) {
        // A bookmark below the first: the array is moved up to make room for it.
        const size_t by = size_t(firstSeq_ - r->seq);
        std::vector<std::unique_ptr<Rec>> moved(records_.size() + by);
        std::move(records_.begin(), records_.end(), moved.begin() + std::ptrdiff_t(by));
        records_.swap(moved);
        firstSeq_ = r->seq;
    }
    const size_t at = size_t(r->seq - firstSeq_);
    // Growing to the slot leaves any slots in between empty.
    if (at >= records_.size()) records_.resize(at + 1);
    records_[at] = std::move(r);
}

// ---------------------------------------------------------------- definition

void RecordTable::clearFieldDefs() {
    pendingDefs_.clear();
}

void RecordTable::addFieldDef(const QString& name, FieldKind kind, int size, bool required) {
    FieldDef f;
    f.name = name;
    f.kind = kind;
    // Only text fields keep a size; every other kind gets 0.
    f.size = kind == FieldKind::Text ? size : 0;
    f.required = required;
    pendingDefs_.push_back(f);
}

// Installs the fields and drops every record, the cursor and the buffer.
void RecordTable::resetData(std::vector<FieldDef> fields) {
    fields_ = std::move(fields);
    fieldIndex_.clear();
    for (int i = 0; i < int(fields_.size()); ++i) {
        const QString key = AsciiText::lower(fields_[size_t(i)].name);
        // Names are keyed in ASCII lower case, and the first field of a name wins, so a later
        // duplicate is reachable only by its index.
        if (!fieldIndex_.contains(key)) fieldIndex_.insert(key, i);
    }
    freeRecords();
    nextLogPos_ = 0;
    pos_ = -1;
    eof_ = bof_ = true;
    buf_ = RowData();
    modified_ = false;
    invalidateView();
}

void RecordTable::createTable() {
    resetData(pendingDefs_);
    autoIncrement_ = 1;
    addedIndexes_ = 0;
    sortKeys_.clear();
    state_ = State::Browse;
    // The order chosen before creation applies once the fields exist; a name that is not defined means none.
    try {
        if (!indexName_.isEmpty())
            setIndexName(indexName_);
        else if (!indexFieldNames_.isEmpty())
            setIndexFieldNames(indexFieldNames_);
    } catch (const TableError&) {
        // When a name fails, both ways of choosing an order are dropped and the table keeps record
        // order.
        indexName_.clear();
        indexFieldNames_.clear();
        sortKeys_.clear();
    }
    emit fieldsChanged();
    notifyReset();
    notifyCurrent();
}

void RecordTable::open() {
    if (active()) return;
    state_ = State::Browse;
    // Positions are taken only after posted records are in place.
    placePosted();
    pos_ = nextVisible(0, 1);
    eof_ = bof_ = pos_ < 0;
    notifyReset();
    // AfterScroll fires only when there is a record to show.
    if (pos_ >= 0) fireAfterScroll();
    notifyCurrent();
}

void RecordTable::close() {
    if (!active()) return;
    // A pending edit is discarded, not posted.
    if (state_ == State::Edit || state_ == State::Insert) cancel();
    state_ = State::Inactive;
    notifyReset();
    notifyCurrent();
}

int RecordTable::findField(const QString& name) const {
    return fieldIndex_.value(AsciiText::lower(name), -1);
}

int RecordTable::fieldByName(const QString& name) const {
    const int i = findField(name);
    // Throws where findField would answer -1.
    if (i < 0) throw TableError(QStringLiteral("Field not found: \"%1\"").arg(name));
    return i;
}

// ---------------------------------------------------------------- cursor

int RecordTable::nextVisible(int from, int step) const {
    // Walks from `from` by step (1 or -1) and returns the first visible position, or -1; a start
    // outside the list, such as -1 from last() on an empty table, returns -1 at once.
    for (int i = from; i >= 0 && i < int(order_.size()); i += step)
        if (order_[size_t(i)]->visible) return i;
    return -1;
}

void RecordTable::fireBeforeScroll() {
    if (beforeScroll_) beforeScroll_(*this);
}

void RecordTable::leaveRecord() {
    // The BeforeScroll handler runs while the edit is still pending.
    fireBeforeScroll();
    checkBrowseMode();
}

void RecordTable::fireAfterScroll() {
    if (afterScroll_) afterScroll_(*this);
}

void RecordTable::moveTo(int pos, bool alwaysScroll) {
    const Rec* before = current();
    pos_ = pos;
    notifyCurrent();
    // notifyCurrent is always sent; AfterScroll is sent only on request or when the current record
    // changed.
    if (alwaysScroll || current() != before) fireAfterScroll();
}

void RecordTable::first() {
    if (!active()) return;
    leaveRecord();
    placePosted();
    const int p = nextVisible(0, 1);
    eof_ = p < 0;
    // bof_ is set even when a record is found; eof_ is set only when none is found.
    bof_ = true;
    moveTo(p, true);
}

void RecordTable::last() {
    if (!active()) return;
    leaveRecord();
    placePosted();
    const int p = nextVisible(int(order_.size()) - 1, -1);
    bof_ = p < 0;
    eof_ = true;
    moveTo(p, true);
}

// Returns how many records were passed: with three visible records and the cursor on the second,
// moveBy(5) moves one, sets eof_ and returns 1.
int RecordTable::moveBy(int n) {
    if (!active() || n == 0) return 0;
    leaveRecord();
    placePosted();
    const int step = n > 0 ? 1 : -1;
    int moved = 0;
    int p = pos_;
    // Without a current position nothing can move, so both flags are set.
    if (p < 0) {
        eof_ = bof_ = true;
        return 0;
    }
    while (moved != n) {
        const int q = nextVisible(p + step, step);
        if (q < 0) break;
        p = q;
        moved += step;
    }
    if (moved != n) {
        if (step > 0)
            eof_ = true;
        else
            bof_ = true;
    } else {
        eof_ = bof_ = false;
    }
    if (moved != 0) moveTo(p, false);
    return moved < 0 ? -moved : moved;
}

void RecordTable::next() {
    moveBy(1);
}

void RecordTable::prior() {
    moveBy(-1);
}

bool RecordTable::eof() const {
    // With no current record the cursor counts as at the end as well.
    return eof_ || !current();
}

bool RecordTable::bof() const {
    return bof_ || !current();
}

bool RecordTable::isEmpty() const {
    // A record being inserted counts as content.
    if (state_ == State::Insert) return false;
    return nextVisible(0, 1) < 0;
}

int RecordTable::recNo() const {
    // A 1-based position in order_, which counts hidden records too; 0 while inserting, while
    // closed or without a current record.
    if (state_ == State::Insert || state_ == State::Inactive || !current()) return 0;
    placePosted();
    return pos_ + 1;
}

bool RecordTable::setRecNo(int recNo) {
    placePosted();
    // This first check refuses a number out of range, or of a hidden record, before a pending edit
    // is posted.
    if (!active() || recNo < 1 || recNo > int(order_.size()) || !order_[size_t(recNo - 1)]->visible) return false;
    leaveRecord();
    // Posting may have moved records in a sorted order; the position is taken as it stands now.
    placePosted();
    if (recNo > int(order_.size()) || !order_[size_t(recNo - 1)]->visible) return false;
    eof_ = bof_ = false;
    moveTo(recNo - 1, true);
    return true;
}

RecordTable::Bookmark RecordTable::bookmarkAtRecNo(int recNo) const {
    placePosted();
    // 0 stands for no record.
    if (recNo < 1 || recNo > int(order_.size())) return 0;
    return order_[size_t(recNo - 1)]->seq;
}

// A linear search; 0 when the bookmark is deleted or unknown.
int RecordTable::recNoOf(Bookmark bm) const {
    const Rec* r = recOf(bm);
    if (!r) return 0;
    placePosted();
    const auto it = std::find(order_.begin(), order_.end(), r);
    return it == order_.end() ? 0 : int(it - order_.begin()) + 1;
}

RecordTable::Bookmark RecordTable::bookmark() const {
    // The record being inserted has no bookmark until it is posted.
    if (state_ == State::Insert) return 0;
    const Rec* r = current();
    return r ? r->seq : 0;
}

bool RecordTable::bookmarkValid(Bookmark bm) const {
    return recOf(bm) != nullptr;
}

RecordTable::Bookmark RecordTable::bookmarkAt(int position) const {
    placePosted();
    return position >= 0 && position < recordCount() ? order_[size_t(position)]->seq : 0;
}

bool RecordTable::gotoBookmark(Bookmark bm) {
    if (!active()) return false;
    Rec* r = recOf(bm);
    if (!r || !r->visible) return false;
    leaveRecord();
    // leaveRecord may post and run handlers, so the bookmark is checked again and its position is
    // searched anew.
    if (!recOf(bm)) return false;
    placePosted();
    const auto it = std::find(order_.begin(), order_.end(), r);
    if (it == order_.end()) return false;
    eof_ = bof_ = false;
    moveTo(int(it - order_.begin()), true);
    return true;
}

// ---------------------------------------------------------------- states

void RecordTable::append() {
    if (!active()) throw TableError(QStringLiteral("The record table is not open"));
    leaveRecord();
    state_ = State::Insert;
    // The values are set one by one, in any field order: the row keeps the room of the last new record, so that
    // values are not moved to a new buffer as it grows.
    buf_.reset(fieldCount());
    modified_ = false;
    notifyCurrent();
    // AfterScroll fires on entering the new, empty record.
    fireAfterScroll();
}

void RecordTable::edit() {
    if (!active()) throw TableError(QStringLiteral("The record table is not open"));
    if (state_ == State::Edit || state_ == State::Insert) return;
    Rec* r = current();
    // Without a visible current record, editing starts a new record instead.
    if (!r || !r->visible) {
        append();
        return;
    }
    buf_ = r->data;
    modified_ = false;
    state_ = State::Edit;
    notifyCurrent();
}

// In Insert the buffer becomes a new record with the next bookmark and log position, logged as
// Added. In Edit only a buffer that differs is stored, and the first change of an unlogged record
// keeps its former values in old.
void RecordTable::post() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    if (beforePost_) beforePost_(*this);
    if (state_ == State::Insert) {
        auto owned = std::make_unique<Rec>();
        Rec* r = owned.get();
        r->data = buf_; // a copy of the values' own size; buf_ keeps its room for the next record
        r->seq = nextSeq_++;
        r->log = LogKind::Added;
        r->logPos = nextLogPos_++;
        own(std::move(owned));
        r->visible = passes(r);
        // The newest record comes last in the record order; in a sorted one it is placed when asked for.
        order_.push_back(r);
        // In a sorted order the new record waits at the end until placePosted moves it.
        if (!sortKeys_.empty()) ++unplaced_;
        pos_ = int(order_.size()) - 1;
        invalidateView();
        state_ = State::Browse;
        buf_.clear();
        modified_ = false;
        eof_ = bof_ = false;
        notifyReset();
        notifyCurrent();
        return;
    }
    Rec* r = current();
    state_ = State::Browse;
    modified_ = false;
    if (!r) {
        buf_ = RowData();
        notifyCurrent();
        return;
    }
    if (buf_ != r->data) {
        // A record already Added or Changed keeps its log kind, position and old copy, so an added
        // record that is edited stays Added.
        if (r->log == LogKind::None) {
            r->log = LogKind::Changed;
            r->old = std::make_unique<RowData>(r->data);
            r->logPos = nextLogPos_++;
        }
        r->data = std::move(buf_);
        const bool wasVisible = r->visible;
        r->visible = passes(r);
        // In a sorted order the record is moved at once, and the cursor follows it to its new
        // position.
        if (!sortKeys_.empty()) {
            placeInOrder(r);
            pos_ = int(std::find(order_.begin(), order_.end(), r) - order_.begin());
            notifyReset();
        } else if (wasVisible != r->visible) {
            invalidateView();
            notifyReset();
        } else {
            // Neither order nor visibility changed, so only this record's row is reported.
            notifyUpdated(r->seq);
        }
    }
    buf_ = RowData();
    notifyCurrent();
}

void RecordTable::cancel() {
    if (state_ == State::Edit) {
        state_ = State::Browse;
        buf_ = RowData();
        modified_ = false;
        notifyCurrent();
    } else if (state_ == State::Insert) {
        state_ = State::Browse;
        buf_ = RowData();
        modified_ = false;
        notifyCurrent();
        // Only leaving an insert fires AfterScroll, since the cursor leaves the new record.
        fireAfterScroll();
    }
}

void RecordTable::checkBrowseMode() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    // An untouched buffer is discarded rather than stored.
    if (modified_)
        post();
    else
        cancel();
}

void RecordTable::deleteRecord() {
    if (!active()) throw TableError(QStringLiteral("The record table is not open"));
    // An unsaved new record is just discarded.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (beforeDelete_) beforeDelete_(*this);
    Rec* r = current();
    if (!r || !r->visible) return;
    if (state_ == State::Edit) cancel();
    fireBeforeScroll();
    placePosted();
    const int at = pos_;
    // An unlogged record takes a log position now; an Added or Changed one keeps its own.
    if (r->log == LogKind::None) r->logPos = nextLogPos_++;
    Deleted d;
    // The bookmark of the next record, or 0 when it was last; save writes deleted records before
    // this follower.
    d.follower = at + 1 < int(order_.size()) ? order_[size_t(at + 1)]->seq : 0;
    order_.erase(order_.begin() + at);
    // The slot is left empty, so recOf of this bookmark returns null from now on.
    d.rec = std::move(records_[size_t(r->seq - firstSeq_)]);
    deleted_.push_back(std::move(d));
    invalidateView();
    // The record that moved into its place, or else the nearest visible one before it, with eof_
    // set.
    int np = nextVisible(at, 1);
    if (np < 0) {
        np = nextVisible(at - 1, -1);
        eof_ = true;
    } else {
        eof_ = false;
    }
    bof_ = np < 0;
    pos_ = np;
    notifyReset();
    notifyCurrent();
    fireAfterScroll();
}

// ---------------------------------------------------------------- search

namespace {
bool matches(const QString& text, const QString& value, unsigned options) {
    const Qt::CaseSensitivity cs = (options & RecordTable::LoCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // A partial key matches a prefix, so "Mül" matches "Müller".
    if (options & RecordTable::LoPartialKey) return text.startsWith(value, cs);
    return text.compare(value, cs) == 0;
}
} // namespace

bool RecordTable::locate(int field, const QString& value, unsigned options) {
    if (!active() || field < 0 || field >= fieldCount()) return false;
    checkBrowseMode();
    placePosted();
    const FieldDef& f = fields_[size_t(field)];
    for (int i = 0; i < int(order_.size()); ++i) {
        Rec* r = order_[size_t(i)];
        if (r->visible && matches(rowText(r->data, f, field), value, options)) {
            leaveRecord();
            placePosted();
            // leaveRecord may post and reorder, so the found record's position is looked up again.
            i = int(std::find(order_.begin(), order_.end(), r) - order_.begin());
            eof_ = bof_ = false;
            moveTo(i, true);
            return true;
        }
    }
    return false;
}

QVariant RecordTable::lookup(const QString& keyField, const QString& value, const QString& resultField) const {
    // Throws for an unknown field name; the key comparison is exact and case-sensitive, and a
    // failed search gives an invalid QVariant.
    const int k = fieldByName(keyField);
    const int res = fieldByName(resultField);
    placePosted();
    for (Rec* r : order_)
        if (r->visible && rowText(r->data, fields_[size_t(k)], k) == value)
            return rowValue(r->data, fields_[size_t(res)], res);
    return QVariant();
}

// ---------------------------------------------------------------- storage

void RecordTable::loadFromFile(const QString& path) {
    RecordFile::load(*this, path);
}

void RecordTable::saveToFile(const QString& path) const {
    RecordFile::save(*this, path);
}
