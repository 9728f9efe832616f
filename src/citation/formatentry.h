#pragma once

#include "entrypiece.h"
#include "prosetext.h"
#include "recordtable.h"
#include "templatelist.h"

#include <QList>

// Formats the current record of the table by the template: one piece per item, in item order, each with the
// style of its item's code. A field item gives the field's text; the Autor item with author format "1" or "2"
// gives every person's name followed by ", ". A literal item gives its text only when the next item names a
// field whose text is not empty, or when it holds ")" or "]", so that separators between empty fields vanish and
// closing brackets are never lost. An item naming a field the table lacks gives an empty text. Field texts are read
// as prose (a @string name as its text, LaTeX markup as characters). Changes nothing.
QList<EntryPiece> FormatEntry(const RecordTable& table, const TemplateList& entryTemplate,
                              const ProseText& prose = ProseText());
// The same for the stored record of the bookmark, read without moving the cursor; a bookmark that names no
// record reads as an empty record.
QList<EntryPiece> FormatEntry(const RecordTable& table, RecordTable::Bookmark record, const TemplateList& entryTemplate,
                              const ProseText& prose = ProseText());
