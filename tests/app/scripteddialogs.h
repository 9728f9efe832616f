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
    // Answers to the next text questions; a missing one is a cancel.
    QList<std::optional<QString>> texts;
    // The text questions asked: caption, then prompt.
    QStringList textQuestions;
    QStringList questions; // the questions asked
    // The questions asked with the safe answer as the default (before deleting or replacing data).
    QStringList riskyQuestions;
    QStringList messages; // information and error messages shown
    QStringList opened;   // documents and addresses handed to the desktop
    QStringList sounds;   // sound files played
    int beeps = 0;        // refused inputs
    // The titles and filters of the open-file dialogs shown.
    QStringList fileDialogTitles;
    QStringList fileDialogFilters;
    // The titles and filters of the save-file dialogs shown.
    QStringList saveDialogTitles;
    QStringList saveDialogFilters;

    bool askYesNo(QWidget*, const QString& text) override {
        questions << text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    std::optional<QString> askText(QWidget*, const QString& caption, const QString& prompt, const QString&) override {
        textQuestions << caption << prompt;
        return texts.isEmpty() ? std::nullopt : texts.takeFirst();
    }
    // Also takes its answer from answers: true picks the risky one.
    bool askRisky(QWidget*, const QString& text, const QString&, const QString&) override {
        questions << text;
        riskyQuestions << text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void showMessage(QWidget*, const QString& text) override { messages << text; }
    void showError(QWidget*, const QString& text) override { messages << text; }
    QString openFileName(QWidget*, const QString& title, const QString&, const QString& filter) override {
        fileDialogTitles << title;
        fileDialogFilters << filter;
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    QString saveFileName(QWidget*, const QString& title, const QString&, const QString& filter, bool) override {
        saveDialogTitles << title;
        saveDialogFilters << filter;
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    bool openUrl(const QString& url) override {
        opened << url;
        return true;
    }
    void playSound(const QString& file) override { sounds << file; }
    void beep() override { ++beeps; }
};
