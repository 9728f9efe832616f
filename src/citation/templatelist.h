#pragma once

#include "templateitem.h"

#include <QStringList>

// A template: an ordered list of item lines, kept as the texts they were read as, so that a line reads back the
// same whatever it holds. The citation template and the bibliography template are two of these; the template
// editor changes them only through the operations below.
class TemplateList {
public:
    TemplateList() = default;
    explicit TemplateList(const QStringList& lines) : lines_(lines) {}

    // The item lines in order.
    const QStringList& lines() const { return lines_; }
    // Replaces every item by the lines.
    void setLines(const QStringList& lines) { lines_ = lines; }
    int count() const { return int(lines_.size()); }
    bool isEmpty() const { return lines_.isEmpty(); }
    // The item at index (from 0).
    TemplateItem item(int index) const { return TemplateItem::parse(lines_.at(index)); }
    // The items in order.
    QList<TemplateItem> items() const;
    void clear() { lines_.clear(); }

    // Appends an item at the end.
    void append(const TemplateItem& item) { lines_.append(item.line()); }
    // Appends a literal item at the end; a literal item that ends the template is replaced by it.
    void appendLiteral(const QString& text);
    // Removes the item at index.
    void removeAt(int index) { lines_.removeAt(index); }
    // Swaps the item at index with the one before it; false when there is none.
    bool moveUp(int index);
    // Swaps the item at index with the one after it; false when there is none.
    bool moveDown(int index);
    // Sets one position of the item's code to c, keeping the others; the item is written anew as name=code.
    void setCodePosition(int index, int position, QChar c);

    // Joins adjacent literal items of the same bold, underline and italic style, as a save does: going up the list,
    // a literal that follows a literal is joined to it (the two texts, with the second's code), and the walk
    // goes on after the joined item, so three adjacent literals become two and a second call joins those.
    void mergeAdjacentLiterals();

    bool operator==(const TemplateList& other) const { return lines_ == other.lines_; }

private:
    QStringList lines_;
};
