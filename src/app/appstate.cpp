/*
 * Holds the state the rooms share, plays a sound from the configuration folder when sounds are on,
 * and keeps the @string list as prose definitions that are re-read only when the list file's size
 * or modification time changes.
 */
#include "appstate.h"

#include "dialogservice.h"
#include "inifile.h"
#include "stringlistfile.h"
#include "usererror.h"

#include <QFileInfo>

AppState::AppState() = default;

AppState::~AppState() = default;

void AppState::klang(const QString& fileName) const {
    if (SoundsOn) DialogService::instance().playSound(ConfigDir + fileName);
}

const ProseText& AppState::proseText() {
    const QFileInfo info(StringListFile(ConfigDir).fileName());
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.lastModified();
    // A file missing from the start gives size -1 and an invalid time, which match the initial
    // cache, so the empty ProseText is returned without reading.
    if (size == prose_.size && modified == prose_.modified) return prose_.prose;
    prose_.size = size;
    prose_.modified = modified;
    try {
        prose_.prose = ProseText(StringListFile(ConfigDir).definitions());
    } catch (const UserError&) {
        prose_.prose = ProseText(); // an unreadable list gives no names; the markup is read all the same
    }
    return prose_.prose;
}
