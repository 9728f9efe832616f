#include "recordtable.h"

#include "asciitext.h"
#include "largeheap.h"
#include "platformtext.h"
#include "recordfile.h"
#include "utf8text.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>

namespace {

constexpr qint64 DelphiEpochJulianDay = 2415019; // 1899-12-30
constexpr double MsPerDay = 86400000.0;

} // namespace

RecordTable::RecordTable(QObject* parent) : QObject(parent) {}

RecordTable::~RecordTable() {
    freeRecords();
}

void RecordTable::freeRecords() {
    order_.clear();
    unplaced_ = 0;
    records_.clear();
    deleted_.clear();
}

void RecordTable::takeRecords(std::vector<std::unique_ptr<Rec>> live, std::vector<Deleted> deleted) {
    freeRecords();
    order_.reserve(live.size());
    if (!live.empty()) {
        // The bookmarks of a loaded file run from 1, those of a table made anew from the next free one.
        const auto lowest =
            std::min_element(live.begin(), live.end(), [](const auto& a, const auto& b) { return a->seq < b->seq; });
        firstSeq_ = (*lowest)->seq;
        const auto highest =
            std::max_element(live.begin(), live.end(), [](const auto& a, const auto& b) { return a->seq < b->seq; });
        records_.reserve(size_t((*highest)->seq - firstSeq_ + 1));
    }
    for (std::unique_ptr<Rec>& r : live) {
        order_.push_back(r.get());
        own(std::move(r));
    }
    deleted_ = std::move(deleted);
}

// ---------------------------------------------------------------- definition

void RecordTable::clearFieldDefs() {
    pendingDefs_.clear();
}

void RecordTable::addFieldDef(const QString& name, FieldKind kind, int size, bool required) {
    FieldDef f;
    f.name = name;
    f.kind = kind;
    f.size = kind == FieldKind::Text ? size : 0;
    f.required = required;
    pendingDefs_.push_back(f);
}

void RecordTable::resetData(std::vector<FieldDef> fields) {
    fields_ = std::move(fields);
    fieldIndex_.clear();
    for (int i = 0; i < int(fields_.size()); ++i) {
        const QString key = AsciiText::lower(fields_[size_t(i)].name);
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
    placePosted();
    pos_ = nextVisible(0, 1);
    eof_ = bof_ = pos_ < 0;
    notifyReset();
    if (pos_ >= 0) fireAfterScroll();
    notifyCurrent();
}

void RecordTable::close() {
    if (!active()) return;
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
    if (i < 0) throw TableError(QStringLiteral("Field not found: \"%1\"").arg(name));
    return i;
}

// ---------------------------------------------------------------- orders

void RecordTable::clearIndexDefs() {
    indexDefs_.clear();
    addedIndexes_ = 0;
    if (!indexName_.isEmpty()) {
        indexName_.clear();
        sortKeys_.clear();
        if (active() && !order_.empty()) applyOrder();
    }
}

void RecordTable::addIndexDef(const IndexDef& def) {
    indexDefs_.append(def);
}

void RecordTable::addIndex(const QString& name, const QString& fields, unsigned options, const QString& descFields) {
    if (orderCount() >= MaxIndexesCount)
        throw TableError(
            PlatformText::text("rs_x_zu_viele_sortierungen", "The maximum number of sort orders is reached."));
    sortKeysFor(fields, options, descFields); // refuses unknown fields before anything changes
    IndexDef d{name, fields, options, descFields};
    indexDefs_.append(d);
    ++addedIndexes_;
}

std::vector<RecordTable::SortKey> RecordTable::sortKeysFor(const QString& fields, unsigned options,
                                                           const QString& descFields) const {
    std::vector<SortKey> keys;
    const QStringList desc = descFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& raw : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = raw.trimmed();
        SortKey k;
        k.field = fieldByName(name);
        k.caseInsensitive = options & IxCaseInsensitive;
        k.descending = (options & IxDescending) && (desc.isEmpty() || desc.contains(name, Qt::CaseInsensitive));
        keys.push_back(k);
    }
    return keys;
}

void RecordTable::setIndexFieldNames(const QString& fields) {
    if (!active()) { // applied when the table is created
        indexFieldNames_ = fields;
        indexName_.clear();
        return;
    }
    std::vector<SortKey> keys = fields.trimmed().isEmpty() ? std::vector<SortKey>() : sortKeysFor(fields, 0, {});
    checkBrowseMode();
    indexFieldNames_ = fields;
    indexName_.clear();
    sortKeys_ = std::move(keys);
    applyOrder();
}

void RecordTable::setIndexName(const QString& name) {
    if (!active()) { // applied when the table is created
        indexName_ = name;
        indexFieldNames_.clear();
        return;
    }
    std::vector<SortKey> keys;
    if (!name.isEmpty()) {
        const IndexDef* def = nullptr;
        for (const IndexDef& d : indexDefs_)
            if (d.name.compare(name, Qt::CaseInsensitive) == 0) def = &d;
        if (!def) throw TableError(QStringLiteral("Index \"%1\" not found").arg(name));
        keys = sortKeysFor(def->fields, def->options, def->descFields);
    }
    checkBrowseMode();
    indexName_ = name;
    indexFieldNames_.clear();
    sortKeys_ = std::move(keys);
    applyOrder();
}

