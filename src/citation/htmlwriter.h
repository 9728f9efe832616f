#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// The name of an HTML colour by its index 0 to 15 (black, silver, gray, white, maroon, red, purple, fuchsia, green,
// lime, olive, yellow, navy, blue, teal, aqua); any other index gives defaultName.
QString HtmlColorName(int index, const QString& defaultName);
// "left", "center" or "right" for the alignments 0, 1 and 2; any other value gives defaultName.
QString HtmlAlignName(int alignment, const QString& defaultName);
// The text for an HTML page without a character set, in ASCII: markup and the Latin-1 letters and signs as entity
// names, every other character beyond ASCII as a decimal reference (EscapeMarkup's mode Html).
QString HtmlEscape(const QString& text);

// Writes one plain HTML document into a device, line by line: upper-case tags, unquoted attribute values,
// paragraphs with an alignment and style tags around escaped text. Lines end with LF and the output is ASCII, so
// it reads the same whatever character set a browser assumes. A failed write throws IoError and the document is
// left unfinished; the caller keeps or drops the device's content.
class HtmlWriter {
public:
    // Style flags of HtmlStyledText and HtmlStyledLine, to be added up.
    enum Style { Italic = 1, Bold = 2, Underline = 4 };
    // Paragraph alignments.
    enum Alignment { Left = 0, Center = 1, Right = 2 };

    // A writer into an open device, which it neither opens nor closes.
    explicit HtmlWriter(QIODevice& out);

    // Writes the head with the title (not escaped beyond ASCII: «A & B» stays) and the body tag with the
    // colours; the current alignment becomes left.
    void HtmlBeginDocument(const QString& title, int background, int textColour);
    // Writes a paragraph tag with the alignment and makes it current.
    void HtmlBeginParagraph(int alignment);
    // Writes a heading of the level ("2") over two lines.
    void HtmlHeading(const QString& level, const QString& text);
    // Writes count non-breaking spaces inline.
    void HtmlSpaces(int count);
    // Writes the escaped text inside the tags of the style flags, inline; an empty text still gets its tags.
    void HtmlStyledText(int flags, const QString& text);
    // Starts a paragraph of the alignment when it differs from the current one, writes the styled text and ends
    // the line with "<BR>".
    void HtmlStyledLine(int alignment, int flags, const QString& text);
    // Writes the line "<BR>".
    void HtmlLineBreak();
    // Closes the paragraph and the document.
    void HtmlEndDocument();

private:
    void write(const QString& text);
    void writeLine(const QString& text);

    QIODevice& out_;
    int alignment_ = Left;
};
