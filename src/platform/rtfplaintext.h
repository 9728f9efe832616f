#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The plain text of a rich-text value, for code that has no text document: the search and the BibTeX export.
// Paragraphs and line breaks become line feeds and a non-breaking space a space; list numbers and everything that
// is no text (font and colour tables, pictures, fields' codes, ...) are left out. The text is the one that
// RtfReader puts into a document, so positions in it are positions in the editor.
class RtfPlainText {
public:
    // True when the value counts as RTF: "\rtf1" stands anywhere in it (case-sensitive).
    static bool IsRtf(const QString& value);
    // The same for a value's UTF-8 bytes.
    static bool IsRtf(QByteArrayView value);
    // The plain text of RTF; malformed or cut-off RTF gives the text up to where it could be read.
    static QString fromRtf(const QByteArray& rtf);
    // The plain text of a value as stored: the text of RTF, or a plain-text value unchanged.
    static QString ofValue(const QString& value);
};
