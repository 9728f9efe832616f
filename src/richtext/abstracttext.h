#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// The abstract between the record's field, which holds RTF or plain text, and the text document the editor shows.
class AbstractText {
public:
    // Replaces the document's content by a stored value: read as RTF when "\rtf1" stands in it, else as plain text
    // in the document's default format (no format of the content before stays). The undo history is cleared.
    static void load(const QString& value, QTextDocument* document);

    // What to store for a document in a field of limit bytes.
    struct Stored {
        QByteArray value;               // UTF-8, at most limit bytes
        bool formattingDropped = false; // the RTF did not fit: the value is the plain text
    };
    // The document's RTF when it fits the field; else its plain text, cut at the last whole character that fits,
    // since cut RTF could not be read again.
    static Stored store(const QTextDocument* document, int limit);
};
