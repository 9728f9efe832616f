// The record editor's page "Basis" and keywords: the type choice, the field editors built for the type chosen and
// the editors every type has.
#include "editorroom.h"

#include "autocomplete.h"
#include "dbcombobox.h"
#include "dbedit.h"
#include "dialogservice.h"
#include "editorrules.h"
#include "entrytypes.h"
#include "form_schlagworte.h"
#include "guard.h"
#include "helpers.h"
#include "namedwidgets.h"
#include "radiogroup.h"
#include "recordfields.h"
#include "recordroom.h"
#include "resourcestrings.h"
#include "tablewalk.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

EditorRoom::EditorRoom(AppState& state, Frame& frame, const QWidget& ribbon, QWidget* basisPanel, QWidget* content)
    : Room(state, frame), ribbon_(ribbon) {
    Panel_dyn = new QWidget(content);
    Panel_dyn->setObjectName(QStringLiteral("Panel_dyn"));
    Panel_dyn->setFixedHeight(0); // until the editors of a type are built
    DokuTypWahl = new RadioGroup(4, basisPanel);
    DokuTypWahl->setObjectName(QStringLiteral("DokuTypWahl"));
    // Any change of the selected item rebuilds the type panel and writes the type, unless
    // typeChoiceAttached is off.
    connect(DokuTypWahl, &RadioGroup::changed, this, [this] { DokuTypWahlChange(); });
    // A new record shows the type chosen before; choosing that same type must still give it to the new record.
    connect(DokuTypWahl, &RadioGroup::clicked, this, [this](int index) {
        // The bounds check guards the EntryTypeNames lookup; re-clicking the type the active
        // record already holds does nothing, so no needless rebuild.
        if (index >= 0 && index < EntryTypeCount && Main.active() &&
            Main.asString(Fld::Typ) != QLatin1String(EntryTypeNames[index]))
            DokuTypWahlChange();
    });
    // Must come before the two connect calls, which use EditKuerzel, BtEditKuerzel, EditURL,
    // BtEditURL and LinkLabel and would meet null pointers otherwise.
    buildFixedEditors(basisPanel);
    connectKeyEditor();
    connectUrlEditor();
}

EditorRoom::~EditorRoom() = default;

