#include "recordfile.h"

#include "atomicfile.h"
#include "ioerror.h"
#include "largeheap.h"
#include "platformtext.h"
#include "recordtable.h"
#include "utf8text.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

namespace {

const char Signature[] = "BinBufDataSet";
const char OldSignature[] = "BinBufDataset";
constexpr int SignatureLength = 13;
constexpr quint8 FormatVersion = 20;
constexpr quint8 RowMarker = 0xFE;
constexpr int ChunkSize = 1 << 20;
// Log positions count every change ever logged, also those of records added and deleted again, which leave no row:
// the table's own file may hold a position far above its size. One beyond half the range is damage; the rest of the
// range leaves room for the changes of later sessions.
constexpr qint32 MaxLogPos = std::numeric_limits<qint32>::max() / 2;

// Reads the file in chunks and checks every read against the bytes that remain.
class Reader {
public:
    Reader(QIODevice& file, const QString& path) : file_(file), path_(path), remaining_(file.size() - file.pos()) {}

    qint64 remaining() const { return remaining_ + (end_ - pos_); }
    bool atEnd() { return remaining() == 0; }

    const char* take(qint64 n, const char* what) {
        // Bytes already in the buffer are within the file: only a read beyond them needs the check.
        if (n < 0 || end_ - pos_ < n) {
            if (n < 0 || n > remaining())
                fail(PlatformText::text("rs_x_satzdatei_endet", "the file ends inside %1").arg(QLatin1String(what)));
            fill(n);
        }
        const char* p = buf_.constData() + pos_;
        pos_ += n;
        return p;
    }
    quint8 u8(const char* what) { return quint8(*take(1, what)); }
    quint8 peek() {
        if (pos_ == end_) fill(1);
        return quint8(buf_[pos_]);
    }
    quint16 u16(const char* what) {
        quint16 v;
        std::memcpy(&v, take(2, what), 2);
        return v;
    }
    qint32 i32(const char* what) {
        qint32 v;
        std::memcpy(&v, take(4, what), 4);
        return v;
    }
    QByteArray text(const char* what) {
        const qint32 n = i32(what);
        if (n < 0)
            fail(PlatformText::text("rs_x_satzdatei_laenge", "a negative text length in %1").arg(QLatin1String(what)));
        return QByteArray(take(n, what), n);
    }
    [[noreturn]] void fail(const QString& why) const {
        throw TableError(
            PlatformText::text("rs_x_satzdatei_lesen", "The record file \"%1\" cannot be read: %2.").arg(path_, why));
    }

private:
    void fill(qint64 need) {
        // The bytes not yet taken move to the front of the one buffer, which grows only for a longer value.
        const qint64 keep = end_ - pos_;
        const qint64 toRead = std::min(remaining_, std::max<qint64>(need - keep, ChunkSize));
        if (keep + toRead > buf_.size()) {
            QByteArray next(qsizetype(keep + toRead), Qt::Uninitialized);
            if (keep > 0) std::memcpy(next.data(), buf_.constData() + pos_, size_t(keep));
            buf_ = std::move(next);
        } else if (keep > 0) {
            std::memmove(buf_.data(), buf_.constData() + pos_, size_t(keep));
        }
        if (toRead > 0 && file_.read(buf_.data() + keep, toRead) != toRead)
            fail(PlatformText::text("rs_x_satzdatei_lesefehler", "a read error (%1)").arg(file_.errorString()));
        remaining_ -= toRead;
        pos_ = 0;
        end_ = keep + toRead;
    }

    QIODevice& file_;
    QString path_;
    qint64 remaining_;
    QByteArray buf_;
    qint64 pos_ = 0;
    qint64 end_ = 0;
};

// Collects the output in chunks and hands them to the device; a failed write ends the save.
class Writer {
public:
    explicit Writer(QIODevice& file) : file_(file) { buf_.reserve(ChunkSize + 64); }
    void bytes(const char* p, qint64 n) {
        buf_.append(p, qsizetype(n));
        if (buf_.size() >= ChunkSize) flush();
    }
    void u8(quint8 v) { bytes(reinterpret_cast<const char*>(&v), 1); }
    void u16(quint16 v) { bytes(reinterpret_cast<const char*>(&v), 2); }
    void i32(qint32 v) { bytes(reinterpret_cast<const char*>(&v), 4); }
    void text(const char* p, qint32 n) {
        i32(n);
        bytes(p, n);
    }
    void text(const QByteArray& t) { text(t.constData(), qint32(t.size())); }
    void flush() {
        if (!buf_.isEmpty() && file_.write(buf_) != buf_.size())
            throw IoError(PlatformText::text("rs_x_satzdatei_schreiben", "The record file cannot be written: %1.")
                              .arg(file_.errorString()));
        buf_.resize(0); // keeps the room for the next chunk
    }

private:
    QIODevice& file_;
    QByteArray buf_;
};

bool knownKind(quint16 code) {
    return code == quint16(FieldKind::Text) || code == quint16(FieldKind::SmallInt) ||
           code == quint16(FieldKind::Integer) || code == quint16(FieldKind::DateTime);
}

} // namespace

