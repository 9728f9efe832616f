#include "textencoding.h"

#include "codepage.h"
#include "largeheap.h"
#include "platformtext.h"

#include <QFile>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <limits>

namespace {

const char Utf8Bom[] = "\xEF\xBB\xBF";

TextFileError cannotOpen(const QString& fileName, const QFileDevice& file) {
    return TextFileError(PlatformText::text("rs_x_datei_oeffnen_kurz", "Cannot open the file \"%1\": %2")
                             .arg(fileName, file.errorString()));
}

TextFileError cannotRead(const QString& fileName, const QFileDevice& file) {
    return TextFileError(PlatformText::text("rs_x_datei_lesen_kurz", "Cannot read the file \"%1\": %2")
                             .arg(fileName, file.errorString()));
}

QByteArray readFile(const QString& fileName, qint64 maxBytes = -1) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw cannotOpen(fileName, file);
    QByteArray bytes;
    if (maxBytes < 0 && file.size() > LargeHeap::GainsFromFileSize) {
        // A large file is read into memory backed by huge pages where the system offers them: one page fault for
        // every 2 MiB instead of every 4 KiB. The file may have changed its size since: whatever is there is read.
        const qint64 expected = file.size();
        bytes = QByteArray(expected, Qt::Uninitialized);
        LargeHeap::adviseHugePages(bytes.data(), size_t(expected));
        const qint64 got = file.read(bytes.data(), expected);
        bytes.truncate(qMax<qint64>(got, 0));
        if (got == expected) bytes += file.readAll();
    } else {
        bytes = maxBytes < 0 ? file.readAll() : file.read(maxBytes);
    }
    if (file.error() != QFileDevice::NoError) throw cannotRead(fileName, file);
    return bytes;
}

QByteArray decodeUtf16(const QByteArray& bytes, bool bigEndian) {
    // Broken pairs and an odd last byte become replacement characters rather than failing the whole file.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype units = bytes.size() / 2;
    const auto unit = [&](qsizetype i) {
        return bigEndian ? char16_t(p[2 * i] << 8 | p[2 * i + 1]) : char16_t(p[2 * i + 1] << 8 | p[2 * i]);
    };
    QString text;
    text.reserve(units + 1);
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t u = unit(i);
        if (QChar::isHighSurrogate(u) && i + 1 < units && QChar::isLowSurrogate(unit(i + 1))) {
            text.append(QChar(u));
            text.append(QChar(unit(++i)));
        } else if (QChar::isSurrogate(u)) {
            text.append(QChar::ReplacementCharacter);
        } else {
            text.append(QChar(u));
        }
    }
    if (bytes.size() % 2 != 0) text.append(QChar::ReplacementCharacter);
    return text.toUtf8();
}

// The encoding of the user's environment when it is an 8-bit one other than ISO-8859-1; empty otherwise. A UTF-8 or
// plain ASCII environment cannot be the encoding of a text that failed the UTF-8 test, and ISO-8859-1 is read as its
// superset Windows-1252.
QByteArray systemEightBitEncoding() {
    QByteArray codeset;
    if (locale_t loc = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr))) {
        codeset = nl_langinfo_l(CODESET, loc);
        freelocale(loc);
    }
    const QByteArray upper = codeset.toUpper();
    if (upper.isEmpty() || upper == "UTF-8" || upper == "UTF8" || upper == "ANSI_X3.4-1968" || upper == "ASCII" ||
        upper == "ISO-8859-1" || upper == "ISO8859-1" || upper == "LATIN1")
        return {};
    return codeset;
}

// The encoding named by a first line "{%encoding NAME}", or empty.
QByteArray declaredEncoding(const QByteArray& bytes) {
    static const QByteArray marker = QByteArrayLiteral("{%encoding ");
    if (!bytes.startsWith(marker)) return {};
    qsizetype end = marker.size();
    while (end < bytes.size() && !QByteArrayView(" \t}\r\n").contains(bytes.at(end)))
        ++end;
    return bytes.mid(marker.size(), end - marker.size());
}

