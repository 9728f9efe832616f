#pragma once

#include <QString>

// Case rules for names, keys and captions that must not depend on the locale: only the letters A to Z fold.
namespace AsciiText {

inline char16_t fold(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// The text with A to Z made lower case; every other character stays as it is.
inline QString lower(const QString& text) {
    QString r = text;
    for (QChar& c : r)
        c = QChar(fold(c.unicode()));
    return r;
}

// True when the texts are equal with A to Z folded.
inline bool equalFolded(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (fold(a.at(i).unicode()) != fold(b.at(i).unicode())) return false;
    return true;
}

} // namespace AsciiText
