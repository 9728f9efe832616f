#pragma once

#include <QByteArray>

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
    // The text cut to at most maxBytes at the last whole character.
    static QByteArray cut(const QByteArray& text, int maxBytes) {
        return text.left(cutLength(text.constData(), int(text.size()), maxBytes));
    }
};
