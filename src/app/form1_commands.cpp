// The window's key filter and files dropped on the window.
#include "dialogservice.h"
#include "editorroom.h"
#include "form1.h"
#include "guard.h"
#include "recordfields.h"
#include "resourcestrings.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

// ---------------------------------------------------------------- key filter

void Form1::installShortcutFilter() {
    // The filter's parent is the window, so it is deleted with it. Installed on the application,
    // it sees key events for every widget before they arrive.
    shortcutFilter_ = new ShortcutFilter(this);
    qApp->installEventFilter(shortcutFilter_);
}

ShortcutFilter::ShortcutFilter(Form1* window) : QObject(window), window_(window) {}

// Only key presses and releases are looked at; every other event passes through untouched.
bool ShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    QWidget* focused = QApplication::focusWidget();
    // A key counts only at the focused widget inside this window, or at the window itself when
    // nothing has focus. Other receivers of the same key are ignored, so the key is handled once.
    const bool ours = focused ? target == focused && window_->isAncestorOf(target) : target == window_;
    if (!ours) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // A key the window takes is swallowed; otherwise a key press with a focused widget also goes
    // to the editor's FormKeyDown.
    if (window_->windowKeyDown(key)) return true;
    if (event->type() == QEvent::KeyPress && focused) window_->editor()->FormKeyDown(key);
    return false; // the key reaches the focused control as well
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

// More than one dropped file only shows a message and stores nothing; an empty list does nothing.
// A single file name goes into the URL field of the current record, which is put into edit mode
// first.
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
