/*
 * Reads and replaces small UTF-8 text files: readLines strips a leading byte-order mark and passes
 * the bytes to splitLines, which walks them with TextLines. Writes go through joinLines and
 * AtomicFile, and an IoError is rethrown as an ExchangeError with the same message, file and
 * reason. TextLines finds each line's byte range with nextRange and decodes one line per call to
 * next.
 */
#include "textfilestore.h"

#include "atomicfile.h"
#include "exchangeerror.h"
#include "resourcestrings.h"
#include "textencoding.h"

#include <QFile>
#include <cstring>

QStringList TextFileStore::readLines(const QString& fileName) {
    QFile file(fileName);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly))
        throw ExchangeError(rs(rs_x_datei_oeffnen_kurz).arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ExchangeError(rs(rs_x_datei_lesen_kurz).arg(fileName, file.errorString()));
    // Only a byte-order mark at the very start is skipped; one further in stays in the text.
    return splitLines(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

void TextFileStore::writeLines(const QString& fileName, const QStringList& lines) {
    writeBytes(fileName, joinLines(lines));
}

QByteArray TextFileStore::joinLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    return bytes;
}

void TextFileStore::writeBytes(const QString& fileName, const QByteArray& bytes) {
    try {
        AtomicFile::write(fileName, bytes);
    } catch (const IoError& e) {
        throw ExchangeError(e.message(), e.fileName(), e.reason());
    }
}

QStringList TextFileStore::splitLines(const QByteArray& utf8) {
    QStringList lines;
    TextLines walker(utf8);
    // Counting first walks the text twice but lets the list reserve its size once.
    lines.reserve(walker.count());
    QString line;
    while (walker.next(line))
        lines.append(line);
    return lines;
}

bool TextLines::nextRange(qsizetype& pos, qsizetype& from, qsizetype& length) const {
    const qsizetype n = text_.size();
    if (pos >= n) return false;
    from = pos;
    // The line ends at the first "\n" or "\r"; "\r\n" counts as one end.
    const char* const begin = text_.data() + pos;
    const auto* nl = static_cast<const char*>(std::memchr(begin, '\n', size_t(n - pos)));
    const qsizetype toNl = nl ? nl - begin : n - pos;
    // The search for "\r" stops at the first "\n": in "a\r\nb" the line ends at the CR with length
    // 1, the LF is skipped and pos moves to 3, the "b".
    const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', size_t(toNl)));
    qsizetype i = pos + (cr ? cr - begin : toNl);
    length = i - from;
    if (cr && i + 1 < n && text_[i + 1] == '\n') ++i;
    // A text ending in a line end leaves pos at n, so the next call returns false: "a\n" gives one
    // line, not two.
    pos = i + 1;
    return true;
}

int TextLines::count() const {
    int lines = 0;
    qsizetype pos = 0, from = 0, length = 0;
    while (nextRange(pos, from, length))
        ++lines;
    return lines;
}

bool TextLines::next(QString& line) {
    QByteArrayView bytes;
    if (!next(bytes)) return false;
    DecodeUtf8Line(bytes, line);
    return true;
}

bool TextLines::next(QByteArrayView& line) {
    qsizetype from = 0, length = 0;
    if (!nextRange(pos_, from, length)) return false;
    // The view points into the walker's text and is valid only as long as that text.
    line = text_.sliced(from, length);
    return true;
}
