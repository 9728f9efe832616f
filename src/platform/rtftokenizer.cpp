/*
 * Turns RTF bytes into tokens one at a time. next() skips line breaks, returns braces alone and
 * hands anything that begins with a backslash to controlToken(); otherwise it gathers plain bytes
 * up to the next backslash, brace or line break. controlToken() reads a control symbol, a \'hh
 * byte, or a control word with its optional signed parameter, and for \bin it also takes the raw
 * data. The read position only moves forward, so calls eventually reach End.
 */
#include "rtftokenizer.h"

#include <climits>

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Gives -1 for a non-hex character, so callers test the result with < 0.
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

RtfTokenizer::Token RtfTokenizer::next() {
    const int size = int(rtf_.size());
    const char* data = rtf_.constData();
    while (pos_ < size && (data[pos_] == '\r' || data[pos_] == '\n'))
        ++pos_;
    Token token;
    // A default Token has kind End.
    if (pos_ >= size) return token;
    const char c = data[pos_];
    if (c == '{' || c == '}') {
        ++pos_;
        token.kind = c == '{' ? Kind::GroupStart : Kind::GroupEnd;
        return token;
    }
    if (c == '\\') return controlToken();
    const int start = pos_;
    while (pos_ < size && data[pos_] != '\\' && data[pos_] != '{' && data[pos_] != '}' && data[pos_] != '\r' &&
           data[pos_] != '\n')
        ++pos_;
    token.kind = Kind::Text;
    token.text = rtf_.mid(start, pos_ - start);
    return token;
}

RtfTokenizer::Token RtfTokenizer::controlToken() {
    const int size = int(rtf_.size());
    const char* data = rtf_.constData();
    Token token;
    ++pos_;           // the backslash
    if (pos_ >= size) // a lone backslash at the end means nothing
        return token;
    const char c = data[pos_];
    if (!isLetter(c)) {
        ++pos_;
        if (c == '\'') {
            // \'hh: a byte in the document's code page; an incomplete one is dropped with its one hex digit.
            const int hi = pos_ < size ? hexValue(data[pos_]) : -1;
            // The low digit is read only after a valid high one. For example, "\'4" at the end of
            // the input gives hi 4 and lo -1: the position skips the one digit and a Symbol '\''
            // is returned.
            const int lo = hi >= 0 && pos_ + 1 < size ? hexValue(data[pos_ + 1]) : -1;
            if (lo < 0) {
                pos_ += hi >= 0 ? 1 : 0;
                token.kind = Kind::Symbol;
                token.symbol = c;
                return token;
            }
            pos_ += 2;
            token.kind = Kind::HexByte;
            token.byte = static_cast<unsigned char>(hi * 16 + lo);
            return token;
        }
        token.kind = Kind::Symbol;
        token.symbol = c;
        return token;
    }
    const int start = pos_;
    while (pos_ < size && isLetter(data[pos_]))
        ++pos_;
    token.kind = Kind::Word;
    token.word = rtf_.mid(start, pos_ - start);
    bool negative = false;
    // A minus counts only when a digit follows it. "\li-x" gives the word li with no parameter,
    // and "-x" is left as text.
    if (pos_ + 1 < size && data[pos_] == '-' && isDigit(data[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    if (pos_ < size && isDigit(data[pos_])) {
        long long value = 0;
        while (pos_ < size && isDigit(data[pos_])) {
            // Digits stop adding once the value passes INT_MAX, so the long long cannot overflow.
            // "\fs99999999999" yields INT_MAX, and with a minus it yields -INT_MAX.
            if (value <= INT_MAX) value = value * 10 + (data[pos_] - '0');
            ++pos_;
        }
        if (value > INT_MAX) value = INT_MAX;
        token.hasParam = true;
        token.param = int(negative ? -value : value);
    }
    // A single space ends the word and is consumed; any further spaces stay as text.
    if (pos_ < size && data[pos_] == ' ') ++pos_;
    if (token.word == "bin" && token.hasParam && token.param > 0) {
        // Binary data follows: it is taken as a whole, whatever bytes it holds.
        const int length = token.param < size - pos_ ? token.param : size - pos_;
        token.kind = Kind::Binary;
        token.text = rtf_.mid(pos_, length);
        pos_ += length;
    }
    return token;
}
