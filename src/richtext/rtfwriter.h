#pragma once

#include <QByteArray>

class QTextDocument;

// Writes a text document as RTF that RtfReader reads back alike: text, character formats, alignment and lists.
class RtfWriter {
public:
    // The document as compact 7-bit RTF starting with "{\rtf1": code page 1252 characters as \'hh, all others as
    // \uN?, and runs of equal format written once.
    static QByteArray write(const QTextDocument* document);
};