void RecordFile::load(RecordTable& table, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TableError(PlatformText::text("rs_x_satzdatei_oeffnen", "The record file \"%1\" cannot be opened: %2.")
                             .arg(path, file.errorString()));
    load(table, file, path);
}

void RecordFile::load(RecordTable& table, QIODevice& file, const QString& path) {
    using Rec = RecordTable::Rec;
    Reader in(file, path);
    if (in.remaining() < SignatureLength)
        in.fail(PlatformText::text("rs_x_satzdatei_kurz", "it is no record file (too short)"));
    const QByteArray sig(in.take(SignatureLength, "the signature"), SignatureLength);
    if (sig == QByteArray(OldSignature))
        in.fail(PlatformText::text("rs_x_satzdatei_alt", "it has an older layout that this program does not read"));
    if (sig != QByteArray(Signature)) in.fail(PlatformText::text("rs_x_satzdatei_keine", "it is no record file"));
    const quint8 version = in.u8("the header");
    if (version != FormatVersion)
        in.fail(PlatformText::text("rs_x_satzdatei_version", "its format version %1 is not supported").arg(version));

    const int n = in.u16("the header");
    std::vector<FieldDef> fields;
    fields.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        FieldDef f;
        in.text("a field descriptor");
        f.name = QString::fromUtf8(in.text("a field descriptor"));
        f.size = in.u16("a field descriptor");
        const quint16 kind = in.u16("a field descriptor");
        f.readOnly = in.u8("a field descriptor") != 0;
        if (!knownKind(kind))
            in.fail(PlatformText::text("rs_x_satzdatei_feldart", "field \"%1\" has the unsupported kind %2")
                        .arg(f.name)
                        .arg(kind));
        f.kind = FieldKind(kind);
        if (f.kind != FieldKind::Text) f.size = 0;
        fields.push_back(f);
    }
    const qint32 autoInc = in.i32("the header");

    const int bitmapBytes = (n + 7) / 8;
    // Owned here until the whole file is read, so that a failure anywhere frees them.
    std::vector<std::unique_ptr<Rec>> live;
    std::vector<RecordTable::Deleted> deleted;
    std::vector<size_t> pendingDeleted; // deleted rows still waiting for the row that follows them
    // The rows, their records and the table's index of them, of a file large enough to gain by huge pages.
    std::optional<LargeHeap> heap;
    if (file.size() > LargeHeap::GainsFromFileSize) heap.emplace();
    qint32 maxPos = -1;
    quint64 seq = 1;
    {
        // One builder and one copy of the null bitmap serve every row: only the rows themselves are allocated.
        RowData::Builder b(n, 1024);
        std::vector<char> nulls(static_cast<size_t>(bitmapBytes));
        auto readRow = [&]() -> RowData {
            // A copy, since reading the values can refill the buffer the bitmap lies in. A table without fields has
            // no bitmap, and memcpy may not be handed the null pointer of its empty copy.
            if (bitmapBytes > 0) std::memcpy(nulls.data(), in.take(bitmapBytes, "a row"), size_t(bitmapBytes));
            const char* bits = nulls.data();
            const auto isNull = [bits](int i) { return (quint8(bits[i / 8]) >> (i % 8)) & 1u; };
            for (int i = 0; i < n; ++i) {
                if (isNull(i)) {
                    // Most fields of a record are null: a run of them is stored at once.
                    int end = i + 1;
                    while (end < n && isNull(end))
                        ++end;
                    b.addNulls(end - i);
                    i = end - 1;
                    continue;
                }
                const FieldDef& f = fields[size_t(i)];
                switch (f.kind) {
                case FieldKind::Text: {
                    const qint32 len = in.i32("a row");
                    if (len < 0)
                        in.fail(PlatformText::text("rs_x_satzdatei_zeile_laenge", "a negative text length in a row"));
                    const char* p = in.take(len, "a row");
                    b.add(p, f.size > 0 ? Utf8Text::cutLength(p, len, f.size) : len);
                    break;
                }
                case FieldKind::SmallInt: {
                    qint16 v;
                    std::memcpy(&v, in.take(2, "a row"), 2);
                    const qint32 x = v;
                    b.add(reinterpret_cast<const char*>(&x), 4);
                    break;
                }
                case FieldKind::Integer:
                    b.add(in.take(4, "a row"), 4);
                    break;
                case FieldKind::DateTime: {
                    double v;
                    std::memcpy(&v, in.take(8, "a row"), 8);
                    if (!RecordTable::isValidDays(v))
                        in.fail(PlatformText::text("rs_x_satzdatei_datum",
                                                   "the field \"%1\" holds no valid date (day count %2)")
                                    .arg(f.name)
                                    .arg(v, 0, 'g', 17));
                    v = RecordTable::roundToMilliseconds(v);
                    b.add(reinterpret_cast<const char*>(&v), 8);
                    break;
                }
                }
            }
            return b.finish();
        };
        auto readHead = [&](quint8& state, qint32& logPos) {
            const quint8 marker = in.u8("a row");
            if (marker != RowMarker)
                in.fail(PlatformText::text("rs_x_satzdatei_zeile", "a damaged row (byte %1 where a row should begin)")
                            .arg(marker));
            state = in.u8("a row") & 0x0F;
            logPos = 0;
            if (state != 0) {
                logPos = in.i32("a row");
                if (logPos < 0 || logPos > MaxLogPos)
                    in.fail(PlatformText::text("rs_x_satzdatei_protokoll", "an invalid change-log position %1")
                                .arg(logPos));
                maxPos = std::max(maxPos, logPos);
            }
        };
        auto addLive = [&](std::unique_ptr<Rec> r) {
            r->seq = seq++;
            r->vrow = int(live.size()); // its row when every record is shown, set while the record is at hand
            for (size_t idx : pendingDeleted)
                deleted[idx].follower = r->seq;
            pendingDeleted.clear();
            live.push_back(std::move(r));
        };

        while (!in.atEnd()) {
            if (heap && (seq & 1023) == 0) heap->grown();
            quint8 state;
            qint32 logPos;
            readHead(state, logPos);
            RowData row = readRow();
            if (state & 1) {
                if (in.atEnd() || in.peek() != RowMarker)
                    in.fail(
                        PlatformText::text("rs_x_satzdatei_ohne_werte", "a changed record without its current values"));
                quint8 state2;
                qint32 logPos2;
                readHead(state2, logPos2);
                if (!(state2 & 8))
                    in.fail(
                        PlatformText::text("rs_x_satzdatei_ohne_werte", "a changed record without its current values"));
                auto r = std::make_unique<Rec>();
                r->data = readRow();
                r->log = RecordTable::LogKind::Changed;
                r->logPos = logPos;
                r->old = std::make_unique<RowData>(std::move(row));
                addLive(std::move(r));
            } else if (state & 2) {
                RecordTable::Deleted d;
                d.rec = std::make_unique<Rec>();
                d.rec->data = std::move(row);
                d.rec->seq = seq++;
                d.rec->logPos = logPos;
                d.rec->log = RecordTable::LogKind::None;
                deleted.push_back(std::move(d));
                pendingDeleted.push_back(deleted.size() - 1);
            } else {
                auto r = std::make_unique<Rec>();
                r->data = std::move(row);
                r->log = (state & 4) ? RecordTable::LogKind::Added : RecordTable::LogKind::None;
                r->logPos = logPos;
                addLive(std::move(r));
            }
        }
    }

    // Everything is read: only now does the table change.
    if (table.state_ == RecordTable::State::Edit || table.state_ == RecordTable::State::Insert) table.cancel();
    table.resetData(std::move(fields));
    table.autoIncrement_ = autoInc;
    table.indexDefs_.clear();
    table.addedIndexes_ = 0;
    table.indexFieldNames_.clear();
    table.indexName_.clear();
    table.sortKeys_.clear();
    if (heap) heap->grown();
    table.takeRecords(std::move(live), std::move(deleted));
    table.nextSeq_ = seq;
    table.nextLogPos_ = maxPos + 1;
    table.state_ = RecordTable::State::Browse;
    // A filter expression that names a field the new list lacks no longer applies.
    try {
        table.filterExpr_ = table.parseFilter(table.filterText_);
    } catch (const TableError&) {
        table.filterText_.clear();
        table.filterExpr_ = RecordTable::FilterExpr();
    }
    if (table.filtered_) {
        for (Rec* r : table.order_)
            r->visible = table.passes(r);
        table.invalidateView();
    } else {
        // Every record is new and shown, in file order: the view is the order, and each record knows its row. A walk
        // over a million records to find that out costs a cache miss for each.
        table.view_ = table.order_;
        table.viewDirty_ = false;
    }
    table.pos_ = table.nextVisible(0, 1);
    table.eof_ = table.bof_ = table.pos_ < 0;
    emit table.fieldsChanged();
    table.notifyReset();
    table.notifyCurrent();
    if (table.pos_ >= 0) table.fireAfterScroll();
}

