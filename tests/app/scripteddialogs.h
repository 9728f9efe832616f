#pragma once

#include "dialogservice.h"

#include <QStringList>

// Answers the window's questions from a script and records what it asked and showed, so no test blocks on a
// modal dialog or reaches the desktop.
class ScriptedDialogs : public DialogService {
public:
    ScriptedDialogs() { DialogService::setInstance(this); }
    ~ScriptedDialogs() override { DialogService::setInstance(nullptr); }

    QList<bool> answers;   // answers to the next questions; a missing answer is "Nein"
    QStringList fileNames; // answers to the next file dialogs; a missing one is a cancel
    QStringList questions; // the questions asked
    QStringList messages;  // information and error messages shown
    QStringList opened;    // documents and addresses handed to the desktop
    QStringList sounds;    // sound files played
    // The titles and filters of the open-file dialogs shown.
    QStringList fileDialogTitles;
    QStringList fileDialogFilters;

    bool askYesNo(QWidget*, const QString& text) override {
        questions << text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    // Also takes its answer from answers: true picks the risky one.
    bool askRisky(QWidget*, const QString& text, const QString&, const QString&) override {
        questions << text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void showMessage(QWidget*, const QString& text) override { messages << text; }
    void showError(QWidget*, const QString& text) override { messages << text; }
    QString openFileName(QWidget*, const QString& title, const QString&, const QString& filter) override {
        fileDialogTitles << title;
        fileDialogFilters << filter;
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&, bool) override {
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    bool openUrl(const QString& url) override {
        opened << url;
        return true;
    }
    void playSound(const QString& file) override { sounds << file; }
};
