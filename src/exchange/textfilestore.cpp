#include "textfilestore.h"

#include "exchangeerror.h"

#include <QFile>
#include <QSaveFile>

QStringList TextFileStore::readLines(const QString& fileName) {
    QFile file(fileName);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly))
        throw ExchangeError(QStringLiteral("Cannot open the file \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ExchangeError(QStringLiteral("Cannot read the file \"%1\": %2").arg(fileName, file.errorString()));
    return splitLines(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

void TextFileStore::writeLines(const QString& fileName, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    writeBytes(fileName, bytes);
}

void TextFileStore::writeBytes(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ExchangeError(QStringLiteral("Cannot write the file \"%1\": %2").arg(fileName, file.errorString()));
}

QStringList TextFileStore::splitLines(const QByteArray& utf8) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = utf8.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = utf8.at(i);
        if (c != '\n' && c != '\r') continue;
        lines.append(QString::fromUtf8(utf8.constData() + start, i - start));
        if (c == '\r' && i + 1 < n && utf8.at(i + 1) == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.append(QString::fromUtf8(utf8.constData() + start, n - start));
    return lines;
}