const TextCollator& RecordTable::collator(bool caseInsensitive) const {
    std::unique_ptr<TextCollator>& c = caseInsensitive ? collatorCi_ : collator_;
    if (!c) c = std::make_unique<TextCollator>(QLocale(), caseInsensitive);
    return *c;
}

int RecordTable::compareField(const RowData& a, const RowData& b, const SortKey& k) const {
    const bool na = a.isNull(k.field), nb = b.isNull(k.field);
    int r = 0;
    if (na || nb) {
        r = na == nb ? 0 : (na ? -1 : 1);
    } else {
        switch (fields_[size_t(k.field)].kind) {
        case FieldKind::Text: {
            QByteArrayView sa(a.data(k.field), a.length(k.field)), sb(b.data(k.field), b.length(k.field));
            // Texts that are no valid UTF-8 compare as they decode.
            QByteArray ra, rb;
            if (!sa.isValidUtf8()) sa = ra = QString::fromUtf8(sa).toUtf8();
            if (!sb.isValidUtf8()) sb = rb = QString::fromUtf8(sb).toUtf8();
            r = collator(k.caseInsensitive).compare(sa, sb);
            if (r == 0 && !k.caseInsensitive) r = Utf8Text::compareAsUtf16(sa, sb);
            r = r < 0 ? -1 : (r > 0 ? 1 : 0);
            break;
        }
        case FieldKind::SmallInt:
        case FieldKind::Integer: {
            const qint32 x = a.int32(k.field), y = b.int32(k.field);
            r = x < y ? -1 : (x > y ? 1 : 0);
            break;
        }
        case FieldKind::DateTime: {
            const double x = a.float64(k.field), y = b.float64(k.field);
            r = x < y ? -1 : (x > y ? 1 : 0);
            break;
        }
        }
    }
    return k.descending ? -r : r;
}

bool RecordTable::lessThan(const Rec* a, const Rec* b) const {
    for (const SortKey& k : sortKeys_) {
        const int r = compareField(a->data, b->data, k);
        if (r != 0) return r < 0;
    }
    return a->seq < b->seq;
}

namespace {

// Compares bytes as unsigned numbers, each mapped by order first where there is one; of two runs where one begins
// the other, the shorter comes first.
int compareMapped(QByteArrayView a, QByteArrayView b, const uchar* order) {
    const auto* x = reinterpret_cast<const uchar*>(a.data());
    const auto* y = reinterpret_cast<const uchar*>(b.data());
    const qsizetype n = std::min(a.size(), b.size());
    const auto [px, py] = std::mismatch(x, x + n, y);
    if (px == x + n) return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    const uchar u = order ? order[*px] : *px, v = order ? order[*py] : *py;
    return u < v ? -1 : 1;
}

} // namespace

