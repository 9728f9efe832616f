#include "autocomplete.h"

#include "dbedit.h"
#include "focusreason.h"
#include "resourcestrings.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QToolTip>

namespace {

constexpr int popupWidth = 300;
constexpr int popupHeight = 65;
constexpr int entryColumnWidth = 280;
constexpr int shownHintDelay = 10000;

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A copy of the key for another control, so that it arrives there as if typed there.
void resend(QWidget* target, const QKeyEvent* event) {
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->nativeScanCode(), event->nativeVirtualKey(),
                   event->nativeModifiers(), event->text(), event->isAutoRepeat(), event->count());
    QApplication::sendEvent(target, &copy);
}

} // namespace

AutoComplete::AutoComplete(QWidget* panel, const QString& wordFile, const QStringList& words, DbEdit* editor)
    : QTreeWidget(panel), editor_(editor), words_(CompletionWordList(words)) {
    Q_UNUSED(wordFile)
    setObjectName(QStringLiteral("AutoComplete"));
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setColumnWidth(0, entryColumnWidth);
    header()->setStretchLastSection(false);
    setFixedSize(popupWidth, popupHeight);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette colours = palette();
    const QPalette tip = QToolTip::palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, tip.color(QPalette::Active, QPalette::ToolTipBase));
        colours.setColor(group, QPalette::Text, tip.color(QPalette::Active, QPalette::ToolTipText));
    }
    // The chosen entry stays marked while the editor has the focus.
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
    setToolTip(rs(rs_autocomplete));
    hide();
    connect(this, &QTreeWidget::itemClicked, this, [this] { AutoCompleteClick(); });
    if (editor_) {
        editor_->installEventFilter(this);
        // A new text that nobody typed (another record shown) closes the list; typing opens it again.
        // The line edit reports a typed change first as edited, then as changed.
        connect(editor_, &QLineEdit::textEdited, this, [this] {
            typed_ = true;
            if (!taking_) EditOnChange();
        });
        connect(editor_, &QLineEdit::textChanged, this, [this] {
            if (!typed_ && !taking_) hidePopup();
            typed_ = false;
        });
        connect(editor_, &QObject::destroyed, this, [this] { hidePopup(); });
    }
}

AutoComplete::~AutoComplete() {
    release();
}

QStringList AutoComplete::entries() const {
    QStringList list;
    for (int i = 0; i < topLevelItemCount(); ++i)
        list << topLevelItem(i)->text(0);
    return list;
}

bool AutoComplete::takesKey(int key) const {
    return isVisible() && editor_ &&
           (isEnter(key) || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Escape);
}

void AutoComplete::release() {
    hidePopup();
    if (editor_) {
        editor_->removeEventFilter(this);
        disconnect(editor_, nullptr, this, nullptr);
    }
    editor_.clear();
}

void AutoComplete::hidePopup() {
    hide();
    hintDelay_.restore();
}

void AutoComplete::EditOnChange() {
    if (!editor_) return;
    if (!editor_->hasFocus()) editor_->setFocus();
    const QString text = editor_->text();
    const CompletionWord word = WordBeforeCaret(text, editor_->cursorPosition());
    hidePopup();
    if (word.length < MinCompletionLength) return;
    word_ = word;
    clear();
    for (const QString& entry : CompletionCandidates(words_, text.mid(word.start, word.length)))
        addTopLevelItem(new QTreeWidgetItem(QStringList{entry}));
    if (topLevelItemCount() == 0) return;
    setCurrentItem(topLevelItem(0));
    place();
    hintDelay_.raise(shownHintDelay);
    show();
    raise();
}

void AutoComplete::place() {
    // Below the editor in the upper half of the panel, above it in the lower half, so the list stays on the panel.
    const int top = editor_->y();
    const bool upperHalf = top < parentWidget()->height() / 2;
    move(editor_->x(), upperHalf ? top + editor_->height() : top - height());
}

bool AutoComplete::EditKeyDown(QKeyEvent* event) {
    if (!isVisible() || !editor_) return false;
    const int key = event->key();
    if (isEnter(key)) {
        AutoCompleteClick();
        return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        setFocus(Qt::OtherFocusReason);
        resend(this, event);
        return true;
    }
    if (key == Qt::Key_Escape) {
        hidePopup();
        return true;
    }
    return false;
}

bool AutoComplete::EditKeyPress(QKeyEvent* event) {
    if (!taken_ || !isEnter(event->key())) return false;
    taken_ = false;
    return true;
}

void AutoComplete::AutoCompleteClick() {
    if (!editor_) {
        hidePopup();
        return;
    }
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QTreeWidgetItem* item = selected.isEmpty() ? itemAt(0, 0) : selected.first();
    editor_->setFocus(Qt::OtherFocusReason);
    if (item) {
        const CompletedText done = TakeCompletion(editor_->text(), word_, item->text(0));
        taking_ = true;
        // Typed over the whole text, so the record gets the value and the user can undo the take.
        editor_->selectAll();
        editor_->insert(done.text);
        editor_->setCursorPosition(done.caret);
        taking_ = false;
    }
    taken_ = true;
    hidePopup();
}

bool AutoComplete::AutoCompleteKeyPress(QKeyEvent* event) {
    const int key = event->key();
    if (isEnter(key)) {
        AutoCompleteClick();
        return true;
    }
    if (key == Qt::Key_Escape) {
        hidePopup();
        if (editor_) editor_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (event->text().isEmpty() || !editor_) return false;
    // Typing goes on in the editor.
    editor_->setFocus(Qt::OtherFocusReason);
    resend(editor_, event);
    return true;
}

void AutoComplete::focusLeft(QFocusEvent* event) {
    // The list goes with the focus: it stays only while the focus moves between the editor and the list, or to
    // another window and back.
    QWidget* now = QApplication::focusWidget();
    if (UserMovedFocus(event->reason()) && now != this && now != editor_) hidePopup();
}

void AutoComplete::focusOutEvent(QFocusEvent* event) {
    QTreeWidget::focusOutEvent(event);
    focusLeft(event);
}

bool AutoComplete::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::FocusOut) focusLeft(static_cast<QFocusEvent*>(event));
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Both steps see every key, as a key press is first a key and then a character.
        const bool down = EditKeyDown(key);
        const bool press = EditKeyPress(key);
        return down || press;
    }
    return QTreeWidget::eventFilter(watched, event);
}

void AutoComplete::keyPressEvent(QKeyEvent* event) {
    if (!AutoCompleteKeyPress(event)) QTreeWidget::keyPressEvent(event);
}