// Ends every line with LF, the last one included; CR LF and a lone CR count as one line end.
QByteArray withLfLineEnds(const QByteArray& text) {
    if (!text.contains('\r')) {
        // Already LF only: a copy that shares the bytes, with a last line end added when missing.
        QByteArray out = text;
        if (!out.isEmpty() && !out.endsWith('\n')) out.append('\n');
        return out;
    }
    QByteArray out;
    out.reserve(text.size() + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\r') {
            out.append('\n');
            if (i + 1 < text.size() && text.at(i + 1) == '\n') ++i;
        } else {
            out.append(c);
        }
    }
    if (!out.isEmpty() && !out.endsWith('\n')) out.append('\n');
    return out;
}

QByteArray toUtf8(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE")) return decodeUtf16(bytes.mid(2), false);
    if (bytes.startsWith("\xFE\xFF")) return decodeUtf16(bytes.mid(2), true);
    if (bytes.startsWith(Utf8Bom)) return bytes.mid(3);
    QByteArray encoding = declaredEncoding(bytes);
    if (encoding.isEmpty()) {
        if (bytes.isValidUtf8()) return bytes; // strict: no overlong forms, surrogates or cut-off sequences
        encoding = systemEightBitEncoding();
        // Windows-1252 rather than ISO-8859-1: files from Windows hold curly quotes, dashes and the euro sign in
        // 0x80-0x9F, where ISO-8859-1 has only control characters; every other byte means the same in both.
        if (encoding.isEmpty()) return CodePage::toUnicode(bytes, 1252).toUtf8();
    }
    // A conversion that cannot be done leaves the text as it was, for the reader to make the best of.
    return IconvToUtf8(bytes, encoding.constData(), false).value_or(bytes);
}

} // namespace

bool IsUTF8File(const QString& fileName) {
    return readFile(fileName, 3) == Utf8Bom;
}

QByteArray ConvertFileToUTF8(const QString& fileName) {
    return ConvertToUTF8(readFile(fileName));
}

QByteArray ConvertToUTF8(const QByteArray& bytes) {
    // Decoding comes before the line split: a UTF-16 line end is two bytes, and splitting first would cut them.
    return withLfLineEnds(toUtf8(bytes));
}

void DecodeUtf8Line(QByteArrayView utf8, QString& line) {
    // A UTF-8 byte gives at most one UTF-16 unit.
    line.resize(utf8.size());
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QChar* const end = decoder.appendToBuffer(line.data(), utf8);
    line.truncate(end - line.constData());
}

Utf8FileLines::Utf8FileLines(const QString& fileName, qsizetype chunkSize)
    : fileName_(fileName), file_(fileName), chunkSize_(qMax<qsizetype>(chunkSize, 1)) {}

qint64 Utf8FileLines::readChunk(char* into, qint64 size) {
    const qint64 got = file_.read(into, size);
    if (got < 0) throw cannotRead(fileName_, file_);
    return got;
}

namespace {

// Where a UTF-8 sequence cut off at the end of the bytes begins (the length when none is).
qsizetype incompleteTail(const char* bytes, qsizetype length) {
    for (qsizetype k = 1; k <= 4 && k <= length; ++k) {
        const auto b = uchar(bytes[length - k]);
        if ((b & 0xC0) == 0x80) continue; // a continuation byte: its lead comes before
        const qsizetype needs = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        return needs > k ? length - k : length;
    }
    return length;
}

} // namespace

