#pragma once

#include <QString>

// How a text goes into a file of markup, one mode for each kind of text the exports write. Every mode leaves out
// the characters its language cannot hold. No export puts a variable text into an attribute value, so there is no
// mode for one.
enum class MarkupMode {
    // Element content of an XML file in UTF-8: "&" and "<" as entities and ">" only where it would close "]]>";
    // quotes and every other character stay.
    XmlMinimal,
    // Element content of an XML file in UTF-8 with every ">" as "&gt;" too.
    XmlText,
    // Text of an HTML page that declares no character set: "&", "<", ">", the double quote and the Latin-1 letters
    // and signs as their entity names, every other character beyond ASCII as a decimal reference («€» "&#8364;"),
    // one per code point. The result is ASCII.
    Html,
    // Text of the same page that holds no markup character of its own (a title of the catalogue): only the
    // characters beyond ASCII as references, "&" and "<" as they stand. The result is ASCII.
    HtmlAscii,
};

// The text as the mode writes it. XML modes drop the control characters other than TAB, LF and CR, U+FFFE, U+FFFF
// and a surrogate without its pair, which XML 1.0 does not allow. HTML modes drop the control characters other than
// TAB, LF, FF and CR (U+0000 to U+001F, U+007F to U+009F), which a browser shows as nothing, as a box or, for a
// reference to U+0080 to U+009F, as a Windows-1252 sign; a surrogate without its pair becomes "&#65533;".
QString EscapeMarkup(const QString& text, MarkupMode mode);
