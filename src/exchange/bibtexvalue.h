#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <string>
#include <vector>

// What the BibTeX reader and writer share about values: their operands, the braces that only group text, brace
// balance, month macros and the characters a key can carry. Every function runs in one pass over its text. The reader
// works on UTF-8, the writer on UTF-16; where both use a rule, one template serves both.
namespace BibTeXValue {

// One operand of a value: a braced or quoted text, or a bare word (a number or a @string name).
struct Piece {
    QByteArrayView text; // a part of the value split
    bool bare = false;
};

// Splits a value at the "#" that stand outside braces and quotes and takes the delimiters off each operand; the
// pieces (replacing what the list held) are parts of the value.
void split(QByteArrayView raw, std::vector<Piece>& pieces);

// Removes the braces that only group plain text ({The} Title gives The Title) and keeps the groups that LaTeX needs:
// arguments of commands and groups holding a command ({\em x}, \mbox{x}, {\noopsort{a}}); a brace without partner
// keeps the rest of the text as it stands. Returns the text itself when it holds no brace, else the result written
// into buffer (which must not hold the text).
QByteArrayView dropGroupingBraces(QByteArrayView text, std::string& buffer);

// The text without the braces that have no partner, so that BibTeX reads it as one value in braces.
QString balanceBraces(const QString& text);
// The same for UTF-8: the text itself when every brace has its partner, else the result written into buffer.
QByteArrayView balanceBraces(QByteArrayView text, std::string& buffer);

// The length of the longest prefix of at most limit characters (bytes of UTF-8, at the end of a character) that
// cuts no brace group and no command in two: a group that would lose its closing brace is left out whole, and so is a
// command whose name or argument the cut would split (\url{http://... gives nothing rather than \url{http). Braces
// without partner in the whole text count for nothing here; balanceBraces removes them.
qsizetype balancedCut(const QString& text, qsizetype limit);
qsizetype balancedCut(QByteArrayView text, qsizetype limit);

// True when the text is one of BibTeX's twelve month macros (jan ... dec), in any case.
bool isMonthMacro(const QString& text);

// The full English name of a month macro (lower case), or an empty text.
QByteArrayView monthName(QByteArrayView macro);

// The key without the characters that would end it early in a BibTeX file: blanks and control characters, ",",
// the braces and "%".
QString keyText(const QString& key);

// The text without the characters that BibTeX does not take in a name (an entry type, a @string name): blanks and
// control characters and " # % ' ( ) , = { }. A name must not begin with a digit either, which the caller checks.
QString identifier(const QString& text);

// True when the text is wholly one group in braces ({IEEE Press}, not {A} and {B}).
bool isOneGroup(const QString& text);
bool isOneGroup(QByteArrayView text);

} // namespace BibTeXValue
