#pragma once

#include "usererror.h"

#include <QByteArray>
#include <QString>

// A text file that cannot be opened or read.
class TextFileError : public UserError {
public:
    using UserError::UserError;
};

// True exactly when the file begins with the UTF-8 byte-order mark; throws TextFileError when it cannot be read.
bool IsUTF8File(const QString& fileName);

// The file's text as UTF-8 bytes: the encoding is guessed, the text converted, every line ended by LF and a UTF-8
// byte-order mark dropped; throws TextFileError when the file cannot be read.
QByteArray ConvertFileToUTF8(const QString& fileName);
