#pragma once

#include <QByteArrayView>
#include <QLocale>
#include <memory>
#include <string>

struct UCollator;

// Orders UTF-8 texts as a locale sorts them, through ICU's collator with the settings QCollator gives it (canonical
// equivalents equal; case ignored or not), so that the order is the one QCollator makes. Sort keys are bytes: two
// texts compare as their keys do, byte by byte, a shorter key first, and an empty text before every other. In the C
// locale texts compare by their UTF-16 code units (case-folded when case is ignored), as QCollator compares them
// there, and a text's key is its UTF-8 itself (folded), which orders as UTF-16 once its bytes are mapped by
// Utf8Text::utf16OrderByte.
class TextCollator {
public:
    TextCollator(const QLocale& locale, bool caseInsensitive);
    ~TextCollator();
    TextCollator(const TextCollator&) = delete;
    TextCollator& operator=(const TextCollator&) = delete;

    // True in the C locale, whose keys are the texts in UTF-8 and order as their UTF-16.
    bool byCodeUnits() const { return collator_ == nullptr; }
    // Less than, equal to or greater than 0 as a comes before, with or after b. A text that is no valid UTF-8 compares
    // as it decodes.
    int compare(QByteArrayView a, QByteArrayView b) const;
    // Writes the sort key of a text in valid UTF-8 into the room given and returns its length; a key that does not fit
    // is not written, and the number returned, larger than the room, is the room it needs.
    qsizetype sortKey(QByteArrayView utf8, char* into, qsizetype room) const;
    // The sort key of a text in valid UTF-8.
    std::string sortKey(QByteArrayView utf8) const;

    // Short keys for one sort in a locale (not the C locale), made at a fraction of a sort key's cost: the weights
    // of a text's characters at the collator's first level, one byte each, numbered as the sort meets them (printable
    // ASCII as it is, capitals as small letters, where the collator weighs those alone). Texts
    // whose short keys differ order as the keys do once each byte is mapped by primaryOrder(); texts with equal short
    // keys are equal at the first level, and compare() tells them apart. beginPrimaryKeys() begins a sort's numbering.
    void beginPrimaryKeys() const;
    // Writes the short key of a text into the room given, at least four bytes for each of its bytes, and returns its
    // length; -1 when the text has none (a character whose weights depend on its neighbours, one outside the table,
    // more weights in the sort than a byte numbers, or bytes that are no valid UTF-8), and then the sort needs sort
    // keys. A text that has a short key is valid UTF-8.
    qsizetype primaryKey(QByteArrayView utf8, char* into) const;
    // True when the short keys made since beginPrimaryKeys() hold; false when a character of theirs turned out to
    // take part in a contraction or context, and the sort needs sort keys.
    bool primaryKeysHold() const;
    // Each byte of the short keys made since beginPrimaryKeys() mapped to its place among them.
    const uchar* primaryOrder() const;

private:
    struct Primaries;
    UCollator* collator_ = nullptr;
    QByteArray locale_; // the name ICU knows it by
    bool caseInsensitive_;
    mutable std::u16string utf16_; // the text whose key is being made
    mutable std::string folded_;   // the same, case-folded, in the C locale
    mutable std::unique_ptr<Primaries> primaries_;
};
