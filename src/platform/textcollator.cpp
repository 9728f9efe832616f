#include "textcollator.h"

#include "utf8text.h"

#include <QString>
#include <climits>
#include <cstring>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

namespace {

// The text as it decodes, when it is no valid UTF-8.
QByteArray repaired(QByteArrayView utf8) {
    return utf8.isValidUtf8() ? QByteArray() : QString::fromUtf8(utf8).toUtf8();
}

} // namespace

TextCollator::TextCollator(const QLocale& locale, bool caseInsensitive) : caseInsensitive_(caseInsensitive) {
    if (locale.language() == QLocale::C) return;
    // ICU takes the locale by the name QCollator gives it: its BCP 47 name with underscores ("de", "sr_Latn").
    const QByteArray name = locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open(name.constData(), &status);
    if (U_FAILURE(status)) {
        // Without a collator the texts order as in the C locale, as QCollator orders them then.
        if (collator_) ucol_close(collator_);
        collator_ = nullptr;
        return;
    }
    ucol_setAttribute(collator_, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    // Tertiary strength tells case apart, secondary still accents but no case.
    ucol_setAttribute(collator_, UCOL_STRENGTH, caseInsensitive ? UCOL_SECONDARY : UCOL_DEFAULT_STRENGTH, &status);
    ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
}

TextCollator::~TextCollator() {
    if (collator_) ucol_close(collator_);
}

int TextCollator::compare(QByteArrayView a, QByteArrayView b) const {
    // An empty text comes first whatever the other holds, also one the collator ignores as a whole.
    if (a.isEmpty()) return b.isEmpty() ? 0 : -1;
    if (b.isEmpty()) return 1;
    const QByteArray ra = repaired(a), rb = repaired(b);
    if (!ra.isNull()) a = ra;
    if (!rb.isNull()) b = rb;
    if (!collator_) {
        if (!caseInsensitive_) return Utf8Text::compareAsUtf16(a, b);
        std::string x, y;
        Utf8Text::appendFolded(a, x);
        Utf8Text::appendFolded(b, y);
        return Utf8Text::compareAsUtf16(x, y);
    }
    UErrorCode status = U_ZERO_ERROR;
    return int(ucol_strcollUTF8(collator_, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), &status));
}

qsizetype TextCollator::sortKey(QByteArrayView utf8, char* into, qsizetype room) const {
    if (!collator_) {
        if (caseInsensitive_) {
            folded_.clear();
            Utf8Text::appendFolded(utf8, folded_);
            utf8 = folded_;
        }
        if (utf8.size() <= room) std::memcpy(into, utf8.data(), size_t(utf8.size()));
        return utf8.size();
    }
    if (utf8.isEmpty()) return 0; // the empty key, before every other
    // The room for the text only grows, so that making a million keys neither clears nor reallocates it for each.
    if (utf16_.size() < size_t(utf8.size())) utf16_.resize(size_t(utf8.size()));
    int32_t units = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(utf16_.data(), int32_t(utf16_.size()), &units, utf8.data(), int32_t(utf8.size()), &status);
    // The key ends in a zero byte, which no other byte of it is: without it the keys order alike. A key that does not
    // fit, its zero byte included, is not written, and the room it needs is returned.
    const int32_t length = ucol_getSortKey(collator_, utf16_.data(), units, reinterpret_cast<uint8_t*>(into),
                                           int32_t(qMin<qsizetype>(room, INT32_MAX)));
    if (length > room) return length;
    return qsizetype(length > 0 ? length - 1 : 0);
}

std::string TextCollator::sortKey(QByteArrayView utf8) const {
    std::string key(size_t(utf8.size()) * 3 + 16, '\0');
    qsizetype length = sortKey(utf8, key.data(), qsizetype(key.size()));
    if (length > qsizetype(key.size())) {
        key.resize(size_t(length));
        length = sortKey(utf8, key.data(), length);
    }
    key.resize(size_t(length));
    return key;
}