void RecordTable::sortByKeys(std::vector<Rec*>::iterator first, std::vector<Rec*>::iterator last) const {
    // The sort values are made once per record and field, so a sort of many records stays fast, and the records are
    // sorted as numbers that index them. Texts (a text that is no valid UTF-8 as it decodes) compare by keys, bytes
    // held one after another in a block: in the C locale the texts themselves (case-folded where the case is
    // ignored), whose bytes order as UTF-16 once mapped; in a locale the collator's short keys, whose first-level
    // weights decide most comparisons at a fraction of the cost of ICU's sort keys, texts with equal short keys
    // compared by the collator; ICU's sort keys where a text of the field has no short key. Texts that the collator
    // finds equal in a sort that keeps the case compare as UTF-16, as the window's order has always done.
    const size_t count = size_t(last - first);
    const size_t nk = sortKeys_.size();
    if (count < 2 || nk == 0) {
        std::sort(first, last, [](const Rec* a, const Rec* b) { return a->seq < b->seq; });
        return;
    }
    // Made for every record and key, so a plain type left uninitialised until the walk below sets it.
    struct Part {
        quint32 kind; // 0 null, 1 number, 2 text
        quint32 keyLength;
        union {
            double num;
            const char* key; // the text's key in the block
        };
        const char* text; // the text, valid UTF-8
        qsizetype textLength;
        QByteArrayView utf8() const { return QByteArrayView(text, textLength); }
    };
    // What a text's key is: the text itself (C locale, case kept), the text case-folded (C locale), the collator's
    // short key, or its sort key.
    enum class KeyKind : quint8 { Text, Folded, Primary, SortKey };
    std::vector<const TextCollator*> collators(nk);
    std::vector<KeyKind> kinds(nk);
    std::vector<const uchar*> byteOrder(
        nk); // how the bytes of the keys are mapped before they compare; none: as they are
    static const auto utf16Order = [] {
        std::array<uchar, 256> order{};
        for (int b = 0; b < 256; ++b)
            order[size_t(b)] = Utf8Text::utf16OrderByte(uchar(b));
        return order;
    }();
    for (size_t i = 0; i < nk; ++i) {
        collators[i] = &collator(sortKeys_[i].caseInsensitive);
        if (collators[i]->byCodeUnits()) {
            kinds[i] = sortKeys_[i].caseInsensitive ? KeyKind::Folded : KeyKind::Text;
            byteOrder[i] = utf16Order.data();
            continue;
        }
        kinds[i] = KeyKind::Primary;
        // Fields of one collator share the numbering of its weights.
        if (std::find(collators.begin(), collators.begin() + std::ptrdiff_t(i), collators[i]) ==
            collators.begin() + std::ptrdiff_t(i))
            collators[i]->beginPrimaryKeys();
    }

    // The keys, one after another in chunks that never move; the chunks are not cleared before the keys are written.
    std::vector<std::unique_ptr<char[]>> block;
    char* room = nullptr;
    qsizetype roomLeft = 0;
    const auto takeRoom = [&](qsizetype size) {
        const qsizetype chunk = qMax<qsizetype>(size, count < 50000 ? 1 << 20 : 8 << 20);
        block.emplace_back(new char[size_t(chunk)]);
        LargeHeap::adviseHugePages(block.back().get(), size_t(chunk));
        room = block.back().get();
        roomLeft = chunk;
    };
    const auto putKey = [&](Part& p, qsizetype length) {
        p.key = room;
        p.keyLength = quint32(length);
        room += length;
        roomLeft -= length;
    };
    const auto putSortKey = [&](Part& p, size_t i) {
        qsizetype length = collators[i]->sortKey(p.utf8(), room, roomLeft);
        if (length > roomLeft) {
            takeRoom(length);
            length = collators[i]->sortKey(p.utf8(), room, roomLeft);
        }
        putKey(p, length);
    };
    std::vector<QByteArray> repaired; // the texts that were no valid UTF-8, as they decode
    const std::unique_ptr<Part[]> parts(new Part[count * nk]);
    // Memory this large is asked for in huge pages, each of which costs the kernel one fault instead of hundreds.
    LargeHeap::adviseHugePages(parts.get(), sizeof(Part) * count * nk);
    // The records lie anywhere in memory: each is fetched a few steps ahead of its use, first the record, then its
    // values, then the first key's value, so that the walk waits for memory rarely.
    constexpr std::ptrdiff_t Ahead = 8;
    const int firstField = sortKeys_[0].field;
    size_t n = 0;
    for (auto r = first; r != last; ++r, ++n) {
        if (last - r > 3 * Ahead) __builtin_prefetch(*(r + 3 * Ahead));
        if (last - r > 2 * Ahead) (*(r + 2 * Ahead))->data.prefetch();
        if (last - r > Ahead) __builtin_prefetch((*(r + Ahead))->data.data(firstField));
        const RowData& row = (*r)->data;
        for (size_t i = 0; i < nk; ++i) {
            const SortKey& k = sortKeys_[i];
            Part& p = parts[n * nk + i];
            p.kind = 0;
            if (row.isNull(k.field)) continue;
            const FieldKind kind = fields_[size_t(k.field)].kind;
            if (kind != FieldKind::Text) {
                p.kind = 1;
                p.num = kind == FieldKind::DateTime ? row.float64(k.field) : row.int32(k.field);
                continue;
            }
            p.kind = 2;
            QByteArrayView utf8(row.data(k.field), row.length(k.field));
            p.text = utf8.data();
            p.textLength = utf8.size();
            if (kinds[i] == KeyKind::Primary) {
                const qsizetype most = 4 * utf8.size();
                if (most > roomLeft) takeRoom(most);
                const qsizetype length = collators[i]->primaryKey(utf8, room);
                if (length >= 0) { // the text is valid UTF-8
                    putKey(p, length);
                    continue;
                }
                // This text has no short key: the field's texts take sort keys, also those before it.
                kinds[i] = KeyKind::SortKey;
                for (size_t before = 0; before < n; ++before)
                    if (parts[before * nk + i].kind == 2) putSortKey(parts[before * nk + i], i);
            }
            if (!utf8.isValidUtf8()) {
                repaired.push_back(QString::fromUtf8(utf8).toUtf8());
                p.text = repaired.back().constData();
                p.textLength = repaired.back().size();
            }
            if (kinds[i] != KeyKind::Text) putSortKey(p, i);
        }
    }
    for (size_t i = 0; i < nk; ++i) {
        if (kinds[i] != KeyKind::Primary) continue;
        if (collators[i]->primaryKeysHold()) {
            byteOrder[i] = collators[i]->primaryOrder();
            continue;
        }
        kinds[i] = KeyKind::SortKey;
        for (size_t r = 0; r < count; ++r)
            if (parts[r * nk + i].kind == 2) putSortKey(parts[r * nk + i], i);
    }

    const auto keyOf = [&](const Part& p, size_t i) {
        return kinds[i] == KeyKind::Text ? p.utf8() : QByteArrayView(p.key, qsizetype(p.keyLength));
    };
    std::vector<Rec*> recs(first, last);

    const auto less = [&](quint32 a, quint32 b) {
        for (size_t i = 0; i < nk; ++i) {
            const Part& x = parts[a * nk + i];
            const Part& y = parts[b * nk + i];
            int r = 0;
            if (x.kind != y.kind) {
                r = x.kind < y.kind ? -1 : 1;
            } else if (x.kind == 1) {
                r = x.num < y.num ? -1 : (x.num > y.num ? 1 : 0);
            } else if (x.kind == 2) {
                r = compareMapped(keyOf(x, i), keyOf(y, i), byteOrder[i]);
                if (r == 0 && kinds[i] == KeyKind::Primary) r = collators[i]->compare(x.utf8(), y.utf8());
                if (r == 0 && !collators[i]->byCodeUnits() && !sortKeys_[i].caseInsensitive)
                    r = Utf8Text::compareAsUtf16(x.utf8(), y.utf8());
            }
            if (sortKeys_[i].descending) r = -r;
            if (r != 0) return r < 0;
        }
        return recs[a]->seq < recs[b]->seq;
    };
    // The first key is sorted like a radix sort by sixteen bytes at a time, which the records' heads hold beside their
    // numbers, so that most comparisons decide without reaching into the records: first by the leading sixteen bytes,
    // then each run of equal heads by the next sixteen, until the keys end or differ. The bytes of a C-locale key
    // are mapped so that they order as compareAsUtf16 orders them; the bytes past its end count as zero, and how many
    // of the sixteen it has tells a shorter key from one with zero bytes. What is still equal then (equal keys,
    // numbers, nulls) is sorted by the whole comparison.
    constexpr size_t HeadBytes = 16;
    struct Head {
        quint64 high, low; // the bytes, the first in the highest byte of high
        quint32 rank;      // the kind of value, then how many of the bytes the key has (the low five bits)
        quint32 index;
    };
    const uchar* const headOrder = byteOrder[0];
    const auto headOf = [&](quint32 index, size_t offset) {
        const Part& p = parts[size_t(index) * nk];
        quint64 high = 0, low = 0;
        quint32 rank = p.kind << 5;
        if (p.kind == 2) {
            const QByteArrayView key = keyOf(p, 0);
            const auto* b = reinterpret_cast<const uchar*>(key.data()) + offset;
            const size_t len =
                size_t(key.size()) > offset ? std::min<size_t>(size_t(key.size()) - offset, HeadBytes) : 0;
            for (size_t j = 0; j < len; ++j) {
                const quint64 c = headOrder ? headOrder[b[j]] : b[j];
                if (j < 8)
                    high |= c << (8 * (7 - j));
                else
                    low |= c << (8 * (15 - j));
            }
            rank |= quint32(len);
        }
        if (sortKeys_[0].descending) {
            high = ~high;
            low = ~low;
            rank = ~rank;
        }
        return Head{high, low, rank, index};
    };
    const auto byHead = [](const Head& a, const Head& b) {
        if (a.rank >> 5 != b.rank >> 5) return a.rank >> 5 < b.rank >> 5;
        if (a.high != b.high) return a.high < b.high;
        return a.low != b.low ? a.low < b.low : (a.rank & 31) < (b.rank & 31);
    };
    const auto more = [&](const Head& h) { // the key goes on past these bytes
        const quint32 rank = sortKeys_[0].descending ? ~h.rank : h.rank;
        return rank == ((2u << 5) | quint32(HeadBytes));
    };
    // The bytes every key of the first field begins with (keys such as "key0000001", addresses such as "https://")
    // decide nothing: the heads begin after them.
    size_t common = 0;
    {
        QByteArrayView first;
        bool found = false;
        for (size_t r = 0; r < count; ++r) {
            const Part& p = parts[r * nk];
            if (p.kind != 2) continue;
            const QByteArrayView key = keyOf(p, 0);
            if (!found) {
                first = key;
                common = size_t(key.size());
                found = true;
                continue;
            }
            const size_t limit = std::min(common, size_t(key.size()));
            common = size_t(std::mismatch(key.data(), key.data() + limit, first.data()).first - key.data());
            if (common == 0) break;
        }
    }

    // Making heads reaches into the keys of records in any order: the next ones are fetched ahead, as above.
    const std::unique_ptr<Head[]> heads(new Head[count]);
    LargeHeap::adviseHugePages(heads.get(), sizeof(Head) * count);
    const auto makeHeads = [&](size_t from, size_t to, size_t offset, bool anew) {
        const auto indexAt = [&](size_t i) { return anew ? quint32(i) : heads[i].index; };
        for (size_t i = from; i < to; ++i) {
            if (i + 2 * Ahead < to) __builtin_prefetch(&parts[size_t(indexAt(i + 2 * Ahead)) * nk]);
            if (i + Ahead < to) {
                const Part& p = parts[size_t(indexAt(i + Ahead)) * nk];
                if (p.kind == 2) __builtin_prefetch(keyOf(p, 0).data() + offset);
            }
            heads[i] = headOf(indexAt(i), offset);
        }
    };

    makeHeads(0, count, common, true);

    struct Run {
        size_t from, to, offset;
    };
    std::vector<Run> runs{{0, count, common}};
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        std::sort(&heads[run.from], &heads[run.to - 1] + 1, byHead);
        for (size_t a = run.from; a < run.to;) {
            size_t b = a + 1;
            while (b < run.to && !byHead(heads[a], heads[b]))
                ++b;
            if (b - a > 1) {
                if (more(heads[a])) {
                    makeHeads(a, b, run.offset + HeadBytes, false);
                    runs.push_back({a, b, run.offset + HeadBytes});
                } else {
                    std::sort(&heads[a], &heads[b - 1] + 1,
                              [&](const Head& x, const Head& y) { return less(x.index, y.index); });
                }
            }
            a = b;
        }
    }

    for (size_t i = 0; i < count; ++i)
        *first++ = recs[heads[i].index];
}

