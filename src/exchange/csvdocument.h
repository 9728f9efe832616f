#pragma once

#include "textencoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// Reads CSV text (UTF-8) one row at a time, in time linear in its length. The quote character is the quotation
// mark; blanks and tabs around a cell are ignored; rows may have any length; a quoted cell may span lines and holds
// its line breaks as LF. The last line end starts no row, and neither does a line with no characters at all.
class CsvReader {
public:
    // A reader of the text, which must outlive it, with the separator (an ASCII character).
    CsvReader(QByteArrayView utf8, char separator) : text_(utf8), separator_(separator) {}
    // Reads the next row into cells and returns true, or returns false at the end. The cells are views into the
    // text, or into the reader for a cell that had to be unquoted: valid until the next call.
    bool next(QList<QByteArrayView>& cells);
    // The number of bytes read so far.
    qsizetype position() const { return pos_; }
    // True once a quoted cell was read whose quotation mark is never closed: it ran to the end of the text.
    bool unclosedQuote() const { return unclosed_; }

private:
    QByteArrayView text_;
    char separator_;
    qsizetype pos_ = 0;
    bool unclosed_ = false;
    QList<QByteArray> unquoted_;
};

// Reads the rows of a CSV file of plain UTF-8 (a Utf8FileLines that opened) in chunks, so that its whole text is never
// held: the rows are those CsvReader reads from the whole text. A row that goes on past a chunk is read again with the
// next chunk after it, and a row longer than a chunk makes the next read as long as the row, so each byte is read a
// bounded number of times.
class CsvFileReader {
public:
    // Reads the first chunk, and more while the first row goes on, and takes the separator from that row.
    explicit CsvFileReader(Utf8FileLines& file, qsizetype chunkSize = 8 << 20);
    // The separator, as CsvDocument::detectSeparator finds it in the whole text.
    char separator() const { return separator_; }
    // As CsvReader::next.
    bool next(QList<QByteArrayView>& cells);
    // The number of bytes of the text read by the rows handed out so far.
    qint64 position() const { return dropped_ + reader_.position(); }
    // As CsvReader::unclosedQuote.
    bool unclosedQuote() const { return reader_.unclosedQuote(); }

private:
    // Drops the text before from and appends the next chunk.
    void readMore(qsizetype from);
    Utf8FileLines& file_;
    qsizetype chunkSize_;
    QByteArray buf_;
    qint64 dropped_ = 0; // bytes of the text dropped from the front of buf_
    bool atEnd_ = false;
    char separator_ = ',';
    CsvReader reader_;
};

// A CSV text as cells by column and row. Writing encloses a cell in quotation marks when it holds the separator, a
// quotation mark, CR or LF, or begins or ends with a blank or a tab; a quotation mark inside is doubled, a line
// break inside (CR LF, CR or LF) becomes LF, and every row, the last one too, ends with LF. Reading is CsvReader's.
class CsvDocument {
public:
    // The separator the program writes.
    static constexpr char Separator = ';';

    // Number of rows.
    int rowCount() const { return int(rows_.size()); }
    // The text of a cell; empty for a cell beyond its row's end or a row that does not exist.
    QString cell(int col, int row) const;
    // The cells of a row (empty for a row that does not exist).
    QStringList row(int row) const;
    // Adds a row after the last one.
    void appendRow(const QStringList& cells);
    // Reserves room for that many rows.
    void reserve(int rows) { rows_.reserve(size_t(rows)); }

    // Reads UTF-8 text with the separator; replaces every row.
    void parse(QByteArrayView utf8, char separator);
    // The document as UTF-8 text with the separator.
    QByteArray toUtf8(char separator = Separator) const;
    // Writes the document as the whole new content of the file; throws IoError and keeps the old file on failure.
    void save(const QString& fileName, char separator = Separator) const;

    // Appends one cell as it is written: enclosed and doubled when needed, line breaks as LF.
    static void appendCell(QString& out, QStringView cell, QChar separator);
    // Appends one row as it is written: its cells between separators, then LF.
    static void appendRow(QString& out, const QStringList& cells, QChar separator);
    // The separator of a text: of ";", "," and "|", the one that occurs most often outside quotation marks in its
    // first row; on a tie "," goes before "|" and ";", and "|" before ";"; "," when the row holds none of them.
    // rowEnds, when given, tells whether the first row ended inside the text (for a text read in parts).
    static char detectSeparator(QByteArrayView utf8, bool* rowEnds = nullptr);

private:
    std::vector<QStringList> rows_;
};