void EditorRoom::buildFixedEditors(QWidget* basisPanel) {
    auto* h = new QHBoxLayout(basisPanel);
    h->setContentsMargins(5, 3, 5, 3);
    // Stretch factors 3 and 2 share the panel's width between the type choice and the grid of
    // fixed editors.
    h->addWidget(DokuTypWahl, 3);
    auto* right = new QWidget(basisPanel);
    auto* g = new QGridLayout(right);
    g->setContentsMargins(4, 4, 0, 0);
    g->setVerticalSpacing(2);
    g->setHorizontalSpacing(4);
    h->addWidget(right, 2);

    EditKuerzel = addEdit(right, QStringLiteral("EditKuerzel"));
    // Stays disabled until the button enables it; the focus-out in eventFilter disables it again
    // through EditKuerzelExit.
    EditKuerzel->setEnabled(false);
    BtEditKuerzel = new QToolButton(right);
    BtEditKuerzel->setObjectName(QStringLiteral("BtEditKuerzel"));
    MarkAsEditor(BtEditKuerzel);
    BtEditKuerzel->setText(QStringLiteral("…"));
    EditJahr = addEdit(right, QStringLiteral("EditJahr"));
    ComboSprache = new DbComboBox(right);
    ComboSprache->setObjectName(QStringLiteral("ComboSprache"));
    ComboSprache->addItems({"albanian", "bulgarian", "chechish",  "chinese", "croatian",   "danish",    "dutch",
                            "english",  "finish",    "french",    "german",  "greek",      "hungarian", "italian",
                            "japanese", "ngerman",   "norwegian", "polish",  "portuguese", "rumanian",  "russian",
                            "serbian",  "spanish",   "swedish",   "turkish", "ukenglish",  "[other]"});
    EditAblagecode = addEdit(right, QStringLiteral("EditAblagecode"));
    EditNotiz = addEdit(right, QStringLiteral("EditNotiz"));
    EditURL = addEdit(right, QStringLiteral("EditURL"));
    BtEditURL = new QToolButton(right);
    BtEditURL->setObjectName(QStringLiteral("BtEditURL"));
    MarkAsEditor(BtEditURL);
    BtEditURL->setText(QStringLiteral("…"));
    LinkLabel = addLabel(right, QStringLiteral("LinkLabel"));
    // Enabled only by EditURLChange for a non-empty address; eventFilter opens the link only while
    // it is enabled.
    LinkLabel->setEnabled(false);
    LinkLabel->setCursor(Qt::PointingHandCursor);

    int row = 0;
    // A row without a button lets the editor span columns 1 and 2; with one, the button takes
    // column 2. Six calls fill rows 0 to 5, leaving row 6 for LinkLabel.
    auto put = [&](const char* label, QWidget* editor, QWidget* button = nullptr) {
        g->addWidget(addLabel(right, QString::fromLatin1(label)), row, 0);
        g->addWidget(editor, row, 1, 1, button ? 1 : 2);
        if (button) g->addWidget(button, row, 2);
        ++row;
    };
    put("Label_kuerzel", EditKuerzel, BtEditKuerzel);
    put("Label_Jahr", EditJahr);
    put("Label_sprache", ComboSprache);
    put("Label_Ablagecode", EditAblagecode);
    put("Label_Notiz", EditNotiz);
    put("Label_URL", EditURL, BtEditURL);
    g->addWidget(LinkLabel, row, 1, 1, 2);
    // Only column 1 stretches, so the editors take the spare width and labels and buttons keep
    // theirs.
    g->setColumnStretch(1, 1);
}

void EditorRoom::setTypeCaptions(const QStringList& captions) {
    // The old flag is restored rather than set to true, so a refill while the record table is
    // detached leaves the choice detached.
    const bool attached = typeChoiceAttached;
    typeChoiceAttached = false; // refilling the choice is no change of the record's type
    DokuTypWahl->setItems(captions);
    typeChoiceAttached = attached;
}

// ---------------------------------------------------------------- key editor

void EditorRoom::BtEditKuerzelClick() {
    // The key as it stands now is what a refused key gives way to.
    keyEdit_.begin(Main);
    // Enabling lets the user type; the next focus-out ends the edit in EditKuerzelExit.
    EditKuerzel->setEnabled(true);
    EditKuerzel->setFocus();
}

void EditorRoom::EditKuerzelExit() {
    // Focus-outs of the disabled editor are not key edits; disabling before the message means
    // focus changes during the modal message return here too.
    if (!EditKuerzel->isEnabled()) return;
    EditKuerzel->setEnabled(false);
    // Accepted keys need nothing more; a refused one is announced, then takeBack returns the
    // record to the key saved by begin.
    if (!keyEdit_.refuses(Main, EditKuerzel->text())) return;
    DialogService::instance().showMessage(window(), rs(rs_kuerzelexistiertbereits));
    guarded(window(), [this] { keyEdit_.takeBack(Main); });
}

void EditorRoom::connectKeyEditor() {
    connect(BtEditKuerzel, &QToolButton::clicked, this, &EditorRoom::BtEditKuerzelClick);
    EditKuerzel->installEventFilter(this);
}

// ---------------------------------------------------------------- URL editor

void EditorRoom::BtEditURLClick() {
    // The URL is cleared and marked changed before the file dialog, so cancelling it leaves an
    // empty URL that the next focus-out or mouse leave posts.
    guarded(window(), [this] {
        Main.edit();
        Main.setAsString(Fld::URL, QString());
        urlEdited_ = true;
        const QString file =
            DialogService::instance().openFileName(window(), rs(rs_urleingeben), QString(), QStringLiteral("* (*)"));
        if (!file.isEmpty()) Main.setAsString(Fld::URL, file);
    });
    EditURL->setFocus();
}

