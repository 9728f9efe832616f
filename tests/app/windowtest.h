#pragma once

#include "form1.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QObject>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Tells a widget that it lost or got the keyboard focus, as moving the focus away or onto it does.
inline void focusOut(QWidget* w) {
    QFocusEvent e(QEvent::FocusOut);
    QApplication::sendEvent(w, &e);
}
inline void focusIn(QWidget* w) {
    QFocusEvent e(QEvent::FocusIn);
    QApplication::sendEvent(w, &e);
}

// Clicks into an edit between two characters, where a user puts the caret with the mouse.
inline void clickAtCaret(QLineEdit* edit, int position) {
    const int kept = edit->cursorPosition();
    edit->setCursorPosition(position);
    const QPoint at = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    edit->setCursorPosition(kept);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, at);
}
inline void clickAtCaret(QPlainTextEdit* memo, int position) {
    QTextCursor c(memo->document());
    c.setPosition(position);
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, memo->cursorRect(c).center());
}

// What the main-window tests share: each test function gets a new, empty configuration folder, scripted dialogs
// and a shown main window, and leaves nothing behind.
class WindowTest : public QObject {
protected:
    // Makes the configuration folder and the dialogs, then starts the window.
    void openWindow() {
        base_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", base_->path().toUtf8());
        dialogs_ = std::make_unique<ScriptedDialogs>();
        startWindow();
    }
    // Starts a (new) window on the configuration folder that is there.
    void startWindow() {
        w_ = std::make_unique<Form1>();
        w_->show();
    }
    // Adds count records while the table is detached; fill(table, i) sets the values of the i-th (from 0).
    template <typename Fill> void addRecordsDetached(int count, Fill fill) {
        Detached detached(w_.get());
        w_->Main.cancel();
        for (int i = 0; i < count; ++i) {
            w_->Main.append();
            fill(w_->Main, i);
            w_->Main.post();
        }
    }
    // Removes the window, the dialogs and the folder.
    void closeWindow() {
        w_.reset();
        dialogs_.reset();
        base_.reset();
    }

    std::unique_ptr<QTemporaryDir> base_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<Form1> w_;
};
