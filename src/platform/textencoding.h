#pragma once

#include "usererror.h"

#include <QByteArray>
#include <QString>
#include <optional>

// A text file that cannot be opened or read.
class TextFileError : public UserError {
public:
    using UserError::UserError;
};

// True exactly when the file begins with the UTF-8 byte-order mark; throws TextFileError when it cannot be read.
bool IsUTF8File(const QString& fileName);

// The file's text as UTF-8 bytes: the encoding is guessed (a byte-order mark, a first line "{%encoding NAME}", valid
// UTF-8, else the environment's 8-bit encoding or Windows-1252), the text converted, every line ended by LF and a
// UTF-8 byte-order mark dropped; throws TextFileError when the file cannot be read.
QByteArray ConvertFileToUTF8(const QString& fileName);
// The same conversion for bytes already read.
QByteArray ConvertToUTF8(const QByteArray& bytes);

// Converts bytes of the encoding that iconv knows by the name from to UTF-8; none when iconv does not know it. Strict
// (none for an invalid or cut-off byte sequence) unless replaceInvalid, which puts U+FFFD for each such byte.
std::optional<QByteArray> IconvToUtf8(const QByteArray& in, const char* from, bool replaceInvalid);
