#pragma once

#include <Qt>

class QTextCursor;

// The formatting commands of the abstract's tool bar, applied to the selection of a cursor in a text document.
class TextFormatting {
public:
    enum class Style { Bold, Italic, Underline };
    enum class List { Bullets, Numbers };

    // Switches a character style for the selection: off when the selection's first character has it, on otherwise.
    // The other styles stay, and the text becomes black either way. An empty selection changes nothing: false.
    static bool toggleStyle(const QTextCursor& selection, Style style);
    // Gives every paragraph that the selection touches the alignment.
    static void setAlignment(const QTextCursor& selection, Qt::Alignment alignment);
    // Bullets or numbers for the paragraphs the selection touches: they leave their list when the paragraph at the
    // selection's start already has that kind; otherwise they get it (numbers start at 1 with "." after them), so
    // bullets become numbers and the other way round.
    static void toggleList(const QTextCursor& selection, List kind);
};
