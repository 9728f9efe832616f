#pragma once

#include "prosetext.h"
#include "recordtable.h"
#include "templatelist.h"

#include <QDateTime>
#include <QString>
#include <memory>

class IniFile;
class QWidget;

// The state the window's rooms share: the configuration folder, the settings held in memory, the record file's
// name, the interface language, the sound switch, the closing flag and the record table. Form1 makes it at
// start-up and hands it to every room; a test may make one for a room alone.
class AppState {
public:
    AppState();
    ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // The main window, parent of every dialog and message (none for a room made alone).
    QWidget* window = nullptr;
    // The configuration folder, ending with "/".
    QString ConfigDir;
    std::unique_ptr<IniFile> Settings;
    QString DataFileName;
    QString LanguageCode;
    bool SoundsOn = false;
    // Set once the user agreed to close: nothing is laid out or drawn any more.
    bool IsClosing = false;
    // A record file that could not be read at start-up was kept under this name (empty when none).
    QString KeptDataFile;

    // The record table.
    RecordTable Main;
    // The citation templates: the one for citations and the one for the bibliography.
    TemplateList CitationTemplate;
    TemplateList BibliographyTemplate;

    // Plays a sound file of the configuration folder when sounds are on.
    void klang(const QString& fileName) const;

    // Record texts as prose, with the @string list as it stands (read anew only when the file changed; without
    // definitions when it cannot be read).
    const ProseText& proseText();

private:
    struct {
        QDateTime modified;
        qint64 size = -1;
        ProseText prose;
    } prose_;
};
