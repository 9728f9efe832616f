/*
 * Plays a WAV file by starting the first command-line audio player found on the search path, in
 * the order of the Players table, detached from this process. The player and its full path are
 * looked up once, on the first call that names an existing file, and every later call reuses them.
 */
#include "soundplayer.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
struct Player {
    const char* program;
    const char* const* args; // arguments before the file name
};
const char* const NoArgs[] = {nullptr};
const char* const QuietAplay[] = {"-q", nullptr};
const char* const QuietSox[] = {"-q", nullptr};
const char* const QuietFfplay[] = {"-nodisp", "-autoexit", "-loglevel", "quiet", nullptr};
const Player Players[] = {
    {"pw-play", NoArgs}, {"paplay", NoArgs}, {"aplay", QuietAplay}, {"play", QuietSox}, {"ffplay", QuietFfplay}};

const Player* findPlayer(QString* path) {
    for (const Player& p : Players) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(p.program));
        if (!found.isEmpty()) {
            *path = found;
            return &p;
        }
    }
    return nullptr;
}
} // namespace

void SoundPlayer::play(const QString& wavFile) {
    if (!QFileInfo(wavFile).isFile()) return;
    static QString path;
    // Set once per run: a player installed later is not seen, and when none was found every call
    // returns here.
    static const Player* player = findPlayer(&path);
    if (!player) return;
    QStringList args;
    for (const char* const* a = player->args; *a; ++a)
        args << QString::fromLatin1(*a);
    args << wavFile;
    QProcess::startDetached(path, args);
}
