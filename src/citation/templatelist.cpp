/*
 * Edits a template's item lines in place, parsing an item from its line whenever one is needed and
 * writing changed items back as name=code.
 */
#include "templatelist.h"

QList<TemplateItem> TemplateList::items() const {
    QList<TemplateItem> result;
    result.reserve(lines_.size());
    for (const QString& line : lines_)
        result.append(TemplateItem::parse(line));
    return result;
}

void TemplateList::appendLiteral(const QString& text) {
    // Only the last item is looked at: a literal there is dropped before the new one goes in, so
    // «, » followed by «; » leaves just «; ».
    if (!lines_.isEmpty() && item(count() - 1).isLiteral()) lines_.removeLast();
    append(TemplateItem::literal(text));
}

bool TemplateList::moveUp(int index) {
    // Index 0 has no item before it, and an index at or past the end is refused as well.
    if (index < 1 || index >= count()) return false;
    lines_.swapItemsAt(index - 1, index);
    return true;
}

bool TemplateList::moveDown(int index) {
    if (index < 0 || index + 1 >= count()) return false;
    lines_.swapItemsAt(index, index + 1);
    return true;
}

void TemplateList::setCodePosition(int index, int position, QChar c) {
    const TemplateItem old = item(index);
    // The name is kept as parsed, so a literal text that holds "=" comes back unchanged in the
    // rewritten line.
    lines_[index] = TemplateItem(old.name(), old.code().with(position, c)).line();
}

void TemplateList::mergeAdjacentLiterals() {
    // Joining only literals of one style keeps a plain " (" from taking the bold of a text after it.
    for (int i = 1; i < count(); ++i) {
        const TemplateItem before = item(i - 1);
        const TemplateItem current = item(i);
        if (!before.isLiteral() || !current.isLiteral() || !before.code().sameStyle(current.code())) continue;
        // Example: « (» followed by «)», both with the code 00090, become the single line «
        // ()=00090».
        lines_[i] = TemplateItem(before.name() + current.name(), current.code()).line();
        lines_.removeAt(i - 1);
    }
}
