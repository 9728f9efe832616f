/*
 * Small text, file-name and brace helpers; each function stands alone and keeps no state.
 * FloatToText writes numbers with a "." whatever the locale, IndexText and MatchText compare with
 * ASCII case folding, and BracePartners pairs braces for both QString text and UTF-8 bytes through
 * one template.
 */
#include "helpers.h"

#include "asciitext.h"
#include "atomicfile.h"
#include "resourcestrings.h"

#include <QFile>

#include <cmath>

QString JoinStrings(const QStringList& items) {
    QString text;
    for (const QString& item : items)
        text += item + QStringLiteral(", ");
    // Removes only the comma of the last ", ", so ["a", "b"] gives "a, b, " and then "a, b ".
    if (!text.isEmpty()) text.remove(text.size() - 2, 1);
    return text;
}

QString FloatToText(double value) {
    if (std::isnan(value)) return QStringLiteral("Nan");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("+Inf") : QStringLiteral("-Inf");
    // Negative zero compares equal to 0 too, so it also gives "0".
    if (value == 0) return QStringLiteral("0");
    // The text ends up in citation keys, where a locale's decimal comma would break BibTeX; so the C format always.
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0) {
        // "1e+20" and "1e-05" are written "1E20" and "1E-5".
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(u'-');
        if (exponent.startsWith(u'+') || negative) exponent.remove(0, 1);
        // The size check keeps the last digit, so an exponent of "00" would still leave "0".
        while (exponent.size() > 1 && exponent.startsWith(u'0'))
            exponent.remove(0, 1);
        text = text.left(e) + (negative ? QStringLiteral("E-") : QStringLiteral("E")) + exponent;
    }
    return text;
}

int IndexStr(const QString& text, const QStringList& values) {
    return int(values.indexOf(text));
}

int IndexText(const QString& text, const QStringList& values) {
    for (qsizetype i = 0; i < values.size(); ++i)
        if (AsciiText::equalFolded(text, values.at(i))) return int(i);
    return -1;
}

bool MatchText(const QString& text, const QStringList& values) {
    return IndexText(text, values) >= 0;
}

QString TrimControls(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

bool RemoveChar(QString& text, QChar c) {
    const qsizetype before = text.size();
    text.remove(c);
    return text.size() != before;
}

int LastCharPos(const QString& text, QChar c) {
    // lastIndexOf gives -1 when the character is absent, so the +1 yields 0; in "a.b.c" the last
    // "." at index 3 gives 4.
    return int(text.lastIndexOf(c)) + 1;
}

void ExtractResourceToFile(const QString& resourceName, const QString& fileName) {
    QFile resource(QStringLiteral(":/resources/") + resourceName);
    if (!resource.exists() || !resource.open(QIODevice::ReadOnly))
        throw ResourceError(rs(rs_x_ressource_fehlt).arg(resourceName));
    const QByteArray bytes = resource.readAll();
    // An empty resource leaves any existing file as it is.
    if (bytes.isEmpty()) return;
    AtomicFile::write(fileName, bytes);
}

namespace {
// The position of the dot that starts the extension of the file name, or -1 when it has none.
qsizetype extensionDot(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot counts only after the last "/": "dir.x/file" gives -1, and ".bashrc" gives 0.
    return dot > fileName.lastIndexOf(u'/') ? dot : -1;
}
} // namespace

QString WithDefaultExtension(const QString& fileName, const QString& extension) {
    return extensionDot(fileName) < 0 ? fileName + extension : fileName;
}

QString WithExtension(const QString& fileName, const QString& extension) {
    const qsizetype dot = extensionDot(fileName);
    // Only the part from the last dot goes: "a/b.tar.gz" with ".bib" gives "a/b.tar.bib".
    return (dot < 0 ? fileName : fileName.left(dot)) + extension;
}

namespace {

char16_t unitOf(QChar c) {
    return c.unicode();
}
// Going through uchar keeps bytes from 0x80 up positive; no byte of a multi-byte UTF-8 sequence
// equals a brace, so braces pair correctly by byte.
char16_t unitOf(char c) {
    return uchar(c);
}

template <class View> std::vector<qsizetype> bracePartnersOf(View text) {
    std::vector<qsizetype> partner(size_t(text.size()), -1);
    std::vector<qsizetype> open;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = unitOf(text[i]);
        if (c == u'{') {
            open.push_back(i);
        } else if (c == u'}' && !open.empty()) {
            partner[size_t(open.back())] = i;
            partner[size_t(i)] = open.back();
            open.pop_back();
        }
    }
    return partner;
}

} // namespace

std::vector<qsizetype> BracePartners(QStringView text) {
    return bracePartnersOf(text);
}

std::vector<qsizetype> BracePartners(QByteArrayView text) {
    return bracePartnersOf(text);
}
