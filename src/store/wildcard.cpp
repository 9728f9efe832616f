#include "wildcard.h"

namespace {

inline char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

template <bool AsciiCaseless> bool matches(QByteArrayView text, QByteArrayView pattern) {
    // Greedy matching that remembers the last star: on a mismatch that star takes one byte more. Earlier stars
    // never need to take back bytes, since the last one can absorb whatever they would give up.
    const qsizetype n = text.size(), m = pattern.size();
    qsizetype t = 0, p = 0;
    qsizetype star = -1, starText = 0;
    while (t < n) {
        const char c = AsciiCaseless ? lowerAscii(text[t]) : text[t];
        if (p < m && pattern[p] == '*') {
            star = p++;
            starText = t;
        } else if (p < m && (pattern[p] == '?' || pattern[p] == c)) {
            ++p;
            ++t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < m && pattern[p] == '*')
        ++p;
    return p == m;
}

} // namespace

bool MatchesWildcard(QByteArrayView text, QByteArrayView pattern) {
    return matches<false>(text, pattern);
}

bool MatchesWildcardAsciiCaseless(QByteArrayView text, QByteArrayView lowerPattern) {
    return matches<true>(text, lowerPattern);
}
