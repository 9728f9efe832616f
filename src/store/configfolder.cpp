#include "configfolder.h"

#include "atomicfile.h"
#include "folderfiles.h"
#include "inifile.h"
#include "ioerror.h"
#include "recordfields.h"
#include "recordtable.h"
#include "resourcestrings.h"
#include "zipreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// True when something other than a folder lies at the path (a file, or a link of any kind).
bool nonFolderAt(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Copies a file's bytes to a new file of that name, in pieces.
void copyFile(const QString& from, const QString& to) {
    QFile in(from);
    const auto cannotRead = [&] {
        return IoError(rs(rs_x_datei_lesen).arg(from, in.errorString()), from, in.errorString());
    };
    if (!in.open(QIODevice::ReadOnly)) throw cannotRead();
    AtomicFile out(to);
    out.open();
    QByteArray chunk;
    while (!(chunk = in.read(64 * 1024)).isEmpty())
        out.writeChecked(chunk);
    if (in.error() != QFileDevice::NoError) throw cannotRead();
    out.commit();
}

// Replaces the top-level files of the folder so that a failure can undo it: the old files are moved into a hidden
// folder beside them (same file system, so a rename) and either deleted when all went well or moved back.
class TopLevelSwap {
public:
    TopLevelSwap(const QString& configDir, const ConfigFolder::MoveFile& moveFile)
        : configDir_(configDir), moveFile_(moveFile) {}
    ~TopLevelSwap() {
        if (!done_) rollback();
    }

    // Moves the file out of the way; throws IoError when it cannot be moved.
    void moveAside(const QString& path) {
        if (aside_.isEmpty()) {
            QByteArray templ = QFile::encodeName(configDir_ + QStringLiteral(".quorix-replaced-XXXXXX"));
            if (!::mkdtemp(templ.data())) {
                const int error = errno;
                throw IoError(rs(rs_x_ordner_alte_dateien).arg(configDir_, systemReason(error)), configDir_,
                              systemReason(error));
            }
            aside_ = QFile::decodeName(templ) + QLatin1Char('/');
        }
        const QString to = aside_ + QFileInfo(path).fileName();
        if (!moveFile_(path, to)) {
            const int error = errno;
            throw IoError(rs(rs_x_datei_entfernen).arg(path, systemReason(error)), path, systemReason(error));
        }
        moved_.append({path, to});
    }

    // Moves every top-level file of the folder out of the way; throws IoError when one cannot be moved.
    void moveAllAside() {
        for (const QString& path : ListFiles(configDir_))
            moveAside(path);
    }

    // Puts a new file in place of whatever file lay there; throws UserError.
    void bringIn(const QString& name, const QString& source) {
        const QString target = configDir_ + name;
        if (nonFolderAt(target)) moveAside(target);
        created_.append(target);
        copyFile(source, target);
    }

    // Keeps the new files and deletes the old ones.
    void commit() {
        done_ = true;
        if (aside_.isEmpty()) return;
        QStringList old;
        for (const auto& m : moved_)
            old.append(m.second);
        // What cannot be deleted stays in the hidden folder; the new files are in place either way.
        if (DeleteFileList(old)) QDir().rmdir(aside_);
    }

    // Removes the new files and moves the old ones back; empty when everything is back, otherwise a sentence that
    // says where the old files are kept.
    QString rollback() {
        done_ = true;
        bool allBack = true;
        DeleteFileList(created_);
        created_.clear();
        for (qsizetype i = moved_.size() - 1; i >= 0; --i)
            if (!moveFile_(moved_.at(i).second, moved_.at(i).first)) allBack = false;
        if (!allBack) return QLatin1Char(' ') + rs(rs_x_bisherige_dateien).arg(aside_);
        moved_.clear();
        if (!aside_.isEmpty()) QDir().rmdir(aside_);
        return {};
    }

private:
    QString configDir_;
    const ConfigFolder::MoveFile& moveFile_;
    QString aside_;
    QList<QPair<QString, QString>> moved_; // (place, place aside)
    QStringList created_;
    bool done_ = false;
};

} // namespace

ConfigFolder::ConfigFolder(const QString& configDir, RecordTable& table, std::unique_ptr<IniFile>& settings,
                           QString& dataFileName)
    : moveFile([](const QString& from, const QString& to) {
          return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
      }),
      freeSpace([](const QString& folder) {
          const QStorageInfo disk(folder);
          return disk.isValid() ? disk.bytesAvailable() : qint64(-1);
      }),
      configDir_(configDir), table_(table), settings_(settings), dataFileName_(dataFileName) {}

