#pragma once

#include <QByteArray>
#include <cstdint>
#include <cstring>
#include <string>

// The values of one record, packed into a single buffer: an offset table of fieldCount + 1 entries (the top bit of
// an entry marks a null field) followed by the value bytes. Texts are UTF-8, integers 4 bytes, date-times 8 bytes.
class RowData {
public:
    RowData() = default;
    // A row of the given number of fields, all null.
    explicit RowData(int fieldCount);

    // Makes the row one of the given number of fields, all null, keeping the memory it holds for the next values.
    void reset(int fieldCount);
    // Makes the row an empty one (no fields), keeping the memory it holds.
    void clear() { buf_.clear(); }
    // The number of fields the row was made for.
    int fieldCount() const;
    // True when the field holds no value.
    bool isNull(int field) const { return (offset(field) & NullBit) != 0; }
    // The value bytes of a field (empty for null).
    const char* data(int field) const { return buf_.data() + start(field); }
    // The number of value bytes of a field.
    int length(int field) const { return int(start(field + 1) - start(field)); }
    // The value bytes of a field as a byte array.
    QByteArray bytes(int field) const { return QByteArray(data(field), length(field)); }
    // Stores the bytes as the field's value (not null).
    void set(int field, const char* bytes, int length);
    // Makes the field null.
    void setNull(int field);
    // Reads a stored 32-bit integer.
    qint32 int32(int field) const;
    // Reads a stored double.
    double float64(int field) const;
    // True when both rows hold the same values.
    bool operator==(const RowData& other) const { return buf_ == other.buf_; }
    bool operator!=(const RowData& other) const { return buf_ != other.buf_; }
    // Asks the processor to fetch the row's values ahead of their use (a walk over many rows in another order than
    // they were made in); reads the row object itself.
    void prefetch() const { __builtin_prefetch(buf_.data()); }
    // Heap bytes held by the row.
    size_t capacity() const { return buf_.capacity(); }

    // Builds rows field by field, in field order, without rewriting the buffer for each value. One builder makes
    // any number of rows: each is copied out once, at its own size, and the builder keeps its room for the next.
    // Adding is inline and grows the room only for a longer row: a load calls it for every field of every record.
    class Builder {
    public:
        explicit Builder(int fieldCount, int expectedBytes = 0);
        void addNull() { setOffset(next_++, size_ | NullBit); }
        void addNulls(int count) {
            const uint32_t v = size_ | NullBit;
            char* at = &buf_[size_t(next_) * 4];
            for (int i = 0; i < count; ++i)
                std::memcpy(at + size_t(i) * 4, &v, 4);
            next_ += count;
        }
        void add(const char* bytes, int length) {
            if (size_t(length) > buf_.size() - size_) grow(size_t(length));
            setOffset(next_++, size_);
            if (length > 0) std::memcpy(&buf_[size_], bytes, size_t(length));
            size_ += uint32_t(length);
        }
        // The row built so far; the builder begins the next one.
        RowData finish();

    private:
        void setOffset(int i, uint32_t v) { std::memcpy(&buf_[size_t(i) * 4], &v, 4); }
        void grow(size_t more);
        std::string buf_; // the offset table, then the values; used up to size_, the rest is room
        uint32_t base_;   // size of the offset table
        uint32_t size_;
        int count_;
        int next_ = 0;
    };

private:
    static constexpr uint32_t NullBit = 0x80000000u;
    uint32_t offset(int i) const {
        uint32_t v;
        std::memcpy(&v, buf_.data() + size_t(i) * 4, 4);
        return v;
    }
    void setOffset(int i, uint32_t v) { std::memcpy(&buf_[size_t(i) * 4], &v, 4); }
    uint32_t start(int field) const { return offset(field) & ~NullBit; }
    std::string buf_;
};