void RecordTable::applyOrder() {
    Rec* cur = current();
    unplaced_ = 0; // the whole order is made anew
    if (sortKeys_.empty())
        std::sort(order_.begin(), order_.end(), [](const Rec* a, const Rec* b) { return a->seq < b->seq; });
    else
        sortByKeys(order_.begin(), order_.end());
    invalidateView();
    if (cur) {
        pos_ = int(std::find(order_.begin(), order_.end(), cur) - order_.begin());
    }
    notifyReset();
    notifyCurrent();
}

void RecordTable::placePosted() const {
    if (unplaced_ == 0) return;
    const Rec* cur = current();
    const auto tail = order_.end() - std::ptrdiff_t(unplaced_);
    unplaced_ = 0;
    sortByKeys(tail, order_.end());
    if (tail != order_.begin()) {
        // Each new record finds its place among the others by a binary search, and the others move once.
        const auto less = [this](const Rec* a, const Rec* b) { return lessThan(a, b); };
        std::vector<Rec*> merged;
        merged.reserve(order_.size());
        auto from = order_.begin();
        for (auto r = tail; r != order_.end(); ++r) {
            const auto at = std::upper_bound(from, tail, *r, less);
            merged.insert(merged.end(), from, at);
            merged.push_back(*r);
            from = at;
        }
        merged.insert(merged.end(), from, tail);
        order_.swap(merged);
    }
    if (cur) pos_ = int(std::find(order_.begin(), order_.end(), cur) - order_.begin());
    invalidateView();
}

