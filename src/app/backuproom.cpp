#include "backuproom.h"

#include "dialogservice.h"
#include "guard.h"
#include "resourcestrings.h"
#include "ribbon.h"

#include <QToolButton>

BackupRoom::BackupRoom(AppState& state, Frame& frame, Ribbon& ribbon) : Room(state, frame) {
    connect(ribbon.button("AllesSichern"), &QToolButton::clicked, this, &BackupRoom::AllesSichernClick);
    connect(ribbon.button("RestoreAll"), &QToolButton::clicked, this, &BackupRoom::RestoreAllClick);
    connect(ribbon.button("ResetQuorix"), &QToolButton::clicked, this, &BackupRoom::ResetQuorixClick);
}

ConfigFolder BackupRoom::configFolder() {
    ConfigFolder folder(state_.ConfigDir, Main, state_.Settings, state_.DataFileName);
    if (moveFileHook) folder.moveFile = moveFileHook;
    return folder;
}

void BackupRoom::AllesSichernClick() {
    guarded(window(), [this] {
        frame_.storePendingEdit();
        Detached detached(&frame_);
        configFolder().backup();
    });
}

bool BackupRoom::askBeforeReplacingEverything(const QString& question) {
    klang(QStringLiteral("frage.wav"));
    // Every record and setting is at stake: the safe answer is the default, and Esc gives it too.
    return DialogService::instance().askBeforeLoss(window(), question);
}

void BackupRoom::RestoreAllClick() {
    ConfigFolder folder = configFolder();
    if (!folder.hasArchive()) return;
    if (!askBeforeReplacingEverything(rs(rs_x_wiederherstellen_frage))) return;
    guarded(window(), [&] {
        frame_.storePendingEdit();
        Detached detached(&frame_);
        folder.restore();
    });
    showReplacedFolder();
}

void BackupRoom::ResetQuorixClick() {
    if (!askBeforeReplacingEverything(rs(rs_x_zuruecksetzen_frage))) return;
    guarded(window(), [&] {
        frame_.storePendingEdit();
        Detached detached(&frame_);
        configFolder().reset();
    });
    showReplacedFolder();
}

void BackupRoom::showReplacedFolder() {
    if (!state_.Settings) {
        // The table is closed and there are no settings: the message asked the user to end the program, so
        // nothing else can be used until then, and closing writes nothing.
        frame_.disableWindow();
        return;
    }
    // Replaced, or refused with the old records loaded again: either way the table was opened anew.
    frame_.showCurrentRecord();
}
