#pragma once

#include <QString>
#include <QStringList>

// Splits an author or editor text into persons, in text order: the last names alone, or each last name followed by
// ", " and the first names. Words are separated by blanks, persons by "and" or "und"; the last word of a person is
// the last name, the particles "de", "la", "von", "van" and "of" go before it, all other words are first names.
QStringList SplitAuthorNames(const QString& text, bool withFirstNames);
