#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The fuzzer's input as bytes of their own (with the terminating zero Qt guarantees).
inline QByteArray fuzzInput(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Stops the run as a crash when a property that must hold does not, so that libFuzzer saves the input.
inline void fuzzCheck(bool holds) {
    if (!holds) std::abort();
}

// A folder for files a reader writes as a side effect, emptied before every input, so that no run depends on an
// earlier one. It lies in memory where the system offers that.
class FuzzFolder {
public:
    FuzzFolder()
        : dir_(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/quorix-fuzz-XXXXXX")
                                                         : QDir::tempPath() + QStringLiteral("/quorix-fuzz-XXXXXX")) {}
    // The folder's path ending with "/", emptied.
    QString fresh() {
        QDir d(dir_.path());
        for (const QString& name : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
            d.remove(name);
        return dir_.path() + QLatin1Char('/');
    }

private:
    QTemporaryDir dir_;
};
