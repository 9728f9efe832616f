#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// Everything the window asks of the user or hands to the desktop: questions, messages, file dialogs, opening
// documents and addresses, playing sounds. The program uses the real thing; tests install scripted answers.
class DialogService {
public:
    virtual ~DialogService() = default;

    // Asks a yes/no question with the caption "Quorix"; true only for the yes button.
    virtual bool askYesNo(QWidget* parent, const QString& text);
    // Asks for one line of text under a caption, the edit holding text at first; nothing when cancelled.
    virtual std::optional<QString> askText(QWidget* parent, const QString& caption, const QString& prompt,
                                           const QString& text);
    // Asks whether to do something that cannot be undone, with two named answers; the safe one is the default and
    // the answer of Escape. True only for the risky answer.
    virtual bool askRisky(QWidget* parent, const QString& text, const QString& risky, const QString& safe);
    // Asks before deleting or replacing the user's data: "Ja" and "Nein", "Nein" the default and the answer of
    // Escape. True only for "Ja".
    bool askBeforeLoss(QWidget* parent, const QString& text);
    // Shows an information message.
    virtual void showMessage(QWidget* parent, const QString& text);
    // Shows an error message.
    virtual void showError(QWidget* parent, const QString& text);
    // Asks for an existing file; empty when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter);
    // Asks for a file to write; empty when cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter,
                                 bool confirmOverwrite);
    // Hands a web address or a file to the desktop; false when that failed.
    virtual bool openUrl(const QString& urlOrPath);
    // Plays a sound file in the background; silent when no player is installed.
    virtual void playSound(const QString& wavFile);
    // Sounds the desktop's bell: an input was refused.
    virtual void beep();

    // The service in use.
    static DialogService& instance();
    // Replaces the service (tests); the caller keeps ownership; nullptr returns to the real one.
    static void setInstance(DialogService* service);
};