void EditorRoom::EditURLChange(const QString& text) {
    if (text.isEmpty()) {
        LinkLabel->setEnabled(false);
        return;
    }
    LinkLabel->setEnabled(true);
    LinkLabel->setToolTip(text.startsWith(QLatin1String("www")) ? QStringLiteral("http://") + text : text);
}

void EditorRoom::postChangedUrl() {
    // Only a changed address is stored: merely pointing at the editor changes nothing.
    if (!urlEdited_) return;
    // Cleared before posting, so one edit leads to at most one post even if the post is refused;
    // states other than Edit and Insert post nothing.
    urlEdited_ = false;
    guarded(window(), [this] {
        if (Main.state() == RecordTable::State::Edit || Main.state() == RecordTable::State::Insert) Main.post();
    });
}

void EditorRoom::EditURLMouseLeave() {
    // While the editor keeps the focus, the pointer leaving it waits for the focus-out instead.
    if (!EditURL->hasFocus()) postChangedUrl();
}

void EditorRoom::EditURLExit() {
    postChangedUrl();
}

void EditorRoom::connectUrlEditor() {
    connect(BtEditURL, &QToolButton::clicked, this, &EditorRoom::BtEditURLClick);
    connect(EditURL, &QLineEdit::textChanged, this, &EditorRoom::EditURLChange);
    // textEdited comes only from the user's typing, not from text set by the program, so loading a
    // record does not mark the URL changed.
    connect(EditURL, &QLineEdit::textEdited, this, [this] { urlEdited_ = true; });
    EditURL->installEventFilter(this);
    LinkLabel->installEventFilter(this);
}

bool EditorRoom::eventFilter(QObject* watched, QEvent* event) {
    // Each branch only reacts; every event still passes on to Room::eventFilter, so none is
    // consumed here.
    if (watched == EditKuerzel && event->type() == QEvent::FocusOut)
        EditKuerzelExit();
    else if (watched == EditSchlagworte && event->type() == QEvent::FocusOut)
        EditSchlagworteExit();
    else if (watched == EditURL && event->type() == QEvent::Leave)
        EditURLMouseLeave();
    else if (watched == EditURL && event->type() == QEvent::FocusOut)
        EditURLExit();
    else if (watched == LinkLabel && event->type() == QEvent::MouseButtonRelease && LinkLabel->isEnabled())
        DialogService::instance().openUrl(LinkLabel->toolTip());
    else if (watched->parent() == Panel_dyn && IsEditor(watched)) {
        // Only editors generated on Panel_dyn get here: retired ones are unmarked and no longer
        // filtered.
        auto* editor = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::FocusIn)
            EditEnter(editor);
        else if (event->type() == QEvent::FocusOut)
            EditExit(editor);
        else if (event->type() == QEvent::MouseButtonDblClick)
            Behandeldoppelclick(editor);
    }
    return Room::eventFilter(watched, event);
}

// ---------------------------------------------------------------- keywords

void EditorRoom::EditSchlagworteExit() {
    // Text is read before the guarded call, which stores it as typed.
    const QString typed = EditSchlagworte->text();
    guarded(window(), [&] { StoreTypedKeywords(Main, typed); });
}

void EditorRoom::SchlagwortButtonClick() {
    Form_schlagworte picker(window());
    picker.setWindowTitle(rs(rs_schlagworte));
    QStringList all;
    // The picker offers the keywords already stored across the records; if collecting them fails,
    // the list stays empty and the picker still opens.
    guarded(window(), [&] { all = FieldValuesSplit(Main, AutoCompleteIndex(QStringLiteral("Schlagworte"))); });
    // The record is changed only when Execute returns true.
    if (picker.Execute(all, EditSchlagworte->text()))
        guarded(window(), [&] {
            Main.edit();
            Main.setAsString(Fld::Schlagworte, JoinStrings(picker.keywords()));
        });
    EditSchlagworte->update();
}

