#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Case changes on UTF-8 bytes, for the filters and the search that compare bytes: every character takes its
// lower- or upper-case form (umlauts and other letters beyond A to Z included); bytes that are no whole UTF-8
// character stay as they are, so a value cut inside a character keeps its bytes.
class Utf8Case {
public:
    // The text with every character in lower case: the text itself when that changes nothing, else written to
    // buffer (the view is valid while text and buffer are).
    static QByteArrayView lower(QByteArrayView text, QByteArray& buffer);
    // The text with every character in upper case, in the same way.
    static QByteArrayView upper(QByteArrayView text, QByteArray& buffer);
    // The same, as a new byte array.
    static QByteArray lower(QByteArrayView text);
    static QByteArray upper(QByteArrayView text);

    // True when every byte is ASCII.
    static bool isAscii(QByteArrayView text);
    // True when a character beyond ASCII in the text becomes ASCII in lower case: only the Kelvin sign does (k).
    static bool lowersIntoAscii(QByteArrayView text);
    // The text with only a to z upper-cased.
    static QByteArray foldAscii(QByteArrayView text);
    // True when the needle occurs in the text with a to z upper-cased; the needle's own a to z must be upper-cased
    // already (foldAscii). For ASCII texts this is a comparison that ignores case.
    static bool containsFoldedAscii(QByteArrayView text, QByteArrayView foldedNeedle);
};
