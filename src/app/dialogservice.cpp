/*
 * Carries out each request of the window on the desktop through Qt: message boxes captioned
 * "Quorix" with the program's own answer texts, the one-line input dialog, the file dialogs, the
 * desktop's URL handler, the sound player and the application bell. Callers reach the service
 * through instance(), which reads one pointer that setInstance can swap for another object, so
 * they get whichever service is installed; a null argument puts a built-in object back.
 */
#include "dialogservice.h"

#include "soundplayer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "resourcestrings.h"

namespace {
// Function-local statics make the built-in service on first use and a pointer to it; the pointer
// is returned by reference so setInstance can overwrite it.
DialogService*& current() {
    static DialogService real;
    static DialogService* service = &real;
    return service;
}
} // namespace

DialogService& DialogService::instance() {
    return *current();
}

void DialogService::setInstance(DialogService* service) {
    // The fallback for a null argument is a built-in DialogService kept here; the caller's object
    // is only pointed at, never deleted.
    static DialogService real;
    current() = service ? service : &real;
}

bool DialogService::askYesNo(QWidget* parent, const QString& text) {
    // Made with NoButton so that only the two buttons added below appear.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quorix"), text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(rs(rs_ja), QMessageBox::YesRole);
    QPushButton* no = box.addButton(rs(rs_nein), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    // Closing the box by Escape counts as "no"; any answer other than the yes button gives false.
    return box.clickedButton() == yes;
}

std::optional<QString> DialogService::askText(QWidget* parent, const QString& caption, const QString& prompt,
                                              const QString& text) {
    bool ok = false;
    // ok is false only when the dialog was cancelled; an empty answer confirmed with OK is still
    // returned, not turned into nullopt.
    const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
    if (!ok) return std::nullopt;
    return answer;
}

bool DialogService::askRisky(QWidget* parent, const QString& text, const QString& risky, const QString& safe) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Quorix"), text, QMessageBox::NoButton, parent);
    QPushButton* riskyButton = box.addButton(risky, QMessageBox::DestructiveRole);
    QPushButton* safeButton = box.addButton(safe, QMessageBox::RejectRole);
    // Safe answer is both the default and Escape's, so Enter or Escape alone never picks the risky
    // one.
    box.setDefaultButton(safeButton);
    box.setEscapeButton(safeButton);
    box.exec();
    return box.clickedButton() == riskyButton;
}

bool DialogService::askBeforeLoss(QWidget* parent, const QString& text) {
    return askRisky(parent, text, rs(rs_ja), rs(rs_nein));
}

void DialogService::showMessage(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QStringLiteral("Quorix"), text);
}

void DialogService::showError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QStringLiteral("Quorix"), text);
}

QString DialogService::openFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, dir, filter);
}

QString DialogService::saveFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter,
                                    bool confirmOverwrite) {
    // Default options make Qt ask before overwriting; with confirmOverwrite false that question is
    // left to the caller.
    return QFileDialog::getSaveFileName(parent, title, dir, filter, nullptr,
                                        confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
}

bool DialogService::openUrl(const QString& urlOrPath) {
    // An existing path becomes a file URL of its absolute path, so a relative path is resolved
    // against the current directory; anything else is parsed as user input, where a bare host name
    // gains a scheme.
    const QUrl url = QFileInfo::exists(urlOrPath) ? QUrl::fromLocalFile(QFileInfo(urlOrPath).absoluteFilePath())
                                                  : QUrl::fromUserInput(urlOrPath);
    // An invalid URL is never handed to the desktop.
    return url.isValid() && QDesktopServices::openUrl(url);
}

void DialogService::playSound(const QString& wavFile) {
    SoundPlayer::play(wavFile);
}

void DialogService::beep() {
    QApplication::beep();
}
