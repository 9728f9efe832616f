#pragma once

#include "usererror.h"

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// An embedded resource that is missing.
class ResourceError : public UserError {
public:
    using UserError::UserError;
};

// The items each followed by ", ", with the last comma removed ("a, b "); empty for an empty list.
QString JoinStrings(const QStringList& items);

// The number in general format with at most 15 significant digits, always with "." as the decimal separator.
QString FloatToText(double value);

// Index of the first element equal to the text (case-sensitive), or -1.
int IndexStr(const QString& text, const QStringList& values);

// Index of the first element equal to the text with ASCII letters compared without case, or -1.
int IndexText(const QString& text, const QStringList& values);

// True when IndexText finds the text.
bool MatchText(const QString& text, const QStringList& values);

// The text without the characters 0x00 to 0x20 at both ends (other white space stays).
QString TrimControls(const QString& text);

// Removes every occurrence of the character from the text; true when the text changed.
bool RemoveChar(QString& text, QChar c);

// Position (from 1) of the last occurrence of the character in the text, 0 when it does not occur.
int LastCharPos(const QString& text, QChar c);

// The file name with the extension (".bib") appended when its name has none; a dot in a folder name is none.
QString WithDefaultExtension(const QString& fileName, const QString& extension);
// The file name without its last extension (the part from the last "." of its name), followed by the extension.
QString WithExtension(const QString& fileName, const QString& extension);

// Writes the embedded resource ":/resources/<name>" to the file, replacing it; an empty resource writes nothing.
// Throws ResourceError when the resource does not exist, IoError when the file cannot be written.
void ExtractResourceToFile(const QString& resourceName, const QString& fileName);

// For each brace of the text the position of its partner, or -1 for a brace without one (and for every other
// character). Braces pair as BibTeX pairs them: a backslash before one changes nothing.
std::vector<qsizetype> BracePartners(QStringView text);
// The same for UTF-8, by byte.
std::vector<qsizetype> BracePartners(QByteArrayView text);
