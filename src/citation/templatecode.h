#pragma once

#include <QString>

// How an Autor item writes the names of its persons.
enum class AuthorFormat {
    AsStored,  // the field's text unchanged
    LastNames, // "Müller, Schmidt, "
    LastFirst  // "Müller, Hans, Schmidt, Peter, "
};

// The code of a template item: characters read by position, counted from 1. Position 1 bold, 2 underline, 3 italic
// ("1" on, anything else off), 4 the kind ("9" a literal text, anything else a field), 5 the author format of an
// Autor item ("1" last names, "2" last name and first names, anything else the text as stored). A position beyond
// the end of the code reads as "0", so short codes written by hand read as plain field items.
class TemplateCode {
public:
    static constexpr int Bold = 1;
    static constexpr int Underline = 2;
    static constexpr int Italic = 3;
    static constexpr int Kind = 4;
    static constexpr int Author = 5;

    // An empty code (a plain field item).
    TemplateCode() = default;
    // The code as it stands in an item line.
    explicit TemplateCode(const QString& text) : text_(text) {}

    // The code of a field item just added: "00000".
    static TemplateCode newField() { return TemplateCode(QStringLiteral("00000")); }
    // The code of a literal item just added: "0009".
    static TemplateCode newLiteral() { return TemplateCode(QStringLiteral("0009")); }

    // The character at a position from 1; '0' beyond the end.
    QChar at(int position) const;
    // True when the character at the position is "1".
    bool isOn(int position) const { return at(position) == QLatin1Char('1'); }
    bool bold() const { return isOn(Bold); }
    bool underline() const { return isOn(Underline); }
    bool italic() const { return isOn(Italic); }
    // True for a literal item ("9" at position 4).
    bool isLiteral() const { return at(Kind) == QLatin1Char('9'); }
    // The author format of position 5.
    AuthorFormat authorFormat() const;
    // True when both codes give the same bold, underline and italic characters.
    bool sameStyle(const TemplateCode& other) const;

    // A copy whose character at the position is c; a shorter code is padded with "0" up to the position first.
    TemplateCode with(int position, QChar c) const;

    // The code's text.
    const QString& text() const { return text_; }
    bool operator==(const TemplateCode& other) const { return text_ == other.text_; }

private:
    QString text_;
};
