/*
 * Moves an abstract between its stored field value and a QTextDocument: load() chooses RTF or
 * plain text by what the value holds, and store() writes RTF but falls back to plain text cut to
 * the byte limit when the RTF does not fit.
 */
#include "abstracttext.h"

#include "rtfplaintext.h"
#include "rtfreader.h"
#include "rtfwriter.h"
#include "utf8text.h"

#include <QTextDocument>

void AbstractText::load(const QString& value, QTextDocument* document) {
    if (value.isEmpty() || !RtfPlainText::IsRtf(value))
        document->setPlainText(value);
    else
        RtfReader::read(value.toUtf8(), document);
    document->clearUndoRedoStacks();
}

AbstractText::Stored AbstractText::store(const QTextDocument* document, int limit) {
    Stored stored;
    stored.value = RtfWriter::write(document);
    if (stored.value.size() <= limit) return stored;
    stored.formattingDropped = true;
    stored.value = Utf8Text::cut(document->toPlainText().toUtf8(), limit);
    return stored;
}
