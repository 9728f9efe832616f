// The window's key filter and files dropped on the window.
#include "dbedit.h"
#include "dialogservice.h"
#include "editorroom.h"
#include "editorrules.h"
#include "entrytypes.h"
#include "extendedroom.h"
#include "form1.h"
#include "guard.h"
#include "helpers.h"
#include "recordfields.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "tablewalk.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

// ---------------------------------------------------------------- wiring

void Form1::connectEditorCommands() {
    // The window sees key presses before its controls: one filter on the application for the shortcuts.
    shortcutFilter_ = new ShortcutFilter(this);
    qApp->installEventFilter(shortcutFilter_);
}

ShortcutFilter::ShortcutFilter(Form1* window) : QObject(window), window_(window) {}

bool ShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    QWidget* focused = QApplication::focusWidget();
    const bool ours = focused ? target == focused && window_->isAncestorOf(target) : target == window_;
    if (!ours) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (window_->windowKeyDown(key)) return true;
    if (event->type() == QEvent::KeyPress && focused) window_->editor()->FormKeyDown(key);
    return false; // the key reaches the focused control as well
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    return QMainWindow::eventFilter(watched, event);
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    QStringList files;
    for (const QUrl& u : urls)
        files << (u.isLocalFile() ? u.toLocalFile() : u.toString());
    FormDropFiles(files);
    event->acceptProposedAction();
}

void Form1::FormDropFiles(const QStringList& files) {
    if (files.size() > 1) {
        DialogService::instance().showMessage(this, rs(rs_nureinedatei));
        return;
    }
    if (files.isEmpty()) return;
    guarded(this, [&] {
        Main.edit();
        Main.setAsString(Fld::URL, files.first());
    });
}

void Form1::showExtendedChoicesForNewRecord() {
    extended_->showExtendedChoicesForNewRecord();
}
