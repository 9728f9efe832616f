#pragma once

#include <QtGlobal>

// Character tests that the BibTeX reader and the LaTeX accent replacement share. They serve UTF-16 and UTF-8 alike:
// the characters they look for are ASCII, and no byte of a character outside ASCII is one of them.
namespace LatexScan {

inline bool isAsciiLetter(char16_t u) {
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}
// A byte of UTF-8: the bytes of a character outside ASCII are no letters.
inline bool isAsciiLetter(char c) {
    return isAsciiLetter(char16_t(uchar(c)));
}

// True when an odd run of backslashes stands right before the position (counting from the position from on): the
// character there is escaped, or belongs to "\\", rather than starting a command or a comment. The run is counted
// back from the position; callers ask at positions that the run ends before, so each run is counted once or twice,
// however long it is.
template <class Text> bool escapedAt(const Text& text, qsizetype at, qsizetype from = 0) {
    qsizetype k = at;
    while (k > from && text[k - 1] == u'\\')
        --k;
    return (at - k) % 2 == 1;
}

} // namespace LatexScan