QHBoxLayout* EditorRoom::buildKeywordRow(QWidget* panel) {
    auto* kw = new QHBoxLayout;
    kw->addWidget(addLabel(panel, QStringLiteral("Label_Schlagworte")));
    EditSchlagworte = addEdit(panel, QStringLiteral("EditSchlagworte"));
    kw->addWidget(EditSchlagworte, 1);
    SchlagwortButton = new QToolButton(panel);
    SchlagwortButton->setObjectName(QStringLiteral("SchlagwortButton"));
    SchlagwortButton->setText(QStringLiteral("…"));
    kw->addWidget(SchlagwortButton);
    EditSchlagworte->installEventFilter(this);
    connect(SchlagwortButton, &QToolButton::clicked, this, &EditorRoom::SchlagwortButtonClick);
    return kw;
}

// ---------------------------------------------------------------- the type-dependent panel

void EditorRoom::Sauber(QWidget* panel) {
    // Generated names are numbered: edits and labels from 0, the month combo and its label at
    // index n, the number of edits. The panel has more children than that highest index, so
    // probing 0 to the child count finds them all; with three edits, Ed0 to Ed2, Lab0 to Lab3 and
    // Comb3.
    static const char* const prefixes[] = {"Ed", "Comb", "Lab", "NLabel", "NChBx", "NEdit"};
    const int count = panel->children().size();
    for (int i = 0; i <= count; ++i)
        for (const char* prefix : prefixes)
            if (QWidget* w = panel->findChild<QWidget*>(QString::fromLatin1(prefix) + QString::number(i),
                                                        Qt::FindDirectChildrenOnly))
                retireEditor(w);
}

void EditorRoom::retireEditor(QWidget* editor) {
    // A rebuild can run inside an event of the very editor it removes: a key that searches or moves to a record of
    // another type, a focus change whose handler moves the cursor. Freed there, the editor would be used by Qt once
    // the handler returns. So it only leaves the form now, nameless, silent, unbound and hidden, and is freed when
    // the event loop is back.
    editor->setObjectName(QString());
    MarkAsEditor(editor, false);
    editor->removeEventFilter(this);
    editor->blockSignals(true);
    if (ActiveAutoComplete && ActiveAutoComplete->editor() == editor) ActiveAutoComplete->release();
    // Unbinding the field means the editor, still alive until deleteLater runs, no longer reads or
    // writes the record.
    if (auto* field = dynamic_cast<DataAware*>(editor)) field->setDataField(nullptr, QString());
    // Losing the focus here, as a freed editor does, rather than passing it on to the next control.
    QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == editor || editor->isAncestorOf(focused))) focused->clearFocus();
    editor->hide();
    editor->deleteLater();
}

void EditorRoom::DokuTypWahlChange() {
    if (!typeChoiceAttached) return;
    const int type = DokuTypWahl->itemIndex();
    // The panel stays hidden while its editors are taken off and rebuilt, and is shown again only
    // after the status bar update.
    Panel_dyn->hide();
    Sauber(Panel_dyn);
    {
        // Writing the type and building the new editors happen inside this scope; the status bar
        // and the whole-record form follow after it ends.
        Detached detached(&frame_);
        guarded(window(), [&] {
            // An index outside the type table writes nothing but still reaches buildTypeEditors.
            if (type >= 0 && type < EntryTypeCount) {
                Main.edit();
                Main.setAsString(Fld::Typ, QString::fromLatin1(EntryTypeNames[type]));
                Main.post();
            }
        });
        buildTypeEditors(type);
    }
    frame_.UpdateStatusBar();
    Panel_dyn->show();
    frame_.showWholeRecordForm();
}

