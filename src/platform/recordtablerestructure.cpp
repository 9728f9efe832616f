/*
 * Fills the table with another table's fields and records, or rebuilds its own records under a new
 * field list. copyFrom copies the other's field definitions and replays each record through append
 * and post; moveFrom hands the other's record objects over, renumbered as records added here, and
 * leaves the other empty. restructure builds every new row first, and only then replaces fields,
 * indexes, order and filter, keeping the position near the old record number. Posted records are
 * placed first in each case, so records arrive in the order shown.
 */
#include "recordtable.h"

#include "asciitext.h"
#include "utf8text.h"

#include <algorithm>

// ---------------------------------------------------------------- copy, move and restructure

void RecordTable::copyFrom(const RecordTable& other, bool withRecords) {
    if (&other == this) return;
    other.placePosted();
    clearFieldDefs();
    for (const FieldDef& f : other.fields_)
        pendingDefs_.push_back(f);
    const std::vector<Rec*>& source = other.order_;
    createTable();
    if (!withRecords) return;
    // Controls are enabled again before a failing post's exception goes on.
    disableControls();
    try {
        for (const Rec* r : source) {
            append();
            buf_ = r->data;
            // Marking the buffer modified makes post write the copied row.
            modified_ = true;
            post();
        }
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
    first();
}

void RecordTable::moveFrom(RecordTable& other) {
    if (&other == this) return;
    other.checkBrowseMode();
    other.placePosted();
    clearFieldDefs();
    pendingDefs_ = other.fields_;
    createTable();
    // Each record becomes one newly added to this table, in the other's order.
    std::vector<std::unique_ptr<Rec>> live;
    live.reserve(other.order_.size());
    for (Rec* r : other.order_) {
        // records_ is indexed by seq - firstSeq_; moving out leaves an empty slot that freeRecords
        // then releases.
        std::unique_ptr<Rec>& owned = other.records_[size_t(r->seq - other.firstSeq_)];
        // New numbers and an empty old value make each record a plain addition to this table.
        owned->seq = nextSeq_++;
        owned->log = LogKind::Added;
        owned->logPos = nextLogPos_++;
        owned->old.reset();
        live.push_back(std::move(owned));
    }
    other.freeRecords();
    other.pos_ = -1;
    other.eof_ = other.bof_ = true;
    other.invalidateView();
    takeRecords(std::move(live), {});
    for (Rec* r : order_)
        r->visible = passes(r);
    // With a sort order, every taken record counts as unplaced, so placePosted sorts them when the
    // order is next needed.
    if (!sortKeys_.empty()) unplaced_ = order_.size();
    invalidateView();
    other.notifyReset();
    other.notifyCurrent();
    first();
    notifyReset();
    notifyCurrent();
}

void RecordTable::restructure(const std::vector<FieldDef>& fields, const std::vector<int>& source,
                              const QList<IndexDef>& indexDefs, const QString& indexName,
                              const std::function<void(int, int)>& progress) {
    if (!active()) throw TableError(QStringLiteral("The record table is closed."));
    // source[i] names the old field whose values the new field i takes, or a negative number for
    // nulls.
    if (source.size() != fields.size()) throw TableError(QStringLiteral("Every new field needs its source."));
    for (size_t i = 0; i < fields.size(); ++i) {
        const int from = source[i];
        // source {2, -1} gives the first new field the third old field's values and the second new
        // field nulls; kinds must match.
        if (from >= fieldCount() || (from >= 0 && fields_[size_t(from)].kind != fields[i].kind))
            throw TableError(QStringLiteral("The field \"%1\" cannot take its old values.").arg(fields[i].name));
    }
    // The order's fields must exist in the new list before anything changes.
    QStringList orderFields;
    // The index's fields are checked against the new list, not the old one.
    if (!indexName.isEmpty()) {
        const auto def = std::find_if(indexDefs.begin(), indexDefs.end(), [&](const IndexDef& d) {
            return d.name.compare(indexName, Qt::CaseInsensitive) == 0;
        });
        if (def == indexDefs.end()) throw TableError(QStringLiteral("Index \"%1\" not found").arg(indexName));
        orderFields = def->fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& name : orderFields)
            if (std::none_of(fields.begin(), fields.end(), [&](const FieldDef& f) {
                    return AsciiText::lower(f.name) == AsciiText::lower(name.trimmed());
                }))
                throw TableError(QStringLiteral("Field not found: \"%1\"").arg(name.trimmed()));
    }
    checkBrowseMode();
    placePosted(); // records are carried over in the order shown

    const int total = int(order_.size());
    const int count = int(fields.size());
    std::vector<std::unique_ptr<Rec>> live;
    live.reserve(order_.size());
    for (const Rec* old : order_) {
        RowData::Builder row(count, int(old->data.capacity()));
        for (int i = 0; i < count; ++i) {
            const int from = source[size_t(i)];
            if (from < 0 || old->data.isNull(from)) {
                row.addNull();
                continue;
            }
            QByteArray value = old->data.bytes(from);
            // A text longer than the new size is cut with Utf8Text::cut, as the size counts bytes.
            if (fields[size_t(i)].kind == FieldKind::Text && value.size() > fields[size_t(i)].size)
                value = Utf8Text::cut(value, fields[size_t(i)].size);
            row.add(value.constData(), int(value.size()));
        }
        auto r = std::make_unique<Rec>();
        r->data = row.finish();
        // Numbers run on from nextSeq_ in shown order and log positions from zero; both counters
        // advance by total below.
        r->seq = nextSeq_ + quint64(live.size());
        r->log = LogKind::Added;
        r->logPos = qint32(live.size());
        live.push_back(std::move(r));
        if (progress) progress(int(live.size()), total);
    }

    // Every record is carried over: only now does the table change.
    const int keptRecNo = recNo();
    resetData(fields);
    pendingDefs_ = fields;
    indexDefs_ = indexDefs;
    addedIndexes_ = 0;
    indexFieldNames_.clear();
    indexName_ = indexName;
    sortKeys_.clear();
    takeRecords(std::move(live), {});
    nextSeq_ += quint64(total);
    nextLogPos_ = total;
    state_ = State::Browse;
    try {
        // The old filter is parsed again against the new fields; if it no longer parses, it is
        // dropped.
        filterExpr_ = parseFilter(filterText_);
    } catch (const TableError&) {
        filterText_.clear();
        filterExpr_ = FilterExpr();
    }
    // Listeners learn the new field list before the filter handler runs on it.
    for (Rec* r : order_)
        r->visible = true;
    emit fieldsChanged();
    if (!indexName_.isEmpty()) {
        // The index is found, as the check above ran on the same list now held in indexDefs_.
        const IndexDef& def = *std::find_if(indexDefs_.begin(), indexDefs_.end(), [&](const IndexDef& d) {
            return d.name.compare(indexName_, Qt::CaseInsensitive) == 0;
        });
        sortKeys_ = sortKeysFor(def.fields, def.options, def.descFields);
        applyOrder();
    }
    for (Rec* r : order_)
        r->visible = passes(r);
    invalidateView();
    // The same record number, or the nearest shown record after it (before it at the end).
    const int from = std::clamp(keptRecNo - 1, 0, qMax(0, total - 1));
    pos_ = nextVisible(from, 1);
    if (pos_ < 0) pos_ = nextVisible(from, -1);
    eof_ = bof_ = pos_ < 0;
    notifyReset();
    notifyCurrent();
    if (pos_ >= 0) fireAfterScroll();
}
