/*
 * Lists, creates and deletes files and folders through system calls and Qt, and packs and unpacks
 * flat zip archives. Paths are built by appending names to the folder text, so folders are passed
 * with a trailing "/". Extraction checks the whole archive through ZipReader before any file is
 * written, and writes each file through AtomicFile.
 */
#include "folderfiles.h"

#include "atomicfile.h"
#include "ioerror.h"
#include "platformtext.h"
#include "zipreader.h"
#include "zipwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

QStringList ListFiles(const QString& folder) {
    const QDir dir(folder);
    QStringList paths;
    const QStringList names = dir.entryList({QStringLiteral("*.*")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    paths.reserve(names.size());
    for (const QString& name : names)
        paths.append(folder + name);
    return paths;
}

QString CreateFolder(const QString& path, bool parents) {
    // Example: for "/a/b/c" where only "/a" exists, steps becomes "/a/b/c", "/a/b". The walk up
    // stops at the first existing folder, or at the root, whose parent path is itself.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QStringList steps{clean};
    if (parents)
        for (QString up = QFileInfo(clean).path(); up != steps.last() && !QFileInfo(up).isDir();
             up = QFileInfo(up).path())
            steps.append(up);
    // Folders are created from the top down, so each mkdir finds its parent. A step that already
    // exists as a folder counts as done. When a file holds the name, ENOTDIR's text is reported
    // instead of EEXIST's.
    for (qsizetype i = steps.size() - 1; i >= 0; --i) {
        const QByteArray name = QFile::encodeName(steps.at(i));
        if (::mkdir(name.constData(), 0777) != 0 && !(errno == EEXIST && QFileInfo(steps.at(i)).isDir()))
            return QString::fromLocal8Bit(std::strerror(errno == EEXIST ? ENOTDIR : errno));
    }
    return {};
}

bool DeleteFileList(const QStringList& paths) {
    bool ok = true;
    // ENOENT is not counted, so a file that is already gone does not make the result false.
    for (const QString& path : paths)
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) ok = false;
    return ok;
}

void ZipFiles(const QString& archive, const QStringList& paths) {
    ZipWriter zip;
    for (const QString& path : paths)
        zip.addFile(QFileInfo(path).fileName(), path);
    zip.write(archive);
}

namespace {

// Why the entry's name cannot become a file of the folder, or empty when it can.
QString refusal(const QString& name) {
    if (name.isEmpty()) return PlatformText::text("rs_x_eintrag_ohne_namen", "an entry has no name");
    if (name.endsWith(QLatin1Char('/')))
        return PlatformText::text("rs_x_eintrag_ist_ordner", "the entry \"%1\" is a folder").arg(name);
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return PlatformText::text("rs_x_eintrag_anderer_ordner", "the entry \"%1\" names a file in another folder")
            .arg(name);
    // With no separator left, "." and ".." are the only names that lead out of the folder.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return PlatformText::text("rs_x_eintrag_nennt_ordner", "the entry \"%1\" names a folder").arg(name);
    return {};
}

} // namespace

QStringList UnzipFile(const QString& archive, const QString& folder) {
    ZipReader zip(archive);
    QStringList names;
    // All names are checked before any data is read, so one refused name stops the whole archive
    // at once.
    for (int i = 0; i < zip.count(); ++i) {
        const QString name = zip.name(i);
        const QString why = refusal(name);
        if (!why.isEmpty())
            throw IoError(PlatformText::text("rs_x_archiv_nicht_entpackt", "The archive \"%1\" is not extracted: %2.")
                              .arg(archive, why),
                          archive, why);
        names.append(name);
    }
    // Every entry's data are checked before the first file is written.
    for (int i = 0; i < zip.count(); ++i)
        zip.read(i, [](QByteArrayView) {});
    // Each file is committed on its own, so an exception at a later entry leaves the files
    // committed before it in place.
    for (int i = 0; i < zip.count(); ++i) {
        AtomicFile out(folder + names.at(i));
        out.open();
        // writeChecked throws at the first failed write. The AtomicFile is then left uncommitted,
        // and its destructor removes the temporary file.
        zip.read(i, [&out](QByteArrayView chunk) { out.writeChecked(chunk); });
        out.commit();
    }
    return names;
}
