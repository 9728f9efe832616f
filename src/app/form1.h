#pragma once

#include "recordtable.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class IniFile;

// The main window: owns the record table, the settings held in memory and the window's controls, and carries the
// program's frame from start-up to shut-down.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // Creates the window (the start-up steps run here); throws when the configuration folder cannot be used.
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The configuration folder of the environment: XDG_CONFIG_HOME (or the home folder's ".config/") +
    // "Quorix.cfg/", ending with "/".
    static QString configDirFromEnvironment();

    // ---- program state (the window's globals)
    QString ConfigDir;
    std::unique_ptr<IniFile> Settings;
    QString DataFileName;
    QString LanguageCode;
    bool SoundsOn = false;
    bool IsClosing = false;
    int FilterFieldIndex = -1;
    int SearchStart = 1;
    QStringList AutoCompleteWords;
    // A record file that could not be read at start-up was kept under this name (empty when none).
    QString KeptDataFile;

    // The record table.
    RecordTable Main;

    // ---- frame handlers
    void FormCreate();
    void FormShow();
    // Asks whether to close; true when the window may close.
    bool FormCloseQuery();
    // Writes settings and records; false (after telling the user) when something could not be written.
    bool FormClose();

    // Plays a sound file of the configuration folder when sounds are on.
    void klang(const QString& fileName);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void loadRecordFile();
    void writeSoundFiles();
    bool shown_ = false;
    bool closed_ = false;
};
