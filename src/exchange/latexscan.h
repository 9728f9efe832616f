#pragma once

#include <QString>

// Character tests that the BibTeX reader and the LaTeX accent replacement share.
namespace LatexScan {

inline bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// Follows a text from left to right and tells whether the next character is escaped: preceded by an odd number of
// backslashes, so that it belongs to "\\" or to an escaped character rather than starting a command. Kept as the text
// goes, never by looking back, so that a long run of backslashes costs no more than its length.
class Escapes {
public:
    // Whether the character about to be passed is escaped.
    bool escaped() const { return odd_; }
    // Passes one character.
    void pass(QChar c) { odd_ = c == u'\\' && !odd_; }
    // Starts again after a character that is no backslash.
    void reset() { odd_ = false; }

private:
    bool odd_ = false;
};

} // namespace LatexScan
