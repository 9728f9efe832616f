#include "coverfile.h"

#include "atomicfile.h"
#include "folderfiles.h"
#include "ioerror.h"
#include "resourcestrings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

QImage readPicture(QImageReader& reader) {
    // The content decides, so a PNG stored under ".jpg" still shows.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

CoverError notAPicture(const QString& key) {
    return CoverError(rs(rs_x_cover_kein_bild).arg(key));
}

// Writes checked picture bytes as the cover file, creating "covers" (one level, inside the configuration folder).
void writeCover(const QString& cover, const QByteArray& bytes) {
    const QString folder = QFileInfo(cover).path();
    const QString refused = CreateFolder(folder);
    if (!refused.isEmpty()) throw IoError(rs(rs_x_ordner_anlegen).arg(folder, refused), folder, refused);
    // The bytes are kept as they came; nothing converts them.
    AtomicFile::write(cover, bytes);
}

} // namespace

const HttpHeaders CoverRequestHeaders = {
    {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
    {"User-Agent", "Mozilla/5.0 (X11; U; Linux i686; en-US; rv:1.9.2.1) Gecko/20100122 firefox/3.6.1"}};

QString CoverFileName(const QString& configDir, const QString& key) {
    if (key.isEmpty()) return QString();
    QString name = key;
    // With every "/" gone the name is one file inside "covers" (".." included: it becomes "...jpg").
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QChar(0), QLatin1Char('_'));
    return configDir + QStringLiteral("covers/") + name + QStringLiteral(".jpg");
}

QImage PictureOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readPicture(reader);
}

QImage ReadPicture(const QString& path) {
    if (path.isEmpty()) return QImage();
    QImageReader reader(path);
    return readPicture(reader);
}

void StoreCover(const QString& configDir, const QString& key, const QByteArray& bytes) {
    const QString cover = CoverFileName(configDir, key);
    if (cover.isEmpty()) return;
    if (PictureOf(bytes).isNull()) throw notAPicture(key);
    writeCover(cover, bytes);
}

void StoreCoverFromFile(const QString& configDir, const QString& key, const QString& file) {
    const QString cover = CoverFileName(configDir, key);
    if (cover.isEmpty()) return;
    const QFileInfo chosen(file);
    if (QFileInfo::exists(cover) && chosen.canonicalFilePath() == QFileInfo(cover).canonicalFilePath()) return;
    // Judged before the whole file is read, so choosing a large file of another kind costs nothing.
    if (ReadPicture(file).isNull()) throw notAPicture(key);
    QFile in(file);
    QByteArray bytes;
    if (in.open(QIODevice::ReadOnly)) bytes = in.readAll();
    if (!in.isOpen() || in.error() != QFileDevice::NoError)
        throw IoError(rs(rs_x_datei_lesen).arg(file, in.errorString()));
    writeCover(cover, bytes);
}

void DownloadCover(const QString& configDir, const QString& key, const QString& url, int timeoutMs) {
    if (CoverFileName(configDir, key).isEmpty()) return;
    StoreCover(configDir, key, HTTPGetToBytes(url, CoverRequestHeaders, timeoutMs));
}
