#pragma once

#include <QHash>
#include <QString>

class RecordTable;

// A record's text as prose, for where it leaves the program to be read rather than to be read back (the HTML
// bibliography, the example citation, the Word source list): a value that is the name of a @string definition
// becomes that definition's text, and LaTeX markup becomes the characters it stands for. The records themselves,
// the BibTeX and CSV exports and the editors keep the text as it is stored.
class ProseText {
public:
    // Without @string definitions: only the markup is turned into characters.
    ProseText() = default;
    // With the @string definitions: name (in any case) -> text, as the @string list holds them.
    explicit ProseText(const QHash<QString, QString>& definitions);

    // The text of a field of the table as prose. Fields that hold no prose keep their text: the key, the type, the
    // cross-reference, the URL, ISBN, ISSN and EAN, numbers and dates, and an abstract in RTF.
    QString field(const RecordTable& table, int field, const QString& text) const;
    // The text as prose: the text of the @string definition that the whole value (blanks aside) names, compared
    // without regard to case, or else the value; then its markup turned into characters (fromLatex).
    QString text(const QString& value) const;

    // LaTeX markup turned into characters, in one pass: grouping braces dropped; accents (\'e, \v{c}, \c c, \'{\i})
    // put on their letters; special letters (\ss, \o, \l, \ae), logos (\TeX, \LaTeX, \BibTeX), punctuation (\ldots,
    // \emdash, \&, \%) and the ligatures --, ---, ``, '' and ~ turned into their characters; \url and \verb copied as
    // they stand; \noopsort and \label dropped with their argument; in $...$ the Greek letters and common symbols
    // turned into characters and ^ and _ dropped; every other command dropped and its argument kept. Blanks that
    // follow a command name are dropped as TeX drops them, runs of blanks become one and the ends are trimmed. A "$"
    // counts as math only in a pair whose text holds a command, ^ or _, or no blank (US$ 5 and US$ 10 stays).
    static QString fromLatex(const QString& latex);

private:
    QHash<QString, QString> definitions_; // lower-cased name -> text
};