size_t RecordTable::insertPosition(const Rec* r) const {
    if (sortKeys_.empty())
        return size_t(std::upper_bound(order_.begin(), order_.end(), r,
                                       [](const Rec* a, const Rec* b) { return a->seq < b->seq; }) -
                      order_.begin());
    return size_t(std::upper_bound(order_.begin(), order_.end(), r,
                                   [this](const Rec* a, const Rec* b) { return lessThan(a, b); }) -
                  order_.begin());
}

void RecordTable::placeInOrder(Rec* r) {
    placePosted();
    const auto it = std::find(order_.begin(), order_.end(), r);
    if (it != order_.end()) order_.erase(it);
    order_.insert(order_.begin() + std::ptrdiff_t(insertPosition(r)), r);
    invalidateView();
}

// ---------------------------------------------------------------- values

RecordTable::Rec* RecordTable::current() const {
    if (pos_ < 0 || pos_ >= int(order_.size())) return nullptr;
    return order_[size_t(pos_)];
}

RecordTable::Rec* RecordTable::recOf(Bookmark bm) const {
    if (bm < firstSeq_ || bm - firstSeq_ >= records_.size()) return nullptr;
    return records_[size_t(bm - firstSeq_)].get();
}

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
    if (at >= records_.size()) records_.resize(at + 1);
    records_[at] = std::move(r);
}

const RowData& RecordTable::readRow() const {
    static const RowData empty;
    if (evalRow_) return *evalRow_;
    if (state_ == State::Edit || state_ == State::Insert) return buf_;
    if (Rec* r = current()) return r->data;
    return empty;
}

void RecordTable::checkWritable(int field) const {
    if (state_ != State::Edit && state_ != State::Insert)
        throw TableError(QStringLiteral("The record table is not in edit or insert mode"));
    if (field < 0 || field >= fieldCount()) throw TableError(QStringLiteral("No field with index %1").arg(field));
}

bool RecordTable::isNull(int field) const {
    const RowData& row = readRow();
    return field < 0 || field >= row.fieldCount() || row.isNull(field);
}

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
    if (fields_[size_t(field)].kind == FieldKind::Text) return row.isNull(field) ? QByteArray() : row.bytes(field);
    return asString(field).toUtf8();
}

qint64 RecordTable::asInteger(int field) const {
    if (field < 0 || field >= fieldCount() || isNull(field)) return 0;
    const RowData& row = readRow();
    switch (fields_[size_t(field)].kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
        return row.int32(field);
    case FieldKind::DateTime:
        return qint64(row.float64(field));
    case FieldKind::Text: {
        bool ok = false;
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

void RecordTable::storeValue(int field, const char* bytes, int len) {
    checkWritable(field);
    buf_.set(field, bytes, len);
    modified_ = true;
    notifyCurrent();
}

void RecordTable::setAsUtf8(int field, const QByteArray& utf8) {
    checkWritable(field);
    const FieldDef& f = fields_[size_t(field)];
    if (f.kind != FieldKind::Text) {
        setAsString(field, QString::fromUtf8(utf8));
        return;
    }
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
        if (t.isEmpty()) {
            setNull(field);
            return;
        }
        bool ok = false;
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
        setAsString(field, QString::number(v));
        return;
    case FieldKind::SmallInt:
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
        setAsDateTime(field, double(v));
        return;
    }
    const qint32 x = qint32(v);
    storeValue(field, reinterpret_cast<const char*>(&x), 4);
}

void RecordTable::setAsDateTime(int field, double days) {
    checkWritable(field);
    const FieldDef& f = fields_[size_t(field)];
    if (f.kind == FieldKind::Text) {
        setAsString(field, dateTimeText(days));
        return;
    }
    if (f.kind != FieldKind::DateTime) throw TableError(QStringLiteral("Field \"%1\" holds no date").arg(f.name));
    if (!isValidDays(days))
        throw TableError(PlatformText::text("rs_x_ungueltiges_datum", "Invalid date for field \"%1\"").arg(f.name));
    const double v = roundToMilliseconds(days);
    storeValue(field, reinterpret_cast<const char*>(&v), 8);
}

void RecordTable::setNull(int field) {
    checkWritable(field);
    buf_.setNull(field);
    modified_ = true;
    notifyCurrent();
}

QString RecordTable::textAt(Bookmark bm, int field) const {
    const Rec* r = recOf(bm);
    if (!r || field < 0 || field >= fieldCount()) return QString();
    return rowText(r->data, fields_[size_t(field)], field);
}

bool RecordTable::isNullAt(Bookmark bm, int field) const {
    const Rec* r = recOf(bm);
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
    rebuildView();
    if (row < 0 || row >= int(view_.size())) return nullptr;
    return &view_[size_t(row)]->data;
}

QByteArrayView RecordTable::utf8Of(const RowData& row, int field, QByteArray& buffer) const {
    if (field < 0 || field >= fieldCount() || field >= row.fieldCount() || row.isNull(field)) return {};
    switch (fields_[size_t(field)].kind) {
    case FieldKind::Text:
        return QByteArrayView(row.data(field), row.length(field));
    case FieldKind::SmallInt:
    case FieldKind::Integer: {
        buffer.resize(16);
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), row.int32(field)).ptr;
        buffer.resize(end - buffer.data());
        return buffer;
    }
    case FieldKind::DateTime:
        buffer.resize(DateTimeTextMax);
        buffer.resize(dateTimeText(row.float64(field), buffer.data()));
        return buffer;
    }
    return {};
}

