#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <string>

// Byte-level helpers for UTF-8 text.
class Utf8Text {
public:
    // The length to which a UTF-8 text of len bytes must be cut to fit maxBytes without splitting a character.
    static int cutLength(const char* data, int len, int maxBytes) {
        if (len <= maxBytes) return len;
        int n = maxBytes < 0 ? 0 : maxBytes;
        while (n > 0 && (static_cast<unsigned char>(data[n]) & 0xC0) == 0x80)
            --n;
        return n;
    }
    // Encodes UTF-16 text into out (replacing what it held, keeping its room) as QString::toUtf8 does: a surrogate
    // without its partner becomes "?".
    static void encode(QStringView text, std::string& out) {
        out.resize(size_t(text.size()) * 3);
        char* p = out.data();
        const char16_t* u = text.utf16();
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char32_t c = u[i];
            if (c < 0x80) {
                *p++ = char(c);
            } else if (c < 0x800) {
                *p++ = char(0xC0 | (c >> 6));
                *p++ = char(0x80 | (c & 0x3F));
            } else if (c < 0xD800 || c > 0xDFFF) {
                *p++ = char(0xE0 | (c >> 12));
                *p++ = char(0x80 | ((c >> 6) & 0x3F));
                *p++ = char(0x80 | (c & 0x3F));
            } else if (c < 0xDC00 && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
                const char32_t cp = 0x10000 + ((c - 0xD800) << 10) + (u[++i] - 0xDC00);
                *p++ = char(0xF0 | (cp >> 18));
                *p++ = char(0x80 | ((cp >> 12) & 0x3F));
                *p++ = char(0x80 | ((cp >> 6) & 0x3F));
                *p++ = char(0x80 | (cp & 0x3F));
            } else {
                *p++ = '?';
            }
        }
        out.resize(size_t(p - out.data()));
    }
    // Appends the text case-folded as QString::toCaseFolded folds it, in UTF-8 (a text that is no valid UTF-8 as it
    // decodes). ASCII, the common case, is folded byte by byte; any other text as a whole, since a character outside
    // ASCII may fold into ASCII letters.
    static void appendFolded(QByteArrayView utf8, std::string& out) {
        const size_t start = out.size();
        out.append(utf8.data(), size_t(utf8.size()));
        for (size_t i = start; i < out.size(); ++i) {
            char& c = out[i];
            if (uchar(c) >= 0x80) {
                out.resize(start);
                out += QString::fromUtf8(utf8).toCaseFolded().toStdString();
                return;
            }
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        }
    }
    // Compares two texts in valid UTF-8 as QString compares them, by UTF-16 units, without decoding them. Bytes
    // compare as code points do; only a character above U+FFFF, two units from D800 on, comes before one from U+E000
    // on.
    static int compareAsUtf16(QByteArrayView a, QByteArrayView b) {
        const auto* x = reinterpret_cast<const uchar*>(a.data());
        const auto* y = reinterpret_cast<const uchar*>(b.data());
        const qsizetype n = std::min(a.size(), b.size());
        const auto [px, py] = std::mismatch(x, x + n, y);
        if (px == x + n) return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
        return utf16OrderByte(*px) < utf16OrderByte(*py) ? -1 : 1;
    }
    // A byte of UTF-8 mapped so that texts compared byte by byte after the mapping order as their UTF-16 units: the
    // lead bytes of characters from U+E000 on go after those of characters above U+FFFF.
    static uchar utf16OrderByte(uchar c) {
        if (c == 0xEE || c == 0xEF) return uchar(c + 5);
        if (c >= 0xF0 && c <= 0xF4) return uchar(c - 2);
        return c;
    }
    // The text cut to at most maxBytes at the last whole character.
    static QByteArray cut(const QByteArray& text, int maxBytes) {
        return text.left(cutLength(text.constData(), int(text.size()), maxBytes));
    }
};
