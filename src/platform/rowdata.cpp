/*
 * Implements RowData's packed layout: fieldCount + 1 four-byte offsets, then the value bytes, each
 * field running from its offset to the next, top bit marking null. set rewrites one field in
 * place, shifting later bytes and offsets; Builder appends fields in order and copies the row out
 * once.
 */
#include "rowdata.h"

#include <algorithm>
#include <cstring>

RowData::RowData(int fieldCount) {
    reset(fieldCount);
}

void RowData::reset(int fieldCount) {
    // Three fields give base 16: all field offsets and the end offset point at byte 16, so every
    // length is 0.
    const uint32_t base = uint32_t(fieldCount + 1) * 4;
    buf_.resize(base);
    for (int i = 0; i < fieldCount; ++i)
        setOffset(i, base | NullBit);
    setOffset(fieldCount, base);
}

int RowData::fieldCount() const {
    if (buf_.empty()) return 0;
    // Field 0 always starts right after the table, so its offset recovers the count: 16 / 4 - 1 =
    // 3.
    return int(offset(0) & ~NullBit) / 4 - 1;
}

void RowData::set(int field, const char* bytes, int len) {
    const int n = fieldCount();
    const uint32_t from = start(field);
    const int oldLen = length(field);
    const int delta = len - oldLen;
    if (delta > 0)
        buf_.insert(from + oldLen, size_t(delta), '\0');
    else if (delta < 0)
        buf_.erase(from + len, size_t(-delta));
    if (len > 0) std::memcpy(&buf_[from], bytes, size_t(len));
    // Writing the start without its null bit also clears any earlier null mark.
    setOffset(field, from);
    if (delta == 0) return;
    for (int i = field + 1; i <= n; ++i)
        setOffset(i, offset(i) + uint32_t(delta));
}

void RowData::setNull(int field) {
    set(field, nullptr, 0);
    setOffset(field, offset(field) | NullBit);
}

qint32 RowData::int32(int field) const {
    qint32 v = 0;
    if (length(field) == 4) std::memcpy(&v, data(field), 4);
    return v;
}

double RowData::float64(int field) const {
    double v = 0;
    if (length(field) == 8) std::memcpy(&v, data(field), 8);
    return v;
}

RowData::Builder::Builder(int fieldCount, int expectedBytes)
    : base_(uint32_t(fieldCount + 1) * 4), size_(base_), count_(fieldCount) {
    buf_.resize(size_t(base_) + size_t(std::max(expectedBytes, 0)));
}

void RowData::Builder::grow(size_t more) {
    buf_.resize(std::max(buf_.size() * 2, size_t(size_) + more));
}

RowData RowData::Builder::finish() {
    // Fields not added become null, so a row may be finished early.
    while (next_ < count_)
        addNull();
    setOffset(count_, size_);
    RowData row;
    row.buf_.assign(buf_.data(), size_);
    size_ = base_;
    next_ = 0;
    return row;
}