QString ConfigFolder::archivePath() const {
    return configDir_ + QStringLiteral("Backup/backup.zip");
}

bool ConfigFolder::hasArchive() const {
    return QFileInfo::exists(archivePath());
}

void ConfigFolder::backup() {
    const QString folder = configDir_ + QStringLiteral("Backup");
    const QString refused = CreateFolder(folder);
    if (!refused.isEmpty()) throw IoError(rs(rs_x_ordner_anlegen).arg(folder, refused), folder, refused);
    // The records are saved before the folder is listed, so a first start's backup holds them too.
    table_.saveToFile(dataFileName_);
    settings_->save();
    ZipFiles(archivePath(), ListFiles(configDir_));
}

void ConfigFolder::closeForReplacement() {
    if (!QFileInfo::exists(dataFileName_)) dataFileName_ = configDir_ + QStringLiteral("quorix.qfl");
    // Both are written before either is given up, so a failed write leaves the window working.
    settings_->save();
    table_.saveToFile(dataFileName_);
    settings_.reset();
    table_.close();
}

bool ConfigFolder::restore() {
    if (!hasArchive()) return false;
    QTemporaryDir staging(configDir_ + QStringLiteral("Backup/restore-XXXXXX"));
    if (!staging.isValid())
        throw IoError(rs(rs_x_vorlaeufiger_ordner).arg(configDir_ + QStringLiteral("Backup"), staging.errorString()),
                      configDir_ + QStringLiteral("Backup"), staging.errorString());
    const QString stagingDir = staging.path() + QLatin1Char('/');
    checkRoomFor(ZipReader(archivePath()).totalSize());
    const QStringList names = UnzipFile(archivePath(), stagingDir);

    closeForReplacement();
    TopLevelSwap swap(configDir_, moveFile);
    try {
        swap.moveAllAside();
    } catch (const UserError& e) {
        giveUp(e.message(), swap.rollback(), rs(rs_x_wiederherstellen_fehler).arg(archivePath()),
               rs(rs_x_nicht_wiederhergestellt));
    }
    try {
        for (const QString& name : names)
            swap.bringIn(name, stagingDir + name);
        reopen();
    } catch (const UserError& e) {
        table_.close();
        settings_.reset();
        giveUp(e.message(), swap.rollback(), e.message(), rs(rs_x_nicht_wiederhergestellt));
    }
    swap.commit();
    return true;
}

void ConfigFolder::checkRoomFor(qint64 bytes) const {
    // The files are unpacked once beside the archive and copied once into the folder, and the disk should not be
    // full afterwards: a restore that cannot end well does not begin.
    constexpr qint64 Margin = 16 * 1024 * 1024;
    const qint64 free = freeSpace(configDir_ + QStringLiteral("Backup"));
    if (free < 0) return;
    if (bytes <= (free - Margin) / 2) return;
    constexpr qint64 MB = 1024 * 1024;
    const qint64 needed = bytes > (std::numeric_limits<qint64>::max() - Margin) / 2
                              ? std::numeric_limits<qint64>::max() / MB
                              : (2 * bytes + Margin + MB - 1) / MB;
    throw IoError(rs(rs_x_sicherung_kein_platz).arg(archivePath()).arg(needed).arg(free / MB));
}

void ConfigFolder::reopen() {
    table_.loadFromFile(dataFileName_);
    BuildBibTeXNameTable(table_);
    table_.open();
    settings_ = std::make_unique<IniFile>(configDir_ + QStringLiteral("quorix.ini"));
}

void ConfigFolder::giveUp(const QString& failure, const QString& keptNote, const QString& stuckMessage,
                          const QString& backNote) {
    // Every old file is back in its place: the records and settings as they were work on.
    if (keptNote.isEmpty()) {
        try {
            reopen();
        } catch (const UserError& e) {
            table_.close();
            settings_.reset();
            throw ConfigFolderError(failure + QLatin1Char(' ') + e.message());
        }
        throw UserError(failure + QLatin1Char(' ') + backNote);
    }
    throw ConfigFolderError(stuckMessage + keptNote);
}

void ConfigFolder::reset() {
    closeForReplacement();
    TopLevelSwap swap(configDir_, moveFile);
    try {
        swap.moveAllAside();
    } catch (const UserError& e) {
        giveUp(e.message(), swap.rollback(), rs(rs_x_zuruecksetzen_fehler).arg(configDir_),
               rs(rs_x_nicht_zurueckgesetzt));
    }
    swap.commit();
    CreateNewRecordTable(table_);
    table_.append();
    settings_ = std::make_unique<IniFile>(configDir_ + QStringLiteral("quorix.ini"));
}
