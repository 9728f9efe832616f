// Backup, restore and reset of the configuration folder.
#include "abstractroom.h"
#include "configfolder.h"
#include "dialogservice.h"
#include "form1.h"
#include "guard.h"
#include "resourcestrings.h"

#include <QTextEdit>
#include <QToolButton>

void Form1::connectBackup() {
    connect(ribbonButton("AllesSichern"), &QToolButton::clicked, this, &Form1::AllesSichernClick);
    connect(ribbonButton("RestoreAll"), &QToolButton::clicked, this, &Form1::RestoreAllClick);
    connect(ribbonButton("ResetQuorix"), &QToolButton::clicked, this, &Form1::ResetQuorixClick);
}

ConfigFolder Form1::configFolder() {
    ConfigFolder folder(ConfigDir, Main, Settings, DataFileName);
    if (moveFileHook) folder.moveFile = moveFileHook;
    return folder;
}

void Form1::storePendingEdit() {
    // What the editor shows is what gets saved: the abstract and a changed record are stored with the table
    // attached, so the record gets its key and time stamp.
    abstract_->storeIfModified();
    if (Main.active() && Main.modified()) Main.post();
}

void Form1::AllesSichernClick() {
    guarded(this, [this] {
        storePendingEdit();
        Detached detached(this);
        configFolder().backup();
    });
}

bool Form1::askBeforeReplacingEverything(const QString& question) {
    klang(QStringLiteral("frage.wav"));
    // Every record and setting is at stake: the safe answer is the default, and Esc gives it too.
    return DialogService::instance().askBeforeLoss(this, question);
}

void Form1::RestoreAllClick() {
    ConfigFolder folder = configFolder();
    if (!folder.hasArchive()) return;
    if (!askBeforeReplacingEverything(rs(rs_x_wiederherstellen_frage))) return;
    guarded(this, [&] {
        storePendingEdit();
        Detached detached(this);
        folder.restore();
    });
    showReplacedFolder();
}

void Form1::ResetQuorixClick() {
    if (!askBeforeReplacingEverything(rs(rs_x_zuruecksetzen_frage))) return;
    guarded(this, [&] {
        storePendingEdit();
        Detached detached(this);
        configFolder().reset();
    });
    showReplacedFolder();
}

void Form1::showReplacedFolder() {
    if (!Settings) {
        // The table is closed and there are no settings: the message asked the user to end the program, so
        // nothing else can be used until then, and closing writes nothing.
        disableWindow();
        return;
    }
    // Replaced, or refused with the old records loaded again: either way the table was opened anew.
    showCurrentRecord();
}
