// The ZIP reader and the extraction of a backup archive: any bytes either extract or are refused with IoError. A
// refused archive writes nothing; an extracted one leaves exactly its entries in the folder, each file holding its
// entry's bytes, and nothing beside the archive.
#include "atomicfile.h"
#include "folderfiles.h"
#include "fuzzinput.h"
#include "ioerror.h"
#include "zipreader.h"

#include <QDir>
#include <QFile>

namespace {

QStringList contents(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    fuzzCheck(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The archive lies beside the folder it is extracted into, so that a name leading out of that folder shows.
    static FuzzFolder folder;
    const QString beside = folder.fresh();
    const QString archive = beside + QStringLiteral("backup.zip");
    const QString to = beside + QStringLiteral("to/");
    QDir(to).removeRecursively();
    fuzzCheck(QDir().mkdir(to));
    AtomicFile::write(archive, fuzzInput(data, size));
    const QStringList around{QStringLiteral("backup.zip"), QStringLiteral("to")};
    QStringList names;
    try {
        names = UnzipFile(archive, to);
    } catch (const IoError&) {
        fuzzCheck(contents(to).isEmpty());
        fuzzCheck(contents(beside) == around);
        return 0;
    }
    fuzzCheck(contents(beside) == around);
    QStringList sorted = names;
    sorted.sort();
    fuzzCheck(contents(to) == sorted);
    const ZipReader zip(archive);
    fuzzCheck(zip.count() == names.size());
    for (int i = 0; i < zip.count(); ++i)
        fuzzCheck(readFile(to + names.at(i)) == zip.readAll(i));
    return 0;
}