void RecordFile::save(const RecordTable& table, const QString& path) {
    AtomicFile::writeWith(path, [&](QIODevice& file) { save(table, file); });
}

void RecordFile::save(const RecordTable& table, QIODevice& file) {
    using Rec = RecordTable::Rec;
    table.placePosted();
    Writer out(file);
    out.bytes(Signature, SignatureLength);
    out.u8(FormatVersion);
    const int n = table.fieldCount();
    out.u16(quint16(n));
    for (int i = 0; i < n; ++i) {
        const FieldDef& f = table.field(i);
        const QByteArray name = f.name.toUtf8();
        out.text(name);
        out.text(name);
        out.u16(f.kind == FieldKind::Text ? quint16(f.size) : 0);
        out.u16(quint16(f.kind));
        out.u8(f.readOnly ? 1 : 0);
    }
    out.i32(table.autoIncrement_);

    const int bitmapBytes = (n + 7) / 8;
    QByteArray bitmap(bitmapBytes, '\0');
    auto writeRow = [&](quint8 state, qint32 logPos, const RowData& row) {
        out.u8(RowMarker);
        out.u8(state);
        if (state != 0) out.i32(logPos);
        bitmap.fill('\0');
        for (int i = 0; i < n; ++i)
            if (i >= row.fieldCount() || row.isNull(i)) bitmap[i / 8] = char(quint8(bitmap[i / 8]) | (1u << (i % 8)));
        out.bytes(bitmap.constData(), bitmapBytes);
        for (int i = 0; i < n && i < row.fieldCount(); ++i) {
            if (row.isNull(i)) continue;
            switch (table.field(i).kind) {
            case FieldKind::Text:
                out.text(row.data(i), row.length(i));
                break;
            case FieldKind::SmallInt: {
                const qint16 v = qint16(row.int32(i));
                out.bytes(reinterpret_cast<const char*>(&v), 2);
                break;
            }
            case FieldKind::Integer:
            case FieldKind::DateTime:
                out.bytes(row.data(i), row.length(i));
                break;
            }
        }
    };

    // Deleted records are written before the record that followed them when they were deleted; a record deleted
    // before another deleted one comes first. The walk keeps its own stack, since chains can be long.
    std::unordered_multimap<quint64, size_t> byFollower;
    for (size_t i = 0; i < table.deleted_.size(); ++i)
        byFollower.emplace(table.deleted_[i].follower, i);
    auto attached = [&](quint64 follower) {
        std::vector<size_t> v;
        auto range = byFollower.equal_range(follower);
        for (auto it = range.first; it != range.second; ++it)
            v.push_back(it->second);
        std::sort(v.begin(), v.end());
        return v;
    };
    auto writeDeletedBefore = [&](quint64 follower) {
        struct Frame {
            std::vector<size_t> items;
            size_t next = 0;
            size_t owner = SIZE_MAX;
        };
        std::vector<Frame> stack;
        stack.push_back({attached(follower), 0, SIZE_MAX});
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next < top.items.size()) {
                const size_t idx = top.items[top.next++];
                stack.push_back({attached(table.deleted_[idx].rec->seq), 0, idx});
                continue;
            }
            const size_t owner = top.owner;
            stack.pop_back();
            if (owner == SIZE_MAX) continue;
            const Rec* d = table.deleted_[owner].rec.get();
            if (d->log == RecordTable::LogKind::Added) continue; // added and deleted again: nothing to keep
            writeRow(2, d->logPos, d->old ? *d->old : d->data);
        }
    };

    for (const Rec* r : table.order_) {
        if (!byFollower.empty()) writeDeletedBefore(r->seq);
        switch (r->log) {
        case RecordTable::LogKind::None:
            writeRow(0, 0, r->data);
            break;
        case RecordTable::LogKind::Added:
            writeRow(4, r->logPos, r->data);
            break;
        case RecordTable::LogKind::Changed:
            writeRow(1, r->logPos, *r->old);
            writeRow(8, r->logPos, r->data);
            break;
        }
    }
    if (!byFollower.empty()) writeDeletedBefore(0);
    out.flush();
}

RecordFile::Opening RecordFile::open(RecordTable& table, const QString& path,
                                     const std::function<void(const RecordTable&)>& check) {
    Opening result;
    if (!QFileInfo::exists(path)) return result;
    try {
        load(table, path);
        if (check) check(table);
        result.loaded = true;
    } catch (const UserError& e) {
        result.error = e.message();
        result.keptAs = keepAside(path);
        return result;
    }
    // Only a file that loads proves that a temporary file beside it is no newer copy worth keeping.
    AtomicFile::removeLeftovers(path);
    return result;
}

QString RecordFile::keepAside(const QString& path, const QDateTime& now) {
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".unreadable-") + stamp;
    QString kept = base;
    for (int i = 2; QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(); ++i)
        kept = base + QStringLiteral("-%1").arg(i);
    // QFile::rename refuses to replace an existing file, so even a name taken in between destroys nothing.
    return QFile::rename(path, kept) ? kept : QString();
}
