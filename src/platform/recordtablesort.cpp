#include "recordtable.h"

#include "largeheap.h"
#include "platformtext.h"
#include "utf8text.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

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
    std::vector<LargeHeap::Array<char>> block;
    char* room = nullptr;
    qsizetype roomLeft = 0;
    const auto takeRoom = [&](qsizetype size) {
        const qsizetype chunk = qMax<qsizetype>(size, count < 50000 ? 1 << 20 : 8 << 20);
        block.push_back(LargeHeap::array<char>(size_t(chunk)));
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
    // Memory this large is asked for in huge pages, each of which costs the kernel one fault instead of hundreds.
    const auto parts = LargeHeap::array<Part>(count * nk);
    // The records and their numbers, which order what is equal otherwise, taken while each record is at hand.
    const auto recs = LargeHeap::array<Rec*>(count);
    const auto seqs = LargeHeap::array<quint64>(count);
    // The records lie anywhere in memory: each is fetched a few steps ahead of its use, first the record, then its
    // values, then the first key's value, so that the walk waits for memory rarely.
    constexpr std::ptrdiff_t Ahead = 8;
    const int firstField = sortKeys_[0].field;
    size_t n = 0;
    for (auto r = first; r != last; ++r, ++n) {
        if (last - r > 3 * Ahead) __builtin_prefetch(*(r + 3 * Ahead));
        if (last - r > 2 * Ahead) (*(r + 2 * Ahead))->data.prefetch();
        if (last - r > Ahead) __builtin_prefetch((*(r + Ahead))->data.data(firstField));
        recs[n] = *r;
        seqs[n] = (*r)->seq;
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
                // Equal texts (most of what is still equal once the heads are) have equal keys and are equal.
                if (x.textLength == y.textLength && std::memcmp(x.text, y.text, size_t(x.textLength)) == 0) continue;
                r = compareMapped(keyOf(x, i), keyOf(y, i), byteOrder[i]);
                if (r == 0 && kinds[i] == KeyKind::Primary) r = collators[i]->compare(x.utf8(), y.utf8());
                if (r == 0 && !collators[i]->byCodeUnits() && !sortKeys_[i].caseInsensitive)
                    r = Utf8Text::compareAsUtf16(x.utf8(), y.utf8());
            }
            if (sortKeys_[i].descending) r = -r;
            if (r != 0) return r < 0;
        }
        return seqs[a] < seqs[b];
    };
    // The first key is sorted like a radix sort by 32 bytes at a time, which the records' heads hold beside their
    // numbers, so that most comparisons decide without reaching into the records: first by the leading 32 bytes,
    // then each run of equal heads by the next 32, until the keys end or differ (titles that begin alike mostly
    // differ within 32 bytes, so few runs need their heads made again from keys scattered in memory). The bytes of
    // a C-locale key are mapped so that they order as compareAsUtf16 orders them; the bytes past its end count as
    // zero, and how many of the 32 it has tells a shorter key from one with zero bytes. What is still equal then
    // (equal keys, numbers, nulls) is sorted by the whole comparison.
    constexpr size_t HeadWords = 4, HeadBytes = 8 * HeadWords;
    struct Head {
        quint64 word[HeadWords]; // the bytes, the first in the highest byte of the first word
        quint32 rank;            // the kind of value, then how many of the bytes the key has (the low six bits)
        quint32 index;
    };
    const uchar* const headOrder = byteOrder[0];
    const auto headOf = [&](quint32 index, size_t offset) {
        const Part& p = parts[size_t(index) * nk];
        Head h{{}, p.kind << 6, index};
        if (p.kind == 2) {
            const QByteArrayView key = keyOf(p, 0);
            const auto* b = reinterpret_cast<const uchar*>(key.data()) + offset;
            const size_t len =
                size_t(key.size()) > offset ? std::min<size_t>(size_t(key.size()) - offset, HeadBytes) : 0;
            for (size_t j = 0; j < len; ++j) {
                const quint64 c = headOrder ? headOrder[b[j]] : b[j];
                h.word[j / 8] |= c << (8 * (7 - j % 8));
            }
            h.rank |= quint32(len);
        }
        if (sortKeys_[0].descending) {
            for (quint64& w : h.word)
                w = ~w;
            h.rank = ~h.rank;
        }
        return h;
    };
    const auto byHead = [](const Head& a, const Head& b) {
        if (a.rank >> 6 != b.rank >> 6) return a.rank >> 6 < b.rank >> 6;
        for (size_t w = 0; w < HeadWords; ++w)
            if (a.word[w] != b.word[w]) return a.word[w] < b.word[w];
        return (a.rank & 63) < (b.rank & 63);
    };
    const auto more = [&](const Head& h) { // the key goes on past these bytes
        const quint32 rank = sortKeys_[0].descending ? ~h.rank : h.rank;
        return rank == ((2u << 6) | quint32(HeadBytes));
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

    // Making heads reaches into the keys of records in any order: the next ones are fetched ahead, as above. The
    // runs of equal heads are taken a level at a time, so that the fetching runs on across runs, most of which hold
    // a few records.
    const auto heads = LargeHeap::array<Head>(count);
    // Makes the heads at the places given (none: the first n, anew from the parts).
    const auto makeHeads = [&](const quint32* places, size_t n, size_t offset) {
        const auto placeAt = [&](size_t k) { return places ? size_t(places[k]) : k; };
        const auto indexAt = [&](size_t k) { return places ? heads[places[k]].index : quint32(k); };
        for (size_t k = 0; k < n; ++k) {
            if (k + 2 * Ahead < n) __builtin_prefetch(&parts[size_t(indexAt(k + 2 * Ahead)) * nk]);
            if (k + Ahead < n) {
                const Part& p = parts[size_t(indexAt(k + Ahead)) * nk];
                if (p.kind == 2) __builtin_prefetch(keyOf(p, 0).data() + offset);
            }
            heads[placeAt(k)] = headOf(indexAt(k), offset);
        }
    };
    // Records whose heads are equal to the end of their keys: most of them are the same text again, which only the
    // record numbers order when it is the one key.
    const auto sortEqualHeads = [&](Head* from, Head* to) {
        bool same = nk == 1;
        if (same) {
            const Part& x = parts[size_t(from->index) * nk];
            for (const Head* h = from + 1; h != to && same; ++h) {
                const Part& y = parts[size_t(h->index) * nk];
                same = x.kind == 2 && y.kind == 2 && x.textLength == y.textLength &&
                       std::memcmp(x.text, y.text, size_t(x.textLength)) == 0;
            }
        }
        if (same)
            std::sort(from, to, [&](const Head& x, const Head& y) { return seqs[x.index] < seqs[y.index]; });
        else
            std::sort(from, to, [&](const Head& x, const Head& y) { return less(x.index, y.index); });
    };
    struct Run {
        size_t from, to;
    };
    std::vector<Run> runs{{0, count}}, longer;
    LargeHeap::Array<quint32> places; // of the heads to make again, taken when first needed
    for (size_t offset = common; !runs.empty(); offset += HeadBytes) {
        if (offset == common) {
            makeHeads(nullptr, count, offset);
        } else {
            if (!places) places = LargeHeap::array<quint32>(count);
            size_t n = 0;
            for (const Run& run : runs)
                for (size_t i = run.from; i < run.to; ++i)
                    places[n++] = quint32(i);
            makeHeads(places.get(), n, offset);
        }
        longer.clear();
        for (const Run& run : runs) {
            std::sort(&heads[run.from], &heads[run.to - 1] + 1, byHead);
            for (size_t a = run.from; a < run.to;) {
                size_t b = a + 1;
                while (b < run.to && !byHead(heads[a], heads[b]))
                    ++b;
                if (b - a > 1) {
                    if (more(heads[a]))
                        longer.push_back({a, b});
                    else
                        sortEqualHeads(&heads[a], &heads[b - 1] + 1);
                }
                a = b;
            }
        }
        runs.swap(longer);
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
