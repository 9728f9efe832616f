#pragma once

#include <QString>

// What one template item gives for one record: a text (possibly empty) and the item's style.
struct EntryPiece {
    QString text;
    bool bold = false;
    bool underline = false;
    bool italic = false;

    bool operator==(const EntryPiece& other) const {
        return text == other.text && bold == other.bold && underline == other.underline && italic == other.italic;
    }
};
