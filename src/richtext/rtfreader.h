#pragma once

#include <QByteArray>

class QTextDocument;

// Reads RTF into a text document. Kept: the text, bold, italic, underline, strike-out, super- and subscript, font
// family and size, text colour, paragraph alignment, and bulleted and numbered lists (written with \pn or with a
// list table and \ls). Everything else is read as plain text or left out.
class RtfReader {
public:
    // Replaces the document's content by the RTF's and clears its undo history. True when the RTF was a whole
    // document; false when it was none or was malformed or cut off: the document then holds what could be read.
    static bool read(const QByteArray& rtf, QTextDocument* document);
};
