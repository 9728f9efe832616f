#pragma once

#include "templatecode.h"

#include <QString>

// One item of a template: a name, "=" and a code. The name of a field item is the name of a field of the record
// table; the name of a literal item is the literal text itself, blanks included. A line is split at its last "=",
// since no code holds one: so a literal text may contain "=" («a=b=0009» is the literal «a=b»).
class TemplateItem {
public:
    TemplateItem() = default;
    TemplateItem(const QString& name, const TemplateCode& code) : name_(name), code_(code) {}

    // Reads an item line: the name before the last "=", the code after it; a line without "=" has an empty name
    // and is all code.
    static TemplateItem parse(const QString& line);
    // A new field item: the field's name with the code "00000".
    static TemplateItem field(const QString& fieldName) { return {fieldName, TemplateCode::newField()}; }
    // A new literal item: the text with the code "0009".
    static TemplateItem literal(const QString& text) { return {text, TemplateCode::newLiteral()}; }

    // The item line: name, "=", code.
    QString line() const { return name_ + QLatin1Char('=') + code_.text(); }

    const QString& name() const { return name_; }
    const TemplateCode& code() const { return code_; }
    // True for a literal item.
    bool isLiteral() const { return code_.isLiteral(); }

private:
    QString name_;
    TemplateCode code_;
};
