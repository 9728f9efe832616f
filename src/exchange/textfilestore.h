#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Reading and replacing the small text files of the exchange: UTF-8 without byte-order mark, lines ended by LF.
class TextFileStore {
public:
    // The lines of the file (a last line end adds no empty line; CR LF and CR count as line ends); empty when the
    // file does not exist. Throws ExchangeError when it exists but cannot be read.
    static QStringList readLines(const QString& fileName);
    // Replaces the file by the lines, each ended by LF, through a temporary file renamed over the old one; throws
    // ExchangeError with the system's reason and leaves the old file when that fails.
    static void writeLines(const QString& fileName, const QStringList& lines);
    // The lines as the file's bytes: UTF-8, each ended by LF.
    static QByteArray joinLines(const QStringList& lines);
    // Replaces the file by the bytes in the same safe way.
    static void writeBytes(const QString& fileName, const QByteArray& bytes);
    // Splits UTF-8 text at LF, CR LF and CR; a last line end adds no empty line.
    static QStringList splitLines(const QByteArray& utf8);
};

// Walks UTF-8 text line by line with the line ends of TextFileStore::splitLines, decoding one line at a time, so
// that a large file is never held as a list of lines. The text must outlive the walker.
class TextLines {
public:
    explicit TextLines(QByteArrayView utf8) : text_(utf8) {}
    // The number of lines of the whole text.
    int count() const;
    // Sets the next line and returns true, or returns false at the end.
    bool next(QString& line);
    // The same with the line's UTF-8 bytes, a part of the text.
    bool next(QByteArrayView& line);

private:
    bool nextRange(qsizetype& pos, qsizetype& from, qsizetype& length) const;
    QByteArrayView text_;
    qsizetype pos_ = 0;
};
