#pragma once

#include <QByteArrayView>

// The search's wildcard test on bytes: "*" stands for any run of bytes (none included, also at the end of the
// text), "?" for exactly one byte (a character of two UTF-8 bytes needs "??"), every other byte for itself; the
// comparison is exact (callers lower-case both sides). Runs in time proportional to text times pattern at worst,
// without recursion, whatever stars the pattern holds.
bool MatchesWildcard(QByteArrayView text, QByteArrayView pattern);

// The same with A to Z in the text taken as a to z: for an ASCII text, the test of its lower-cased copy against a
// lower-cased pattern, without the copy.
bool MatchesWildcardAsciiCaseless(QByteArrayView text, QByteArrayView lowerPattern);