// ---------------------------------------------------------------- date-time

double RecordTable::toDays(const QDateTime& dt) {
    const qint64 days = dt.date().toJulianDay() - DelphiEpochJulianDay;
    const double frac = dt.time().msecsSinceStartOfDay() / MsPerDay;
    // Before the epoch the whole part counts back while the time of day still counts forward.
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

bool RecordTable::isValidDays(double days) {
    // 0001-01-01 counts -693593 days; before the epoch the time of day adds to the count's distance from zero.
    return std::isfinite(days) && days > -693594.0 && days < 2958466.0;
}

void RecordTable::splitDays(double days, qint64& julianDay, qint64& ms) {
    const double v = roundToMilliseconds(days);
    const double whole = std::trunc(v);
    ms = qint64(std::llround(std::fabs(v - whole) * MsPerDay));
    qint64 day = qint64(whole);
    if (ms >= qint64(MsPerDay)) {
        ms -= qint64(MsPerDay);
        day += v < 0 ? -1 : 1;
    }
    julianDay = day + DelphiEpochJulianDay;
}

QDateTime RecordTable::fromDays(double days) {
    if (!isValidDays(days)) return QDateTime();
    qint64 julianDay = 0, ms = 0;
    splitDays(days, julianDay, ms);
    return QDateTime(QDate::fromJulianDay(julianDay), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double RecordTable::roundToMilliseconds(double days) {
    if (!std::isfinite(days)) return days;
    const double whole = std::trunc(days);
    const double ms = std::round(std::fabs(days - whole) * MsPerDay);
    const double v = whole < 0 || (whole == 0 && days < 0) ? whole - ms / MsPerDay : whole + ms / MsPerDay;
    // Minus zero is the same moment as zero; one form keeps the rounding stable when the value is read back.
    return v == 0 ? 0.0 : v;
}

QString RecordTable::dateTimeText(double days) {
    char text[DateTimeTextMax];
    return QString::fromLatin1(text, dateTimeText(days, text));
}

int RecordTable::dateTimeText(double days, char* out) {
    // Written by hand: the search and the filters format one date per record, and QDateTime's formatting with its
    // time-zone look-up costs microseconds each.
    if (!isValidDays(days)) return 0;
    qint64 julianDay = 0, ms = 0;
    splitDays(days, julianDay, ms);
    int year = 0, month = 0, day = 0;
    QDate::fromJulianDay(julianDay).getDate(&year, &month, &day);
    if (year < 1 || year > 9999) {
        // A count at the edge of the range may round over it; such years keep the general formatting.
        const QDateTime dt(QDate::fromJulianDay(julianDay), QTime::fromMSecsSinceStartOfDay(int(ms)));
        const QByteArray text = (ms == 0 ? dt.date().toString(QStringLiteral("dd.MM.yyyy"))
                                         : dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")))
                                    .toLatin1()
                                    .left(DateTimeTextMax);
        std::memcpy(out, text.constData(), size_t(text.size()));
        return int(text.size());
    }
    auto two = [&out](int& at, int v) {
        out[at++] = char('0' + v / 10);
        out[at++] = char('0' + v % 10);
    };
    int n = 0;
    two(n, day);
    out[n++] = '.';
    two(n, month);
    out[n++] = '.';
    two(n, year / 100);
    two(n, year % 100);
    if (ms == 0) return n;
    const int seconds = int(ms / 1000);
    out[n++] = ' ';
    two(n, seconds / 3600);
    out[n++] = ':';
    two(n, seconds / 60 % 60);
    out[n++] = ':';
    two(n, seconds % 60);
    return n;
}

// ---------------------------------------------------------------- filter

RecordTable::FilterExpr RecordTable::parseFilter(const QString& text) const {
    FilterExpr e;
    if (text.trimmed().isEmpty()) return e;
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*\[?([^\s=<>\]]+)\]?\s*(=|<>|<=|>=|<|>)\s*('(?:[^']|'')*'|[-+]?\d+(?:\.\d+)?)\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) throw TableError(QStringLiteral("Invalid filter expression: %1").arg(text));
    e.field = fieldByName(m.captured(1));
    e.op = m.captured(2);
    QString v = m.captured(3);
    if (v.startsWith(QLatin1Char('\'')))
        e.value = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    else
        e.value = v.toDouble();
    return e;
}

bool RecordTable::passes(Rec* r) const {
    if (!filtered_) return true;
    if (filterExpr_.field >= 0) {
        const RowData& row = r->data;
        const int f = filterExpr_.field;
        if (row.isNull(f)) return false;
        int cmp = 0;
        if (filterExpr_.value.typeId() == QMetaType::QString) {
            cmp = rowText(row, fields_[size_t(f)], f).compare(filterExpr_.value.toString());
        } else {
            const QVariant v = rowValue(row, fields_[size_t(f)], f);
            bool ok = false;
            const double x = v.toDouble(&ok);
            if (!ok) return false;
            const double y = filterExpr_.value.toDouble();
            cmp = x < y ? -1 : (x > y ? 1 : 0);
        }
        const QString& op = filterExpr_.op;
        const bool pass = op == QLatin1String("=")    ? cmp == 0
                          : op == QLatin1String("<>") ? cmp != 0
                          : op == QLatin1String("<")  ? cmp < 0
                          : op == QLatin1String(">")  ? cmp > 0
                          : op == QLatin1String("<=") ? cmp <= 0
                                                      : cmp >= 0;
        if (!pass) return false;
    }
    if (onFilterRecord_) {
        auto* self = const_cast<RecordTable*>(this);
        const RowData* saved = evalRow_;
        self->evalRow_ = &r->data;
        bool accept = true;
        try {
            accept = onFilterRecord_(*self);
        } catch (...) {
            self->evalRow_ = saved;
            throw;
        }
        self->evalRow_ = saved;
        return accept;
    }
    return true;
}

void RecordTable::setFilterExpression(const QString& expression) {
    FilterExpr e = parseFilter(expression);
    filterText_ = expression;
    filterExpr_ = e;
    if (filtered_) refilter();
}

void RecordTable::setFiltered(bool on) {
    if (on == filtered_) return;
    if (active()) checkBrowseMode();
    filtered_ = on;
    refilter();
}

void RecordTable::setOnFilterRecord(FilterHandler handler) {
    onFilterRecord_ = std::move(handler);
    if (filtered_) refilter();
}

void RecordTable::refilter() {
    placePosted();
    for (Rec* r : order_)
        r->visible = passes(r);
    invalidateView();
    if (!active()) return;
    Rec* cur = current();
    if (state_ == State::Browse && !(cur && cur->visible)) {
        const int p = pos_ < 0 ? 0 : pos_;
        int np = nextVisible(p, 1);
        if (np < 0) np = nextVisible(p, -1);
        pos_ = np;
        eof_ = bof_ = np < 0;
        notifyReset();
        if (np >= 0) fireAfterScroll();
    } else {
        notifyReset();
    }
    notifyCurrent();
}

// ---------------------------------------------------------------- cursor

int RecordTable::nextVisible(int from, int step) const {
    for (int i = from; i >= 0 && i < int(order_.size()); i += step)
        if (order_[size_t(i)]->visible) return i;
    return -1;
}

void RecordTable::fireBeforeScroll() {
    if (beforeScroll_) beforeScroll_(*this);
}

void RecordTable::leaveRecord() {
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
    if (alwaysScroll || current() != before) fireAfterScroll();
}

void RecordTable::first() {
    if (!active()) return;
    leaveRecord();
    placePosted();
    const int p = nextVisible(0, 1);
    eof_ = p < 0;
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

int RecordTable::moveBy(int n) {
    if (!active() || n == 0) return 0;
    leaveRecord();
    placePosted();
    const int step = n > 0 ? 1 : -1;
    int moved = 0;
    int p = pos_;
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
    return eof_ || !current();
}

bool RecordTable::bof() const {
    return bof_ || !current();
}

bool RecordTable::isEmpty() const {
    if (state_ == State::Insert) return false;
    return nextVisible(0, 1) < 0;
}

int RecordTable::recNo() const {
    if (state_ == State::Insert || state_ == State::Inactive || !current()) return 0;
    placePosted();
    return pos_ + 1;
}

bool RecordTable::setRecNo(int recNo) {
    placePosted();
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
    if (recNo < 1 || recNo > int(order_.size())) return 0;
    return order_[size_t(recNo - 1)]->seq;
}

int RecordTable::recNoOf(Bookmark bm) const {
    const Rec* r = recOf(bm);
    if (!r) return 0;
    placePosted();
    const auto it = std::find(order_.begin(), order_.end(), r);
    return it == order_.end() ? 0 : int(it - order_.begin()) + 1;
}

RecordTable::Bookmark RecordTable::bookmark() const {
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
    fireAfterScroll();
}

void RecordTable::edit() {
    if (!active()) throw TableError(QStringLiteral("The record table is not open"));
    if (state_ == State::Edit || state_ == State::Insert) return;
    Rec* r = current();
    if (!r || !r->visible) {
        append();
        return;
    }
    buf_ = r->data;
    modified_ = false;
    state_ = State::Edit;
    notifyCurrent();
}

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
        if (r->log == LogKind::None) {
            r->log = LogKind::Changed;
            r->old = std::make_unique<RowData>(r->data);
            r->logPos = nextLogPos_++;
        }
        r->data = std::move(buf_);
        const bool wasVisible = r->visible;
        r->visible = passes(r);
        if (!sortKeys_.empty()) {
            placeInOrder(r);
            pos_ = int(std::find(order_.begin(), order_.end(), r) - order_.begin());
            notifyReset();
        } else if (wasVisible != r->visible) {
            invalidateView();
            notifyReset();
        } else {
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
        fireAfterScroll();
    }
}

void RecordTable::checkBrowseMode() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    if (modified_)
        post();
    else
        cancel();
}

void RecordTable::deleteRecord() {
    if (!active()) throw TableError(QStringLiteral("The record table is not open"));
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
    if (r->log == LogKind::None) r->logPos = nextLogPos_++;
    Deleted d;
    d.follower = at + 1 < int(order_.size()) ? order_[size_t(at + 1)]->seq : 0;
    order_.erase(order_.begin() + at);
    d.rec = std::move(records_[size_t(r->seq - firstSeq_)]);
    deleted_.push_back(std::move(d));
    invalidateView();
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
            i = int(std::find(order_.begin(), order_.end(), r) - order_.begin());
            eof_ = bof_ = false;
            moveTo(i, true);
            return true;
        }
    }
    return false;
}