void EditorRoom::buildTypeEditors(int type) {
    const QList<int> fields = EntryTypeEditorFields(type);
    // With ten or more fields, the first four editors span the width and the rest pair up in rows:
    // even indices on the left (left 110, label at 5), odd ones on the right (left 450, label at
    // 366), each 236 wide.
    const bool twoColumns = fields.size() >= 10;
    QList<DbEdit*> editors;
    QFont small = window()->font();
    small.setPointSize(9);
    auto centreLabel = [](QLabel* label, QWidget* editor) {
        label->adjustSize();
        label->move(label->x(), editor->y() + (editor->height() - label->height()) / 2);
    };
    for (const int fieldIndex : fields) {
        const int n = int(editors.size());
        const QString field = StandardFieldName(fieldIndex);
        auto* ed = new DbEdit(Panel_dyn);
        ed->setObjectName(QStringLiteral("Ed%1").arg(n));
        ed->setFont(small);
        ed->setDataField(&Main, field);
        auto* lab = new QLabel(FieldCaption(field), Panel_dyn);
        lab->setObjectName(QStringLiteral("Lab%1").arg(n));
        lab->setFont(small);
        lab->setBuddy(ed); // names the editor to screen readers
        const int h = ed->sizeHint().height();
        int left = 110, width = 620, labelLeft = 5;
        if (twoColumns && n >= 4) {
            width = 236;
            if (n % 2 == 1) {
                left = 450;
                labelLeft = width + 130;
            }
        }
        int top = 5;
        if (n > 0) {
            QWidget* above = editors[n - 1];
            // In the paired rows a half-width editor above is the row's partner, so the editor
            // before it is used: index 5 goes beside 4 (both below 3), index 6 below 4, index 7
            // beside 6.
            if (twoColumns && n >= 4 && above->width() != 620) above = editors[n - 2];
            top = above->y() + above->height();
        }
        ed->setGeometry(left, top, width, h);
        lab->move(labelLeft, top);
        centreLabel(lab, ed);
        ed->installEventFilter(this);
        ed->show();
        lab->show();
        editors << ed;
    }
    const int n = int(editors.size());
    // The month editor always follows the type's editors, directly under the last one, and takes
    // index n in its name.
    auto* month = new DbComboBox(Panel_dyn);
    month->setObjectName(QStringLiteral("Comb%1").arg(n));
    month->setFont(small);
    for (const char* m : MonthAbbreviations)
        month->addItem(QString::fromLatin1(m));
    month->setDataField(&Main, QStringLiteral("Monat"));
    auto* monthLabel = new QLabel(rs(rs_monat), Panel_dyn);
    monthLabel->setObjectName(QStringLiteral("Lab%1").arg(n));
    monthLabel->setFont(small);
    monthLabel->setBuddy(month);
    const int top = editors.isEmpty() ? 5 : editors.last()->y() + editors.last()->height();
    month->setGeometry(110, top, qMax(80, month->sizeHint().width()), month->sizeHint().height());
    monthLabel->move(5, top);
    centreLabel(monthLabel, month);
    month->show();
    monthLabel->show();
    // The panel's height is fitted to the month editor's bottom plus a 5-pixel margin.
    Panel_dyn->setFixedHeight(month->y() + month->height() + 5);
    // Where the month editor ends when the form stands unscrolled below the fixed editors, in client coordinates.
    LastEditorBottom = frame_.typeEditorsTop() + month->y() + month->height();

    // The identifier editors live elsewhere in the window and are found by name; each one missing
    // is skipped, and the type decides which stay enabled.
    const EntryTypeIdentifiers ids = IdentifiersOf(type);
    for (const char* name : {"LabelEAN", "EditEAN"})
        if (QWidget* w = window()->findChild<QWidget*>(QString::fromLatin1(name))) w->setEnabled(ids.ean);
    for (const char* name : {"LabelISBN", "EditISBN"})
        if (QWidget* w = window()->findChild<QWidget*>(QString::fromLatin1(name))) w->setEnabled(ids.isbn);
    for (const char* name : {"LabelISSN", "EditISSN"})
        if (QWidget* w = window()->findChild<QWidget*>(QString::fromLatin1(name))) w->setEnabled(ids.issn);
    if (QWidget* w = window()->findChild<QWidget*>(QStringLiteral("BtISBN"))) w->setEnabled(ids.lookup);
    // Built last, so the focus chain includes the editors just made.
    frame_.buildFocusChain();
}

