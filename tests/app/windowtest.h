#pragma once

#include "editorroom.h"
#include "extendedroom.h"
#include "filterroom.h"
#include "form1.h"
#include "gridroom.h"
#include "recordroom.h"
#include "scripteddialogs.h"
#include "userfieldsroom.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QTabWidget>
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

// Fails unless every editor and label of the type panel is shown whole: inside the visible part of the page "Basis",
// above the record table, and not hidden behind anything.
inline bool typeEditorsShownWhole(Form1& w, QString* failure) {
    const int page = w.KPageControl->currentIndex();
    if (page != 0) {
        *failure = QStringLiteral("page %1 is shown").arg(page);
        return false;
    }
    QWidget* viewport = w.KTabSheet_Basis;
    const QRect area(viewport->mapTo(&w, QPoint(0, 0)), viewport->size());
    const QRect table(w.Panel_Tabelle->mapTo(&w, QPoint(0, 0)), w.Panel_Tabelle->size());
    int count = 0;
    for (QWidget* child : w.editor()->Panel_dyn->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString name = child->objectName();
        if (!name.startsWith(QLatin1String("Ed")) && !name.startsWith(QLatin1String("Lab")) &&
            !name.startsWith(QLatin1String("Comb")))
            continue;
        ++count;
        const QRect r(child->mapTo(&w, QPoint(0, 0)), child->size());
        if (!child->isVisible() || !area.contains(r) || r.intersects(table) ||
            child->visibleRegion().boundingRect() != child->rect()) {
            *failure = QStringLiteral("%1 at (%2,%3 %4x%5) is not shown whole in (%6,%7 %8x%9)")
                           .arg(name)
                           .arg(r.x())
                           .arg(r.y())
                           .arg(r.width())
                           .arg(r.height())
                           .arg(area.x())
                           .arg(area.y())
                           .arg(area.width())
                           .arg(area.height());
            return false;
        }
    }
    if (count == 0) *failure = QStringLiteral("the type panel holds no editor");
    return count > 0;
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
        w_->state().Main.cancel();
        for (int i = 0; i < count; ++i) {
            w_->state().Main.append();
            fill(w_->state().Main, i);
            w_->state().Main.post();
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
