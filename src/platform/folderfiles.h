#pragma once

#include <QString>
#include <QStringList>

// The full paths (folder + name) of the files directly in the folder (its path ending in "/") whose names hold a
// dot, hidden ones included, in the order the directory lists them; folders and everything below them are left out.
QStringList ListFiles(const QString& folder);

// Creates the folder, and with parents every missing folder above it; empty when it is there afterwards, otherwise
// the system's reason ("Read-only file system", "Permission denied", ...).
QString CreateFolder(const QString& path, bool parents = false);

// Deletes the files in the order of the list and goes on after a failure; false when deleting one of them failed
// (a file that is gone already does not count), true otherwise.
bool DeleteFileList(const QStringList& paths);

// Writes the archive anew from the files, each entry named by the file's name alone and holding its bytes as they
// are now, in the order of the list; an existing archive is replaced only by a complete new one. Throws IoError.
void ZipFiles(const QString& archive, const QStringList& paths);

// Extracts every entry of the archive into the folder (its path ending in "/") under the entry's name, replacing
// files of the same name, each written through AtomicFile; returns the names in the archive's order. The whole
// archive is checked before anything is written: its directory, every entry's name, and every entry's data read
// to the end against its checksum. A name that holds "/" or "\", is "." or "..", or stands for a folder refuses
// the whole archive, so nothing is ever written outside the folder. Throws IoError.
QStringList UnzipFile(const QString& archive, const QString& folder);
