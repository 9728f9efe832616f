#include "textcollator.h"

#include "utf8text.h"

#include <QString>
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

void TextCollator::appendSortKey(QByteArrayView utf8, std::string& out) const {
    if (!collator_) {
        if (caseInsensitive_)
            Utf8Text::appendFolded(utf8, out);
        else
            out.append(utf8.data(), size_t(utf8.size()));
        return;
    }
    if (utf8.isEmpty()) return; // the empty key, before every other
    // The buffers only grow, so that making a million keys neither clears nor reallocates room for each.
    if (utf16_.size() < size_t(utf8.size())) utf16_.resize(size_t(utf8.size()));
    int32_t units = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(utf16_.data(), int32_t(utf16_.size()), &units, utf8.data(), int32_t(utf8.size()), &status);
    // Most keys take less than twice the text's units; a longer one is made again in the room it asks for.
    const size_t room = size_t(units) * 2 + 16;
    if (key_.size() < room) key_.resize(room);
    int32_t length = ucol_getSortKey(collator_, utf16_.data(), units, key_.data(), int32_t(key_.size()));
    if (size_t(length) > key_.size()) {
        key_.resize(size_t(length));
        length = ucol_getSortKey(collator_, utf16_.data(), units, key_.data(), length);
    }
    // The key ends in a zero byte, which no other byte of it is: without it the keys order alike.
    if (length > 1) out.append(reinterpret_cast<const char*>(key_.data()), size_t(length - 1));
}
