#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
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

    // The helpers below let readers work on UTF-8 as Qt's QString functions work on the decoded text: white space is
    // what QChar::isSpace tells, case is Qt's. A byte that belongs to no valid sequence counts as a character that is
    // no white space.

    // The character whose first byte is at the position, and its length in bytes.
    static char32_t decodeAt(QByteArrayView text, qsizetype at, int& length) {
        const auto* p = reinterpret_cast<const uchar*>(text.data()) + at;
        const qsizetype left = text.size() - at;
        const uchar b = p[0];
        length = 1;
        if (b < 0x80) return b;
        const int needs = b > 0xF4 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        if (needs == 0 || needs > left) return 0xFFFD;
        char32_t c = b & (0x7F >> needs);
        for (int k = 1; k < needs; ++k) {
            if ((p[k] & 0xC0) != 0x80) return 0xFFFD;
            c = (c << 6) | (p[k] & 0x3F);
        }
        // Overlong forms and surrogates are no characters.
        if (c < (needs == 3 ? 0x800u : 0x10000u) && needs > 2) return 0xFFFD;
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0xFFFD;
        length = needs;
        return c;
    }
    // Where the character that ends before the position begins.
    static qsizetype startBefore(QByteArrayView text, qsizetype end) {
        qsizetype start = end - 1;
        while (start > 0 && end - start < 4 && (uchar(text[start]) & 0xC0) == 0x80)
            --start;
        int length = 0;
        decodeAt(text, start, length);
        return start + length == end ? start : end - 1;
    }
    // The length of the text without the white space at its end.
    static qsizetype endWithoutSpace(QByteArrayView text) {
        qsizetype end = text.size();
        while (end > 0) {
            const uchar b = uchar(text[end - 1]);
            if (b < 0x80) {
                if (!QChar::isSpace(char32_t(b))) break;
                --end;
                continue;
            }
            const qsizetype start = startBefore(text, end);
            int length = 0;
            if (!QChar::isSpace(decodeAt(text, start, length))) break;
            end = start;
        }
        return end;
    }
    // The last character that is no white space; 0 when there is none.
    static char32_t lastNonSpace(QByteArrayView text) {
        const qsizetype end = endWithoutSpace(text);
        if (end == 0) return 0;
        if (uchar(text[end - 1]) < 0x80) return uchar(text[end - 1]);
        int length = 0;
        return decodeAt(text, startBefore(text, end), length);
    }
    // The text without white space at both ends, as QString::trimmed gives it.
    static QByteArrayView trimmed(QByteArrayView text) {
        qsizetype start = 0;
        const qsizetype n = text.size();
        while (start < n) {
            int length = 0;
            if (!QChar::isSpace(decodeAt(text, start, length))) break;
            start += length;
        }
        return text.sliced(start, start == n ? 0 : endWithoutSpace(text) - start);
    }
    // The text decoded into a QString, a byte-order mark at its start kept as a character as anywhere else.
    static QString toQString(QByteArrayView utf8) {
        QString text(utf8.size(), Qt::Uninitialized);
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        text.truncate(decoder.appendToBuffer(text.data(), utf8) - text.constData());
        return text;
    }
    // The text in lower case (or upper case) as QString::toLower (toUpper) makes it, written to out; ASCII, the
    // common case, byte by byte.
    static void toLower(QByteArrayView text, std::string& out) { changeCase(text, out, false); }
    static void toUpper(QByteArrayView text, std::string& out) { changeCase(text, out, true); }

private:
    static void changeCase(QByteArrayView text, std::string& out, bool upper) {
        out.resize(size_t(text.size()));
        char* o = out.data();
        const char from = upper ? 'a' : 'A';
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (uchar(c) >= 0x80) {
                const QString s = toQString(text);
                out = (upper ? s.toUpper() : s.toLower()).toStdString();
                return;
            }
            o[i] = c >= from && c <= char(from + 25) ? char(c ^ 0x20) : c;
        }
    }
};