// ---------------------------------------------------------------- field editors of the type panel

void EditorRoom::EditExit(QWidget* editor) {
    // The top of the editor left last lets EditEnter tell a new row from the same one.
    LastLeftEditorTop = editor->y();
}

void EditorRoom::EditEnter(QWidget* editor) {
    // A popup whose editor went with a change of entry type serves nobody: the editor entered next gets its own,
    // even in the row left last.
    const bool idle = ActiveAutoComplete && !ActiveAutoComplete->editor();
    // An editor at the same top as the one left last, such as its partner in a paired row, keeps
    // the current popup, unless that popup's editor has gone.
    if (editor->y() == LastLeftEditorTop && !idle) return;
    auto* ed = qobject_cast<DbEdit*>(editor);
    if (!ed) return;
    // A negative index means the field has no word completion.
    const int index = AutoCompleteIndex(ed->dataField());
    // The keywords have their picker instead.
    if (index < 0 || index == AutoCompleteIndex(QStringLiteral("Schlagworte"))) return;
    if (ActiveAutoComplete) {
        // Freed later: it may be the control that is just losing the focus.
        ActiveAutoComplete->release();
        ActiveAutoComplete->deleteLater();
    }
    AutoCompleteWords.clear();
    {
        Detached detached(&frame_);
        // Words are collected inside the Detached scope; if that fails the list stays empty and a
        // popup is still made.
        guarded(window(), [&] { AutoCompleteWords = DistinctValues(Main, index); });
    }
    ActiveAutoComplete = new AutoComplete(Panel_dyn, QStringLiteral("keineDatei"), AutoCompleteWords, ed);
}

void EditorRoom::Behandeldoppelclick(QWidget* editor) {
    klang(QStringLiteral("open.wav"));
    // With the hook unset, nothing is chosen.
    const QString chosen = abbreviationPicker ? abbreviationPicker() : QString();
    guarded(window(), [&] {
        // The record enters editing even when nothing is chosen; a choice goes both into the
        // editor's text and into its bound field.
        Main.edit();
        if (!chosen.isEmpty())
            if (auto* ed = qobject_cast<DbEdit*>(editor)) {
                ed->setText(chosen);
                Main.setAsString(Main.fieldByName(ed->dataField()), chosen);
            }
    });
}

// ---------------------------------------------------------------- keyboard shortcuts

void EditorRoom::FormKeyDown(QKeyEvent* event) {
    QWidget* focused = QApplication::focusWidget();
    // Only editor widgets outside the ribbon take these shortcuts.
    if (!IsEditor(focused) || ribbon_.isAncestorOf(focused)) return;
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    // The open word-completion popup has its own use for Esc: it closes the popup, not the window.
    if (ActiveAutoComplete && focused == ActiveAutoComplete->editor() && ActiveAutoComplete->takesKey(key)) return;
    // Alt with the arrow keys moves between records, only once setRecords has been called.
    if (mods == Qt::AltModifier && key == Qt::Key_Left && records_)
        records_->VorigerDatensatzClick();
    else if (mods == Qt::AltModifier && key == Qt::Key_Right && records_)
        records_->NaechsterDatensatzClick();
    else if (mods != Qt::AltModifier && mods != Qt::ControlModifier) {
        // Ctrl+F, F3 and the page keys are the window's (windowKeyDown).
        if (key == Qt::Key_Escape)
            QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
        else if (key == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier) && records_)
            records_->NeuerDatenSatzClick();
    }
}
