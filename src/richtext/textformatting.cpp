/*
 * Applies the tool bar's formatting commands to a selection by merging formats through a copy of
 * the caller's cursor. Style toggles choose their direction from the format of the first selected
 * character. List toggles choose theirs from the list of the paragraph at the selection's start.
 */
#include "textformatting.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

bool TextFormatting::toggleStyle(const QTextCursor& selection, Style style) {
    if (!selection.hasSelection()) return false;
    // The format of the selection's first character (a cursor reports the character before its position).
    QTextCursor first(selection.document());
    // For a selection from 5 to 9, a cursor at 6 reports the format of the character at 5, which
    // is the first one selected.
    first.setPosition(selection.selectionStart() + 1);
    const QTextCharFormat current = first.charFormat();
    QTextCharFormat change;
    switch (style) {
    case Style::Bold:
        // Any weight at or above Bold counts as bold, so a heavier weight such as Black also
        // switches to Normal.
        change.setFontWeight(current.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
        break;
    case Style::Italic:
        change.setFontItalic(!current.fontItalic());
        break;
    case Style::Underline:
        change.setFontUnderline(!current.fontUnderline());
        break;
    }
    change.setForeground(Qt::black);
    QTextCursor target(selection);
    target.mergeCharFormat(change);
    return true;
}

void TextFormatting::setAlignment(const QTextCursor& selection, Qt::Alignment alignment) {
    QTextBlockFormat f;
    f.setAlignment(alignment);
    QTextCursor target(selection);
    target.mergeBlockFormat(f);
}

void TextFormatting::toggleList(const QTextCursor& selection, List kind) {
    QTextDocument* document = selection.document();
    const QTextListFormat::Style wanted =
        kind == List::Numbers ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
    const QTextList* list = document->findBlock(selection.selectionStart()).textList();
    // The command switches off only when the start paragraph's list already has the wanted style.
    // A list of the other style takes the else branch, where createList puts the paragraphs into a
    // new list of the wanted style.
    const bool off = list && list->format().style() == wanted;
    QTextCursor target(selection);
    // One edit block makes the whole toggle a single undo step.
    target.beginEditBlock();
    if (off) {
        QTextBlock block = document->findBlock(selection.selectionStart());
        const QTextBlock last = document->findBlock(selection.selectionEnd());
        // The walk covers the paragraphs from the one holding selectionStart through the one
        // holding selectionEnd, both included. Each paragraph's indent is set to 0, so it does not
        // stay shifted after leaving its list.
        while (block.isValid()) {
            if (QTextList* l = block.textList()) l->remove(block);
            QTextCursor bc(block);
            QTextBlockFormat bf = bc.blockFormat();
            bf.setIndent(0);
            bc.setBlockFormat(bf);
            if (block == last) break;
            block = block.next();
        }
    } else {
        QTextListFormat f;
        f.setStyle(wanted);
        f.setIndent(1);
        if (kind == List::Numbers) f.setNumberSuffix(QStringLiteral(".")); // a new list counts from 1
        target.createList(f);
    }
    target.endEditBlock();
}
