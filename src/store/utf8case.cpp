/*
 * Changes the case of UTF-8 text and searches it with ASCII case folding. lower and upper copy the
 * leading run that needs no change, then convert the rest one character at a time. Each multi-byte
 * sequence is decoded, mapped with QChar and encoded again; bytes that form no valid character are
 * copied unchanged. The returned view is either the input itself or the caller's buffer, so it is
 * only valid while both live and until that buffer is used again.
 */
#include "utf8case.h"

#include <QChar>
#include <algorithm>
#include <cstring>

namespace {

// Only a to z change. Bytes of 0x80 and above, which includes every byte of a multi-byte
// character, stay as they are.
inline char foldAsciiChar(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Decodes the character at text[i]; returns its length in bytes, 0 when the bytes there are no valid character.
int decode(QByteArrayView text, qsizetype i, char32_t& c) {
    const auto b = [&](qsizetype k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = b(0);
    int len = 0;
    char32_t min = 0;
    // No valid character starts with C0, C1 or a byte above F4, so these leads give 0. A
    // continuation byte in the lead position also falls through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
        c = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        c = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        c = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > text.size()) return 0;
    for (int k = 1; k < len; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b(k) & 0x3F);
    }
    // min rejects overlong forms such as E0 80 80, which builds 0, below 0x800; surrogates are
    // rejected too. For C3 A9 the lead gives c = 0x03, then (0x03 << 6) | 0x29 = 0xE9, which
    // passes, so the length is 2.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return len;
}

char* encode(char32_t c, char* out) {
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

template <bool Upper> bool changes(char ch) {
    return Upper ? (ch >= 'a' && ch <= 'z') : (ch >= 'A' && ch <= 'Z');
}

template <bool Upper> QByteArrayView convert(QByteArrayView text, QByteArray& buffer) {
    // Most values are plain ASCII already in the wanted case: they are used as they stand.
    qsizetype i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80 && !changes<Upper>(text[i]))
        ++i;
    if (i == text.size()) return text;
    // A character's other case takes at most half as many bytes again (two bytes become three).
    buffer.resize(text.size() + text.size() / 2 + 4);
    char* out = buffer.data();
    std::memcpy(out, text.data(), size_t(i));
    out += i;
    while (i < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            const char ch = char(byte);
            *out++ = changes<Upper>(ch) ? char(Upper ? ch - 'a' + 'A' : ch - 'A' + 'a') : ch;
            ++i;
            continue;
        }
        char32_t c = 0;
        const int len = decode(text, i, c);
        // An invalid byte is copied alone and the scan moves on by one byte, so a broken sequence
        // is kept and the next byte is tried as a new lead.
        if (len == 0) {
            *out++ = char(byte);
            ++i;
            continue;
        }
        out = encode(Upper ? QChar::toUpper(c) : QChar::toLower(c), out);
        i += len;
    }
    buffer.resize(out - buffer.data());
    return buffer;
}

} // namespace

QByteArrayView Utf8Case::lower(QByteArrayView text, QByteArray& buffer) {
    return convert<false>(text, buffer);
}

QByteArrayView Utf8Case::upper(QByteArrayView text, QByteArray& buffer) {
    return convert<true>(text, buffer);
}

QByteArray Utf8Case::lower(QByteArrayView text) {
    QByteArray buffer;
    return lower(text, buffer).toByteArray();
}

QByteArray Utf8Case::upper(QByteArrayView text) {
    QByteArray buffer;
    return upper(text, buffer).toByteArray();
}

QByteArray Utf8Case::foldAscii(QByteArrayView text) {
    QByteArray folded = text.toByteArray();
    for (char& c : folded)
        c = foldAsciiChar(c);
    return folded;
}

bool Utf8Case::isAscii(QByteArrayView text) {
    // Eight bytes at a time: the high bit of any of them tells.
    const char* at = text.data();
    qsizetype n = text.size();
    quint64 seen = 0;
    // memcpy reads each group of eight bytes without any need for alignment; the OR keeps every
    // high bit that any byte sets.
    for (; n >= 8; n -= 8, at += 8) {
        quint64 word;
        std::memcpy(&word, at, 8);
        seen |= word;
    }
    for (; n > 0; --n, ++at)
        seen |= static_cast<unsigned char>(*at);
    // The tail bytes land in the lowest byte of seen, whose high bit the mask also tests; an empty
    // text gives true.
    return (seen & 0x8080808080808080ull) == 0;
}

bool Utf8Case::lowersIntoAscii(QByteArrayView text) {
    // The Kelvin sign U+212A is E2 84 AA.
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        // Only E2 bytes are candidates. A hit needs both following bytes, and a miss resumes one
        // byte further on.
        at = static_cast<const char*>(std::memchr(at, 0xE2, size_t(end - at)));
        if (!at) return false;
        if (end - at >= 3 && at[1] == '\x84' && at[2] == '\xAA') return true;
        ++at;
    }
    return false;
}

// foldedNeedle must already be folded by foldAscii, since its bytes are compared with folded text
// bytes and its first byte is taken as the upper-case letter.
bool Utf8Case::containsFoldedAscii(QByteArrayView text, QByteArrayView foldedNeedle) {
    const qsizetype n = foldedNeedle.size();
    if (n == 0) return true;
    if (text.size() < n) return false;
    // Candidates are found with memchr, once for each case of the first letter.
    const char upper = foldedNeedle[0];
    const char lower = upper >= 'A' && upper <= 'Z' ? char(upper - 'A' + 'a') : upper;
    const char* const data = text.data();
    // For example, a 5-byte text and a 2-byte needle give stop = data + 4: a match may begin at
    // offsets 0 to 3, and at[k] never reads past the text.
    const char* const stop = data + (text.size() - n) + 1; // one past the last place a match can begin
    auto next = [stop](const char* from, char c) {
        return from < stop ? static_cast<const char*>(std::memchr(from, c, size_t(stop - from))) : nullptr;
    };
    const char* atUpper = next(data, upper);
    const char* atLower = lower == upper ? nullptr : next(data, lower);
    while (atUpper || atLower) {
        // Takes the nearer of the two cursors and advances only that one after a failed try, so
        // candidates are checked in text order.
        const bool takeUpper = atUpper && (!atLower || atUpper < atLower);
        const char* at = takeUpper ? atUpper : atLower;
        qsizetype k = 1;
        while (k < n && foldAsciiChar(at[k]) == foldedNeedle[k])
            ++k;
        if (k == n) return true;
        if (takeUpper)
            atUpper = next(at + 1, upper);
        else
            atLower = next(at + 1, lower);
    }
    return false;
}