QVariant RecordTable::lookup(const QString& keyField, const QString& value, const QString& resultField) const {
    const int k = fieldByName(keyField);
    const int res = fieldByName(resultField);
    placePosted();
    for (Rec* r : order_)
        if (r->visible && rowText(r->data, fields_[size_t(k)], k) == value)
            return rowValue(r->data, fields_[size_t(res)], res);
    return QVariant();
}

// ---------------------------------------------------------------- view and notifications

void RecordTable::rebuildView() const {
    placePosted();
    if (!viewDirty_) return;
    view_.clear();
    view_.reserve(order_.size());
    for (Rec* r : order_) {
        if (r->visible) {
            r->vrow = int(view_.size());
            view_.push_back(r);
        } else {
            r->vrow = -1;
        }
    }
    viewDirty_ = false;
}

int RecordTable::visibleCount() const {
    if (!active()) return 0;
    rebuildView();
    return int(view_.size());
}

RecordTable::Bookmark RecordTable::visibleBookmark(int row) const {
    rebuildView();
    if (row < 0 || row >= int(view_.size())) return 0;
    return view_[size_t(row)]->seq;
}

int RecordTable::visibleRowOf(Bookmark bm) const {
    const Rec* r = recOf(bm);
    if (!r) return -1;
    rebuildView();
    return r->vrow;
}

