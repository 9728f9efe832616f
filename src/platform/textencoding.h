#pragma once

#include "usererror.h"

#include <QByteArray>
#include <QFile>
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

// Decodes a line of UTF-8 into the room the text already has, as QString::fromUtf8 decodes it; for readers that
// hand out many lines one after another.
void DecodeUtf8Line(QByteArrayView utf8, QString& line);

// Reads a text file line by line without holding its whole text, for the common case of UTF-8 (with or without its
// byte-order mark) with LF line ends and no NUL byte. open() reads the file once to make sure of that and to count
// its lines, and returns false for any other file, which ConvertFileToUTF8 reads instead. The lines are those the
// converted whole text gives. Throws TextFileError when the file cannot be opened or read.
class Utf8FileLines {
public:
    explicit Utf8FileLines(const QString& fileName, qsizetype chunkSize = 8 << 20);
    bool open();
    // The number of lines.
    int count() const { return lines_; }
    // Sets the next line and returns true, or returns false at the end.
    bool next(QString& line);
    // The same with the line's UTF-8 bytes, valid until the next call.
    bool next(QByteArrayView& line);
    // True when the text was found to be valid UTF-8; a file with the byte-order mark is taken as it is, unchecked.
    bool validUtf8() const { return valid_; }
    // Reads up to size bytes of the text into the buffer, the byte-order mark left out, and returns how many (0 at the
    // end): for readers that take the text in chunks of their own instead of line by line.
    qint64 read(char* into, qint64 size) { return readChunk(into, size); }

private:
    qint64 readChunk(char* into, qint64 size);
    QString fileName_;
    QFile file_;
    qsizetype chunkSize_;
    int lines_ = 0;
    QByteArray buf_; // read, not yet handed out from pos_ on
    qsizetype pos_ = 0;
    bool atEnd_ = false;
    bool valid_ = false;
};

// Converts bytes of the encoding that iconv knows by the name from to UTF-8; none when iconv does not know it. Strict
// (none for an invalid or cut-off byte sequence) unless replaceInvalid, which puts U+FFFD for each such byte.
std::optional<QByteArray> IconvToUtf8(const QByteArray& in, const char* from, bool replaceInvalid);
