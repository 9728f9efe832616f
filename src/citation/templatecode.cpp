/*
 * Reads a template item's code character by character at positions counted from 1, and derives
 * from it the styles, the kind and the author format.
 */
#include "templatecode.h"

QChar TemplateCode::at(int position) const {
    // Positions below 1 read as '0' too, just like positions past the end.
    return position >= 1 && position <= text_.size() ? text_.at(position - 1) : QLatin1Char('0');
}

AuthorFormat TemplateCode::authorFormat() const {
    switch (at(Author).unicode()) {
    case '1':
        return AuthorFormat::LastNames;
    case '2':
        return AuthorFormat::LastFirst;
    default:
        return AuthorFormat::AsStored;
    }
}

bool TemplateCode::sameStyle(const TemplateCode& other) const {
    // Raw characters are compared, so '2' and '0' at Bold count as different styles although
    // neither is on.
    return at(Bold) == other.at(Bold) && at(Underline) == other.at(Underline) && at(Italic) == other.at(Italic);
}

TemplateCode TemplateCode::with(int position, QChar c) const {
    if (position < 1) return *this;
    QString text = text_;
    // Example: «01» with position 4 set to '9' is first padded to «0100» and then becomes «0109».
    if (text.size() < position) text.append(QString(position - text.size(), QLatin1Char('0')));
    text[position - 1] = c;
    return TemplateCode(text);
}
