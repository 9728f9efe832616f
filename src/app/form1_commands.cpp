// Commands of the record editor's single editors, the keyboard shortcuts and the delete commands.
#include "abstractroom.h"
#include "autocomplete.h"
#include "dbcombobox.h"
#include "dbedit.h"
#include "dialogservice.h"
#include "duplicatekeys.h"
#include "editorroom.h"
#include "editorrules.h"
#include "entrytypes.h"
#include "extendedroom.h"
#include "form1.h"
#include "guard.h"
#include "helpers.h"
#include "recordfields.h"
#include "recordgrid.h"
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
    connect(ribbonButton("NeuerDatensatz"), &QToolButton::clicked, this, &Form1::NeuerDatenSatzClick);
    connect(ribbonButton("DatensatzLoeschen"), &QToolButton::clicked, this, &Form1::DatensatzLoeschenClick);
    connect(ribbonButton("VorigerDatensatz"), &QToolButton::clicked, this, &Form1::VorigerDatensatzClick);
    connect(ribbonButton("NaechsterDatensatz"), &QToolButton::clicked, this, &Form1::NaechsterDatensatzClick);
    connect(ribbonButton("Duplikate_Entfernen"), &QToolButton::clicked, this, &Form1::Duplikate_EntfernenClick);
    connect(ribbonButton("Alles_loeschen"), &QToolButton::clicked, this, &Form1::Alles_loeschenClick);
    editor_->connectKeyEditor();
    editor_->connectUrlEditor();
    editor_->connectKeywordEditor();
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
    if (event->type() == QEvent::KeyPress && focused) window_->FormKeyDown(key);
    return false; // the key reaches the focused control as well
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched->parent() == editor_->Panel_dyn && IsEditor(watched)) {
        auto* editor = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::FocusIn)
            EditEnter(editor);
        else if (event->type() == QEvent::FocusOut)
            EditExit(editor);
        else if (event->type() == QEvent::MouseButtonDblClick)
            Behandeldoppelclick(editor);
    }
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

// ---------------------------------------------------------------- field editors of the type panel

void Form1::EditExit(QWidget* editor) {
    LastLeftEditorTop = editor->y();
}

void Form1::EditEnter(QWidget* editor) {
    // A popup whose editor went with a change of entry type serves nobody: the editor entered next gets its own,
    // even in the row left last.
    const bool idle = editor_->ActiveAutoComplete && !editor_->ActiveAutoComplete->editor();
    if (editor->y() == LastLeftEditorTop && !idle) return;
    auto* ed = qobject_cast<DbEdit*>(editor);
    if (!ed) return;
    const int index = AutoCompleteIndex(ed->dataField());
    // The keywords have their picker instead.
    if (index < 0 || index == AutoCompleteIndex(QStringLiteral("Schlagworte"))) return;
    if (editor_->ActiveAutoComplete) {
        // Freed later: it may be the control that is just losing the focus.
        editor_->ActiveAutoComplete->release();
        editor_->ActiveAutoComplete->deleteLater();
    }
    AutoCompleteWords.clear();
    {
        Detached detached(this);
        guarded(this, [&] { AutoCompleteWords = DistinctValues(Main, index); });
    }
    editor_->ActiveAutoComplete =
        new AutoComplete(editor_->Panel_dyn, QStringLiteral("keineDatei"), AutoCompleteWords, ed);
}

void Form1::Behandeldoppelclick(QWidget* editor) {
    klang(QStringLiteral("open.wav"));
    const QString chosen = abbreviationPicker ? abbreviationPicker() : QString();
    guarded(this, [&] {
        Main.edit();
        if (!chosen.isEmpty())
            if (auto* ed = qobject_cast<DbEdit*>(editor)) {
                ed->setText(chosen);
                Main.setAsString(Main.fieldByName(ed->dataField()), chosen);
            }
    });
}

// ---------------------------------------------------------------- keyboard shortcuts

void Form1::FormKeyDown(QKeyEvent* event) {
    QWidget* focused = QApplication::focusWidget();
    if (!IsEditor(focused) || SpkToolbar1->isAncestorOf(focused)) return;
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    // The open word-completion popup has its own use for Esc: it closes the popup, not the window.
    if (editor_->ActiveAutoComplete && focused == editor_->ActiveAutoComplete->editor() &&
        editor_->ActiveAutoComplete->takesKey(key))
        return;
    if (mods == Qt::AltModifier && key == Qt::Key_Left)
        VorigerDatensatzClick();
    else if (mods == Qt::AltModifier && key == Qt::Key_Right)
        NaechsterDatensatzClick();
    else if (mods != Qt::AltModifier && mods != Qt::ControlModifier) {
        // Ctrl+F, F3 and the page keys are the window's (windowKeyDown).
        if (key == Qt::Key_Escape)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        else if (key == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier))
            NeuerDatenSatzClick();
    }
}

// ---------------------------------------------------------------- navigation and new record

void Form1::VorigerDatensatzClick() {
    if (currentPage() == 2) abstract_->RichMemo1Exit();
    guarded(this, [this] { Main.prior(); });
}

void Form1::NaechsterDatensatzClick() {
    if (currentPage() == 2) abstract_->RichMemo1Exit();
    guarded(this, [this] { Main.next(); });
}

void Form1::NeuerDatenSatzClick() {
    klang(QStringLiteral("click.wav"));
    guarded(this, [this] { Main.append(); });
    showExtendedChoicesForNewRecord();
}

void Form1::showExtendedChoicesForNewRecord() {
    extended_->showExtendedChoicesForNewRecord();
}

// ---------------------------------------------------------------- deleting

void Form1::DatensatzLoeschenClick() {
    Tabelle->setFocus();
    SelectedRows& selected = Tabelle->selectedRows();
    if (selected.count() == 0) {
        guarded(this, [this] { Main.deleteRecord(); });
        return;
    }
    klang(QStringLiteral("frage.wav"));
    if (DialogService::instance().askBeforeLoss(this, rs(rs_wirklichausgewaehltedatensaetzeloeschen))) {
        // The one question stands for every selected record. The rule is switched off by the window, not taken from
        // the table: moving between records of other types rebuilds the editors, and their attach puts the
        // table's handlers back in the middle of the loop.
        askBeforeDelete_ = false;
        // The grid forgets deleted rows at once, so the bookmarks are taken before the first deletion.
        QList<RecordTable::Bookmark> marks;
        for (int i = 0; i < selected.count(); ++i)
            marks << selected.at(i);
        guarded(this, [&] {
            for (RecordTable::Bookmark bm : marks)
                if (Main.gotoBookmark(bm)) Main.deleteRecord();
        });
        askBeforeDelete_ = true;
    }
    Tabelle->clearSelectedRows();
}

void Form1::Duplikate_EntfernenClick() {
    const RecordTable::Bookmark kept = Main.bookmark();
    Detached detached(this);
    klang(QStringLiteral("frage.wav"));
    if (DialogService::instance().askBeforeLoss(this, rs(rs_duplikateentfernen) + QLatin1Char('?'))) {
        guarded(this, [this] { RemoveDuplicateKeys(Main); });
    }
    guarded(this, [&] {
        if (!Main.gotoBookmark(kept)) Main.first();
    });
}

void Form1::Alles_loeschenClick() {
    if (!DialogService::instance().askBeforeLoss(this, rs(rs_wirklichallesloeschen))) return;
    Detached detached(this);
    guarded(this, [this] {
        Main.first();
        while (!Main.isEmpty())
            Main.deleteRecord();
    });
}