void RecordTable::disableControls() {
    ++disableCount_;
}

void RecordTable::enableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    // Only what changed is told: a pause in which only the current record moved or was edited (the window rebuilds
    // its editors so at every move between entry types) must not make the views lay out every row again.
    const bool records = pendingReset_, current = pendingCurrent_;
    pendingReset_ = pendingCurrent_ = false;
    if (records) emit recordsReset();
    if (records || current) emit currentChanged();
}

void RecordTable::notifyReset() {
    if (disableCount_ > 0)
        pendingReset_ = true;
    else
        emit recordsReset();
}

void RecordTable::notifyCurrent() {
    if (disableCount_ > 0)
        pendingCurrent_ = true;
    else
        emit currentChanged();
}

void RecordTable::notifyUpdated(Bookmark bm) {
    if (disableCount_ > 0)
        pendingReset_ = true;
    else
        emit recordUpdated(bm);
}

// ---------------------------------------------------------------- copy

void RecordTable::copyFrom(const RecordTable& other, bool withRecords) {
    if (&other == this) return;
    other.placePosted();
    clearFieldDefs();
    for (const FieldDef& f : other.fields_)
        pendingDefs_.push_back(f);
    const std::vector<Rec*>& source = other.order_;
    createTable();
    if (!withRecords) return;
    disableControls();
    try {
        for (const Rec* r : source) {
            append();
            buf_ = r->data;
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
        std::unique_ptr<Rec>& owned = other.records_[size_t(r->seq - other.firstSeq_)];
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
    if (source.size() != fields.size()) throw TableError(QStringLiteral("Every new field needs its source."));
    for (size_t i = 0; i < fields.size(); ++i) {
        const int from = source[i];
        if (from >= fieldCount() || (from >= 0 && fields_[size_t(from)].kind != fields[i].kind))
            throw TableError(QStringLiteral("The field \"%1\" cannot take its old values.").arg(fields[i].name));
    }
    // The order's fields must exist in the new list before anything changes.
    QStringList orderFields;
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
            if (fields[size_t(i)].kind == FieldKind::Text && value.size() > fields[size_t(i)].size)
                value = Utf8Text::cut(value, fields[size_t(i)].size);
            row.add(value.constData(), int(value.size()));
        }
        auto r = std::make_unique<Rec>();
        r->data = row.finish();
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

// ---------------------------------------------------------------- storage

void RecordTable::loadFromFile(const QString& path) {
    RecordFile::load(*this, path);
}

void RecordTable::saveToFile(const QString& path) const {
    RecordFile::save(*this, path);
}
