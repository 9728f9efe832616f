#pragma once

#include <QString>

// Character tests that the BibTeX reader and the LaTeX accent replacement share.
namespace LatexScan {

inline bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// True when the character at pos is preceded by an odd number of backslashes, so that it belongs to "\\" or to an
// escaped character rather than starting a command.
inline bool escaped(const QString& text, qsizetype pos) {
    int n = 0;
    while (pos - 1 - n >= 0 && text.at(pos - 1 - n) == u'\\')
        ++n;
    return n % 2 == 1;
}

} // namespace LatexScan