bool Utf8FileLines::open() {
    if (!file_.open(QIODevice::ReadOnly)) throw cannotOpen(fileName_, file_);
    const QByteArray head = file_.peek(16);
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || !declaredEncoding(head).isEmpty()) return false;
    const bool bom = head.startsWith(Utf8Bom);
    // The whole file once: valid UTF-8 (checked up to the last whole character of each chunk, the rest carried over
    // to the next), no CR, no NUL; its LFs counted.
    QByteArray work;
    qsizetype carry = 0;
    qint64 ends = 0;
    qint64 textBytes = -(bom ? 3 : 0);
    char last = '\n';
    for (;;) {
        work.resize(carry + chunkSize_);
        const qint64 got = readChunk(work.data() + carry, chunkSize_);
        if (got == 0) break;
        const QByteArrayView part(work.constData() + carry, got);
        if (part.contains('\r') || part.contains('\0')) return false;
        // memchr passes a line in a few steps; a byte-by-byte count takes several instructions per byte.
        for (const char *at = part.data(), *end = at + part.size();
             (at = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)))); ++at)
            ++ends;
        last = part.back();
        textBytes += got;
        const qsizetype length = carry + qsizetype(got);
        if (bom) continue; // a file with the mark is taken as UTF-8 as it is
        const qsizetype whole = incompleteTail(work.constData(), length);
        if (!QByteArrayView(work.constData(), whole).isValidUtf8()) return false;
        carry = length - whole;
        std::memmove(work.data(), work.constData() + whole, size_t(carry));
    }
    if (carry > 0) return false; // a sequence cut off at the end
    const qint64 lines = ends + (textBytes > 0 && last != '\n' ? 1 : 0);
    if (lines > std::numeric_limits<int>::max()) return false;
    lines_ = int(lines);
    valid_ = !bom;
    if (!file_.seek(bom ? 3 : 0)) throw cannotRead(fileName_, file_);
    return true;
}

bool Utf8FileLines::next(QString& line) {
    QByteArrayView bytes;
    if (!next(bytes)) return false;
    DecodeUtf8Line(bytes, line);
    return true;
}

bool Utf8FileLines::next(QByteArrayView& line) {
    qsizetype from = pos_; // the line's end is looked for from here: the bytes before hold none
    for (;;) {
        const char* const data = buf_.constData();
        const auto* nl = from < buf_.size()
                             ? static_cast<const char*>(std::memchr(data + from, '\n', size_t(buf_.size() - from)))
                             : nullptr;
        if (nl || (atEnd_ && pos_ < buf_.size())) {
            const qsizetype stop = nl ? nl - data : buf_.size();
            line = QByteArrayView(data + pos_, stop - pos_);
            pos_ = nl ? stop + 1 : buf_.size();
            return true;
        }
        if (atEnd_) return false;
        // The rest of the last chunk moves to the front, the next chunk comes after it; a line longer than a chunk is
        // not looked through again.
        buf_.remove(0, pos_);
        pos_ = 0;
        const qsizetype kept = buf_.size();
        from = kept;
        buf_.resize(kept + chunkSize_);
        const qint64 got = readChunk(buf_.data() + kept, chunkSize_);
        buf_.truncate(kept + qsizetype(got));
        if (got == 0) atEnd_ = true;
    }
}

std::optional<QByteArray> IconvToUtf8(const QByteArray& in, const char* from, bool replaceInvalid) {
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    QByteArray out(in.size() * 3 + 16, Qt::Uninitialized);
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = size_t(in.size());
    size_t done = 0;
    bool ok = true;
    for (;;) {
        char* outPtr = out.data() + done;
        size_t outLeft = size_t(out.size()) - done;
        // Once the input is used up, one more call writes what a stateful encoding still holds.
        const bool flushing = inLeft == 0;
        const size_t r =
            flushing ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft) : iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        done = size_t(outPtr - out.data());
        if (r != size_t(-1)) {
            if (flushing) break;
        } else if (errno == E2BIG || size_t(out.size()) - done < 3) {
            out.resize(out.size() * 2);
        } else if (!replaceInvalid) {
            ok = false;
            break;
        } else {
            // An invalid or cut-off sequence: one replacement character for its first byte, then go on.
            std::memcpy(out.data() + done, "\xEF\xBF\xBD", 3);
            done += 3;
            ++inPtr;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.truncate(qsizetype(done));
    return out;
}
