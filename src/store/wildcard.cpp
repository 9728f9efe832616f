#include "wildcard.h"

bool MatchesWildcard(QByteArrayView text, QByteArrayView pattern) {
    // Greedy matching that remembers the last star: on a mismatch that star takes one byte more. Earlier stars
    // never need to take back bytes, since the last one can absorb whatever they would give up.
    const qsizetype n = text.size(), m = pattern.size();
    qsizetype t = 0, p = 0;
    qsizetype star = -1, starText = 0;
    while (t < n) {
        if (p < m && pattern[p] == '*') {
            star = p++;
            starText = t;
        } else if (p < m && (pattern[p] == '?' || pattern[p] == text[t])) {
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
