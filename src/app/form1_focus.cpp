// The window by keyboard: one focus chain in reading order, the keys that work anywhere in the window, the page keys,
// the way to the ribbon and back, and the focus after a search hit.
#include "abstractroom.h"
#include "autocomplete.h"
#include "choicebox.h"
#include "dbcombobox.h"
#include "dbedit.h"
#include "dbmemo.h"
#include "editorroom.h"
#include "extendedroom.h"
#include "filterroom.h"
#include "form1.h"
#include "radiogroup.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "ribbon.h"
#include "searchroom.h"
#include "templateroom.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace {

// Generated editors in reading order: row by row, from left to right.
QList<QWidget*> inReadingOrder(QList<QWidget*> widgets) {
    std::stable_sort(widgets.begin(), widgets.end(), [](const QWidget* a, const QWidget* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    return widgets;
}

bool takesTab(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

} // namespace

QList<QWidget*> Form1::pageEditors(int page) const {
    QList<QWidget*> list;
    const auto named = [this](const char* name) { return findChild<QWidget*>(QString::fromLatin1(name)); };
    switch (page) {
    case 0: {
        // The entry type and its editors first, then the editors every type has.
        for (QAbstractButton* b : editor_->DokuTypWahl->buttons())
            list << b;
        QList<QWidget*> typed;
        for (QWidget* w : editor_->Panel_dyn->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->objectName().startsWith(QLatin1String("Ed")) || w->objectName().startsWith(QLatin1String("Comb")))
                typed << w;
        list << inReadingOrder(typed);
        list << editor_->EditKuerzel << editor_->BtEditKuerzel << editor_->EditJahr << editor_->ComboSprache
             << editor_->EditAblagecode << editor_->EditNotiz << editor_->EditURL << editor_->BtEditURL;
        break;
    }
    case 1:
        list << extended_->tabOrder();
        break;
    case 2:
        list << abstract_->RichMemo1 << editor_->EditSchlagworte << editor_->SchlagwortButton << abstract_->DBMemo1;
        break;
    case 3: {
        list << named("BtNeuesFeld") << named("BtFeldLoeschen");
        QList<QWidget*> rows;
        for (QWidget* w : Panel_Optional->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->objectName().startsWith(QLatin1String("NEdit")) ||
                w->objectName().startsWith(QLatin1String("NChBx")))
                rows << w;
        list << inReadingOrder(rows);
        break;
    }
    case 4:
        list << templates_->tabOrder();
        break;
    default:
        break;
    }
    list.removeAll(nullptr);
    return list;
}

void Form1::buildFocusChain() {
    // Tab and Shift+Tab run through one chain: the filter row, the page tabs, the editors of the page shown (the
    // other pages' are hidden and so skipped), the grid, and round again.
    QList<QWidget*> chain{filter_->FilterEdit, filter_->CBFilterfeld, KPageControl->tabBar()};
    for (int page = 0; page < KPageControl->count(); ++page)
        chain << pageEditors(page);
    chain << Tabelle;
    for (int i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i), chain.at(i + 1));
}

QWidget* Form1::firstEditorOfPage(int page) const {
    for (QWidget* w : pageEditors(page)) {
        auto* radio = qobject_cast<QRadioButton*>(w);
        if (radio && !radio->isChecked() && qobject_cast<RadioGroup*>(radio->parentWidget())) {
            // A group counts by its stop: the chosen item, or the first.
            if (w != static_cast<RadioGroup*>(radio->parentWidget())->tabStop()) continue;
        }
        if (takesTab(w)) return w;
    }
    return KPageControl->tabBar();
}

void Form1::focusWhenBuilt(const std::function<QWidget*()>& editor, Qt::FocusReason reason) {
    QPointer<QWidget> focused = editor();
    if (focused) focused->setFocus(reason);
    // An editor that is replaced after this event (a rebuild that waits for the end of the key's event) hands the
    // focus on to the one built in its place.
    QMetaObject::invokeMethod(
        this,
        [focused, editor, reason] {
            if (focused) return;
            if (QWidget* w = editor()) w->setFocus(reason);
        },
        Qt::QueuedConnection);
}

QWidget* Form1::editorOfField(int field) const {
    if (field < 0 || field >= Main.fieldCount()) return nullptr;
    switch (field) {
    case Fld::Kuerzel:
        // The key's editor opens only through its button.
        return editor_->EditKuerzel->isEnabled() ? static_cast<QWidget*>(editor_->EditKuerzel) : editor_->BtEditKuerzel;
    case Fld::Kreuzreferenz:
        return extended_->CBKreuzref;
    case Fld::Geschlecht:
        return extended_->CBGender;
    case Fld::Status:
        return extended_->StatusGroup->tabStop();
    case Fld::Bewertung:
        return extended_->TITrackBar1;
    case Fld::Kategorie:
        return extended_->AuswahlKat;
    case Fld::Abstrakt:
        return abstract_->RichMemo1;
    default:
        break;
    }
    const QString name = Main.field(field).name;
    for (QWidget* w : pageEditors(currentPage()))
        if (auto* bound = dynamic_cast<DataAware*>(w); bound && bound->dataField() == name) return w;
    return nullptr;
}

void Form1::focusEditorOfField(int field) {
    // The editor that shows the hit, or the page's first when that one cannot take the focus.
    focusWhenBuilt(
        [this, field] {
            QWidget* editor = editorOfField(field);
            return editor && editor->isVisible() && editor->isEnabled() ? editor : firstEditorOfPage(currentPage());
        },
        Qt::OtherFocusReason);
}

void Form1::toggleRibbonKeyboard() {
    if (SpkToolbar1->inKeyboardMode())
        SpkToolbar1->leaveKeyboard();
    else
        SpkToolbar1->enterKeyboard(QApplication::focusWidget());
}

bool Form1::windowKeyDown(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    if (event->type() == QEvent::KeyRelease) {
        // Alt pressed and released alone goes to the ribbon and back, as F10 does.
        const bool alone = key == Qt::Key_Alt && altAlone_;
        altAlone_ = false;
        if (alone) toggleRibbonKeyboard();
        return alone;
    }
    if (event->type() != QEvent::KeyPress) return false;
    altAlone_ = key == Qt::Key_Alt && !event->isAutoRepeat() && (mods & ~Qt::AltModifier) == 0;
    QWidget* focused = QApplication::focusWidget();
    if (key == Qt::Key_F10 && mods == Qt::NoModifier) {
        toggleRibbonKeyboard();
        return true;
    }
    // The search keys belong to the window: they work wherever the focus is in it.
    if (key == Qt::Key_F && mods == Qt::ControlModifier) {
        search_->SuchBtnClick(true);
        return true;
    }
    if (key == Qt::Key_F3 && mods != Qt::AltModifier && mods != Qt::ControlModifier) {
        search_->SuchBtnClick(false);
        return true;
    }
    // Ctrl+Left and Ctrl+Right turn the pages from any of their editors, the page tabs and the field editors; the
    // focus goes into the first editor of the page shown, where the keys go on working.
    const bool pageKey = mods == Qt::ControlModifier && (key == Qt::Key_Left || key == Qt::Key_Right);
    if (pageKey && focused && (KPageControl->isAncestorOf(focused) || IsEditor(focused)) &&
        !(editor_->ActiveAutoComplete && focused == editor_->ActiveAutoComplete->editor() &&
          editor_->ActiveAutoComplete->takesKey(key))) {
        const int page = currentPage() + (key == Qt::Key_Left ? -1 : 1);
        if (page < 0 || page > 4) return false;
        showPage(page);
        focusWhenBuilt([this] { return firstEditorOfPage(currentPage()); }, Qt::TabFocusReason);
        return true;
    }
    return false;
}
