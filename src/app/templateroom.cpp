// Citation templates: the slots of the ribbon tab "Formatvorlage", the template editor and the example.
#include "templateroom.h"

#include "dialogservice.h"
#include "editorrules.h"
#include "examplepanel.h"
#include "formatentry.h"
#include "guard.h"
#include "icons.h"
#include "inifile.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "templatefields.h"
#include "templatepreset.h"
#include "templateslot.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Runs a handler when the watched control gets the keyboard focus.
class FocusInHook : public QObject {
public:
    // The hook is parented to the watched control, so it is deleted together with that control.
    FocusInHook(QWidget* watched, std::function<void()> handler) : QObject(watched), handler_(std::move(handler)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) handler_();
        // Returns false, so the focus event still reaches the control; the handler only watches
        // it.
        return false;
    }

private:
    std::function<void()> handler_;
};

// Settings section that holds the slot last saved into (Lastquote) and the template type (Typ).
const QString TemplatesSection = QStringLiteral("Templates");
// Object-name prefixes of the ribbon's slot radio buttons; slotButton appends the letter A, B or C
// to find one button.
const char LoadGroup[] = "SpkRadioButton_Laden";
const char SaveGroup[] = "SpkRadioButton_Sichern";

// Labels that get no member are found again by this object name in applyTemplateTexts when their
// texts are set.
QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
} // namespace

// Builds the controls before connecting them, because connectTemplates uses the widget pointers
// that buildTemplatePage sets.
TemplateRoom::TemplateRoom(AppState& state, Frame& frame, Ribbon& ribbon, QWidget& page)
    : Room(state, frame), ribbon_(ribbon), CitationTemplate(state.CitationTemplate),
      BibliographyTemplate(state.BibliographyTemplate) {
    buildTemplatePage(page);
    connectTemplates();
}

void TemplateRoom::buildTemplatePage(QWidget& page) {
    auto* v = new QVBoxLayout(&page);
    v->setContentsMargins(0, 0, 0, 0);
    // Holds the whole editor; showExample later adds the example panel at the end of this panel's
    // vertical layout.
    Panel_LitVerz = new QWidget(&page);
    Panel_LitVerz->setObjectName(QStringLiteral("Panel_LitVerz"));
    v->addWidget(Panel_LitVerz);
    auto* l = new QVBoxLayout(Panel_LitVerz);
    l->setContentsMargins(8, 6, 8, 0);

    auto* typeRow = new QHBoxLayout;
    Label_TypFormatvorlage = label(Panel_LitVerz, "Label_TypFormatvorlage");
    RadioButton1 = new QRadioButton(Panel_LitVerz);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // Citation is the ticked type until selectTemplateType ticks the saved one.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(Panel_LitVerz);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    typeRow->addWidget(Label_TypFormatvorlage);
    typeRow->addSpacing(12);
    typeRow->addWidget(RadioButton1);
    typeRow->addWidget(RadioButton2);
    typeRow->addStretch();
    l->addLayout(typeRow);

    auto tool = [this](const char* name, Icons::Id icon) {
        auto* b = new QToolButton(Panel_LitVerz);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(Icons::get(icon));
        b->setIconSize(QSize(24, 24));
        return b;
    };
    // Grid columns: 0 the available fields, 1 the add button, 2 the template's items, 3 move and
    // delete, 4 the style and author boxes; row 2 of column 2 holds the literal entry.
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    g->addWidget(label(Panel_LitVerz, "Label_verfuegbareFelder"), 0, 0);
    Feldliste = new QListWidget(Panel_LitVerz);
    Feldliste->setObjectName(QStringLiteral("Feldliste"));
    g->addWidget(Feldliste, 1, 0);
    BitAuswahlFelder = tool("BitAuswahlFelder", Icons::Id::AddField);
    g->addWidget(BitAuswahlFelder, 1, 1, Qt::AlignVCenter);
    g->addWidget(label(Panel_LitVerz, "Label_Reihenfolge"), 0, 2);
    Reihenfolge = new QListWidget(Panel_LitVerz);
    Reihenfolge->setObjectName(QStringLiteral("Reihenfolge"));
    Reihenfolge->setUniformItemSizes(true);
    g->addWidget(Reihenfolge, 1, 2);
    auto* moves = new QVBoxLayout;
    BitNachOben = tool("BitNachOben", Icons::Id::ItemUp);
    BitNachUnten = tool("BitNachUnten", Icons::Id::ItemDown);
    BitLoeschen = tool("BitLoeschen", Icons::Id::DeleteItem);
    moves->addStretch();
    moves->addWidget(BitNachOben);
    moves->addWidget(BitNachUnten);
    moves->addSpacing(12);
    moves->addWidget(BitLoeschen);
    moves->addStretch();
    g->addLayout(moves, 1, 3);
    auto* styles = new QVBoxLayout;
    EigenschaftenGroup = new QGroupBox(Panel_LitVerz);
    EigenschaftenGroup->setObjectName(QStringLiteral("EigenschaftenGroup"));
    auto* boxes = new QVBoxLayout(EigenschaftenGroup);
    // Three boxes in the order bold, underlined, italic. Box i toggles code position
    // TemplateCode::Bold + i and takes its text from the matching entry of the styles array in
    // applyTemplateTexts.
    for (int i = 0; i < 3; ++i) {
        auto* box = new QCheckBox(EigenschaftenGroup);
        box->setObjectName(QStringLiteral("EigenschaftenGroup%1").arg(i));
        boxes->addWidget(box);
        EigenschaftenBoxes.append(box);
    }
    styles->addWidget(EigenschaftenGroup);
    NurNachname = new QCheckBox(Panel_LitVerz);
    NurNachname->setObjectName(QStringLiteral("NurNachname"));
    Last_First = new QCheckBox(Panel_LitVerz);
    Last_First->setObjectName(QStringLiteral("Last_First"));
    // The style and author boxes come and go with the chosen item; the lists beside them keep their place.
    for (QWidget* w : std::initializer_list<QWidget*>{EigenschaftenGroup, NurNachname, Last_First}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    // These show only while an author item is chosen; ReihenfolgeSelectionChange decides that.
    NurNachname->hide();
    Last_First->hide();
    styles->addWidget(NurNachname);
    styles->addWidget(Last_First);
    styles->addStretch();
    g->addLayout(styles, 1, 4);
    auto* literal = new QHBoxLayout;
    literal->addWidget(label(Panel_LitVerz, "Label_zwischenzeichen"));
    EditFuellzeichen = new QLineEdit(Panel_LitVerz);
    EditFuellzeichen->setObjectName(QStringLiteral("EditFuellzeichen"));
    MarkAsEditor(EditFuellzeichen);
    literal->addWidget(EditFuellzeichen, 1);
    BitFuellzeichen = tool("BitFuellzeichen", Icons::Id::AddText);
    literal->addWidget(BitFuellzeichen);
    g->addLayout(literal, 2, 2);
    // Spare width goes two parts to the field list and three parts to the item list; row 1, with
    // the lists, takes the spare height.
    g->setColumnStretch(0, 2);
    g->setColumnStretch(2, 3);
    g->setRowStretch(1, 1);
    l->addLayout(g, 1);
}

void TemplateRoom::connectTemplates() {
    connect(ribbon_.button("SpkLaden"), &QToolButton::clicked, this, [this] {
        // Asked for by the user: a slot file too large for templates is named again.
        oversizedSlotFile_.clear();
        SpkLadenVonClick();
    });
    connect(ribbon_.button("PresetLaden"), &QToolButton::clicked, this, &TemplateRoom::PresetLadenClick);
    connect(ribbon_.button("VorlageSichern"), &QToolButton::clicked, this, [this] { VorlageSichernClick(); });
    // One switch unticks one button and ticks the other: following one of them runs the switch once.
    connect(RadioButton1, &QRadioButton::toggled, this, &TemplateRoom::Typ_FormatvorlageSelectionChanged);
    connect(Reihenfolge, &QListWidget::clicked, this, &TemplateRoom::ReihenfolgeClick);
    connect(Reihenfolge, &QListWidget::itemSelectionChanged, this, &TemplateRoom::ReihenfolgeSelectionChange);
    // Each box's lambda captures its own index, so one handler serves all three boxes.
    for (int i = 0; i < EigenschaftenBoxes.size(); ++i)
        connect(EigenschaftenBoxes[i], &QCheckBox::clicked, this, [this, i] { EigenschaftenGroupItemClick(i); });
    connect(NurNachname, &QCheckBox::clicked, this, &TemplateRoom::NurNachnameChange);
    connect(Last_First, &QCheckBox::clicked, this, &TemplateRoom::Last_FirstChange);
    connect(BitAuswahlFelder, &QToolButton::clicked, this, &TemplateRoom::BitAuswahlFelderClick);
    connect(Feldliste, &QListWidget::itemDoubleClicked, this, &TemplateRoom::FeldlisteDblClick);
    connect(Feldliste, &QListWidget::clicked, this, &TemplateRoom::FeldlisteClick);
    connect(BitFuellzeichen, &QToolButton::clicked, this, &TemplateRoom::BitFuellzeichenClick);
    // Enter in the literal field adds the literal just as the button does.
    connect(EditFuellzeichen, &QLineEdit::returnPressed, this, &TemplateRoom::BitFuellzeichenClick);
    // The hook is owned by the field; nothing else keeps its pointer.
    new FocusInHook(EditFuellzeichen, [this] { EditFuellzeichenEnter(); });
    connect(BitNachOben, &QToolButton::clicked, this, &TemplateRoom::BitNachObenClick);
    connect(BitNachUnten, &QToolButton::clicked, this, &TemplateRoom::BitNachUntenClick);
    connect(BitLoeschen, &QToolButton::clicked, this, &TemplateRoom::BitLoeschenClick);
}

// ---------------------------------------------------------------- start-up, language, close

void TemplateRoom::loadTemplatesAtStart() {
    // Both lists start empty, so a slot that fails to load leaves an empty editor.
    CitationTemplate.clear();
    BibliographyTemplate.clear();
    // The slot last saved into, A by default; an unknown letter leaves both radio groups as they
    // are.
    const QString letter =
        state_.Settings->readString(TemplatesSection, QStringLiteral("Lastquote"), QStringLiteral("A"));
    if (TemplateSlot::isLetter(letter)) {
        slotButton(LoadGroup, letter)->setChecked(true);
        slotButton(SaveGroup, letter)->setChecked(true);
    }
    // Set before loading, so saves from here on are allowed, such as those on a type switch or
    // when leaving the tab.
    templatesLoaded_ = true;
    SpkLadenVonClick();
}

void TemplateRoom::applyTemplateTexts() {
    if (auto* l = Panel_LitVerz->findChild<QLabel*>(QStringLiteral("Label_verfuegbareFelder")))
        l->setText(rs(rs_verfuegbarefelder));
    if (auto* l = Panel_LitVerz->findChild<QLabel*>(QStringLiteral("Label_Reihenfolge")))
        l->setText(rs(rs_zitate_sollen_enthalten));
    if (auto* l = Panel_LitVerz->findChild<QLabel*>(QStringLiteral("Label_zwischenzeichen")))
        l->setText(rs(rs_fuellzeichen));
    NurNachname->setText(rs(rs_nurnachname));
    Last_First->setText(rs(rs_last_first));

    QFont typeFont = Panel_LitVerz->font();
    // The type label is drawn 4 pixels taller than the form font's text height for the same words.
    typeFont.setPixelSize(TextHeightInFormFont(rs(rs_formatvorlage)) + 4);
    Label_TypFormatvorlage->setFont(typeFont);
    Label_TypFormatvorlage->setText(rs(rs_formatvorlage) + QLatin1Char(' ') + rs(rs_fuer) + QLatin1Char(':'));

    RadioButton1->setText(rs(rs_quellverweis));
    RadioButton2->setText(rs(rs_literaturverzeichnis));
    // If the saved type differs from the ticked one, this fires the type switch through toggled.
    // Before start-up has loaded a slot, that switch returns at once.
    selectTemplateType();

    // Same order as the boxes: bold, underlined, italic.
    const RsId styles[] = {rs_fett, rs_unterstrichen, rs_kursiv};
    for (int i = 0; i < EigenschaftenBoxes.size(); ++i)
        EigenschaftenBoxes[i]->setText(rs(styles[i]));
}

void TemplateRoom::showInNewLanguage() {
    // Before start-up has loaded templates there is nothing to redraw.
    if (templatesLoaded_) refreshTemplateEditor();
}

void TemplateRoom::selectTemplateType() {
    // Any nonzero Typ means the bibliography; 0 or a missing entry means citations.
    if (state_.Settings->readInteger(TemplatesSection, QStringLiteral("Typ"), 0) != 0)
        RadioButton2->setChecked(true);
    else
        RadioButton1->setChecked(true);
}

void TemplateRoom::saveTemplatesAtClose() {
    // Without a loaded slot the lists are empty, and saving them would empty the slot's file.
    if (!templatesLoaded_) return;
    const QString letter =
        state_.Settings->readString(TemplatesSection, QStringLiteral("Lastquote"), QStringLiteral("A"));
    // The save group is reset to the slot last saved into, so closing writes back there and not to
    // a slot only ticked since.
    if (TemplateSlot::isLetter(letter)) slotButton(SaveGroup, letter)->setChecked(true);
    klang(QStringLiteral("open.wav"));
    saveTemplateSlot();
}

// ---------------------------------------------------------------- slots and preset

QRadioButton* TemplateRoom::slotButton(const char* group, const QString& letter) const {
    // Looks among the ribbon's children: the prefix SpkRadioButton_Laden with letter B names the
    // load button of slot B.
    return ribbon_.findChild<QRadioButton*>(QString::fromLatin1(group) + letter);
}

QString TemplateRoom::slotLetter(const char* group) const {
    // Returns the first ticked of A, B and C, or an empty letter when none is ticked.
    for (const char* letter : {"A", "B", "C"})
        if (slotButton(group, QString::fromLatin1(letter))->isChecked()) return QString::fromLatin1(letter);
    return QString();
}

TemplateList& TemplateRoom::shownTemplate() {
    // Every editing handler works on the list of the ticked type, so switching the type switches
    // which list they change.
    return RadioButton1->isChecked() ? CitationTemplate : BibliographyTemplate;
}

bool TemplateRoom::VorlageSichernClick() {
    klang(QStringLiteral("open.wav"));
    const int before = shownTemplate().count();
    // The result is what guarded gives back for the save. Callers reload the slot only when it is
    // true.
    const bool saved = guarded(window(), [&] { saveTemplateSlot(); });
    // Joined literals change the rows; the chosen row stays only where every row still is its item.
    refreshTemplateEditor(shownTemplate().count() == before ? chosenTemplateItem() : -1);
    return saved;
}

void TemplateRoom::saveTemplateSlot() {
    const QString letter = slotLetter(SaveGroup);
    const QString file = TemplateSlot::fileName(state_.ConfigDir, letter);
    // A file too large to be loaded stays as it is until the user puts a template into its slot: it is no more
    // written back (it would never go away) than replaced by the empty editor.
    if (file == oversizedSlotFile_ && CitationTemplate.count() == 0 && BibliographyTemplate.count() == 0) return;
    TemplateSlot::save(file, CitationTemplate, BibliographyTemplate);
    // Once a template has been written into that slot, the file counts as ordinary again, and a
    // later too-large load is reported anew.
    if (file == oversizedSlotFile_) oversizedSlotFile_.clear();
    // Remembers the slot for the next start-up and for closing.
    state_.Settings->writeString(TemplatesSection, QStringLiteral("Lastquote"), letter);
}

void TemplateRoom::SpkLadenVonClick() {
    const QString file = TemplateSlot::fileName(state_.ConfigDir, slotLetter(LoadGroup));
    TemplateSlot::LoadResult result = TemplateSlot::LoadResult::Missing;
    // If the load does not return, result keeps Missing, so no size message follows.
    guarded(window(), [&] { result = TemplateSlot::load(file, CitationTemplate, BibliographyTemplate); });
    if (result == TemplateSlot::LoadResult::TooLarge && file != oversizedSlotFile_) {
        // Said once: the slot is loaded again with every language switch and template type switch.
        oversizedSlotFile_ = file;
        // The message gets the native file name, the size limit in whole mebibytes and the item
        // limit. A limit of 2097152 bytes shows as 2.
        DialogService::instance().showError(window(), rs(rs_x_vorlage_zu_gross)
                                                          .arg(QDir::toNativeSeparators(file))
                                                          .arg(TemplateSlot::MaxBytes / (1024 * 1024))
                                                          .arg(TemplateSlot::MaxItems));
    }
    // Redrawn whatever the result, so the editor always shows what is now in memory.
    refreshTemplateEditor();
}

void TemplateRoom::PresetLadenClick() {
    // Replaces both lists in memory only; nothing reaches a file until the next save.
    CitationTemplate.setLines(TemplatePreset::citation());
    BibliographyTemplate.setLines(TemplatePreset::bibliography());
    refreshTemplateEditor();
}

void TemplateRoom::Typ_FormatvorlageSelectionChanged() {
    // Until start-up has loaded a slot the lists are empty: saving them would empty the slot's file.
    if (!templatesLoaded_) return;
    // 0 for citations and 1 for the bibliography, read back by selectTemplateType.
    state_.Settings->writeInteger(TemplatesSection, QStringLiteral("Typ"), RadioButton1->isChecked() ? 0 : 1);
    // A failed save keeps the edits in memory instead of loading over them.
    if (VorlageSichernClick()) SpkLadenVonClick();
}

void TemplateRoom::KTabSheet_FormatvorlageExit() {
    // Leaving the tab writes both lists into the ticked save slot.
    if (templatesLoaded_) VorlageSichernClick();
}

// ---------------------------------------------------------------- editor

void TemplateRoom::KTabSheet_FormatvorlageShow() {
    // The ribbon switches to its tab 2 even while closing; only the editor setup is skipped then.
    ribbon_.setCurrentTab(2);
    if (state_.IsClosing) return;
    // The style boxes stay hidden until an item is clicked.
    EigenschaftenGroup->hide();
    FillFieldList();
}

QList<QWidget*> TemplateRoom::tabOrder() const {
    QList<QWidget*> list;
    list << RadioButton1 << RadioButton2 << Feldliste << BitAuswahlFelder << Reihenfolge << BitNachOben << BitNachUnten
         << BitLoeschen;
    for (QCheckBox* box : EigenschaftenBoxes)
        list << box;
    list << NurNachname << Last_First << EditFuellzeichen << BitFuellzeichen;
    return list;
}

int TemplateRoom::chosenTemplateItem() const {
    const QList<QListWidgetItem*> chosen = Reihenfolge->selectedItems();
    // The row of the first selected item, or -1 when no row is selected.
    return chosen.isEmpty() ? -1 : Reihenfolge->row(chosen.first());
}

void TemplateRoom::rebuildTemplateDisplay(int chosen) {
    // Row i always shows item i of the shown template, in the item's styles.
    const QSignalBlocker blocker(Reihenfolge);
    const TemplateList& shown = shownTemplate();
    Reihenfolge->clear();
    for (int i = 0; i < shown.count(); ++i) {
        const TemplateItem item = shown.item(i);
        auto* row = new QListWidgetItem(TemplateFields::caption(item), Reihenfolge);
        QFont f = Reihenfolge->font();
        f.setBold(item.code().bold());
        f.setUnderline(item.code().underline());
        f.setItalic(item.code().italic());
        row->setFont(f);
    }
    // An out-of-range choice, such as -1 or a row past the end after a deletion, leaves no row
    // selected.
    if (chosen >= 0 && chosen < shown.count()) Reihenfolge->setCurrentRow(chosen);
}

void TemplateRoom::refreshTemplateEditor(int chosen) {
    // The list, the example and the choice of fields are rebuilt in this order. The field list is
    // built from the captions now in the template.
    rebuildTemplateDisplay(chosen);
    repaintExample();
    FillFieldList();
}

void TemplateRoom::repaintExample() {
    // The example panel exists only after showExample; until then nothing is repainted.
    if (BeispielPanel) BeispielPanel->update();
}

void TemplateRoom::showExample() {
    // Made once and added below the editor. Later calls reuse it and only reset its painter, font
    // and caption.
    if (!BeispielPanel) {
        BeispielPanel = new ExamplePanel(Panel_LitVerz);
        static_cast<QVBoxLayout*>(Panel_LitVerz->layout())->addWidget(BeispielPanel);
    }
    BeispielPanel->setObjectName(QStringLiteral("BeispielPanel"));
    // Every paint of the panel calls back into BeispielZitat.
    BeispielPanel->onPaint = [this](QPainter& painter) { return BeispielZitat(painter); };
    BeispielPanel->setFixedHeight(100);
    QFont f = Panel_LitVerz->font();
    // At least 8 pixels, even when the caption measures smaller in the form font.
    f.setPixelSize(qMax(8, TextHeightInFormFont(rs(rs_keindatensatz))));
    BeispielPanel->setFont(f);
    BeispielPanel->setCaption(rs(rs_keindatensatz));
    BeispielPanel->show();
    BeispielPanel->update();
}

void TemplateRoom::hideExample() {
    if (BeispielPanel) BeispielPanel->hide();
}

int TemplateRoom::TextHeightInFormFont(const QString& text) const {
    // Measures with the window's font, not this panel's, so sizes follow the form font.
    return QFontMetrics(Panel_LitVerz->window()->font()).boundingRect(text).height();
}

void TemplateRoom::FillFieldList() {
    // Each entry keeps the field's name under UserRole, which BitAuswahlFelderClick reads back;
    // the caption is only shown.
    Feldliste->clear();
    for (const TemplateFields::Choice& choice :
         TemplateFields::available(Main, TemplateFields::captions(shownTemplate()))) {
        auto* entry = new QListWidgetItem(choice.caption, Feldliste);
        entry->setData(Qt::UserRole, choice.name);
    }
}

void TemplateRoom::showItemStyles(int item) {
    // Box i shows code position TemplateCode::Bold + i of the chosen item.
    const TemplateCode code = shownTemplate().item(item).code();
    for (int i = 0; i < EigenschaftenBoxes.size(); ++i)
        EigenschaftenBoxes[i]->setChecked(code.isOn(TemplateCode::Bold + i));
}

void TemplateRoom::ReihenfolgeClick() {
    klang(QStringLiteral("click.wav"));
    const int item = chosenTemplateItem();
    // A click beside the rows chooses nothing and leaves the boxes hidden.
    if (item < 0) return;
    showItemStyles(item);
    EigenschaftenGroup->show();
}

void TemplateRoom::ReihenfolgeSelectionChange() {
    const int item = chosenTemplateItem();
    if (item < 0) return;
    // Boxes left showing another item's styles would change this one with the next click.
    if (!EigenschaftenGroup->isHidden()) showItemStyles(item);
    const TemplateItem chosen = shownTemplate().item(item);
    // Only author items offer the name formats; other items hide both boxes.
    if (!TemplateFields::isAuthorItem(Main, chosen)) {
        NurNachname->hide();
        Last_First->hide();
        return;
    }
    const QChar format = chosen.code().at(TemplateCode::Author);
    // '1' ticks NurNachname, '2' ticks Last_First and '0' ticks neither; any other character
    // leaves both boxes as they were.
    if (format == QLatin1Char('0') || format == QLatin1Char('1') || format == QLatin1Char('2')) {
        NurNachname->setChecked(format == QLatin1Char('1'));
        Last_First->setChecked(format == QLatin1Char('2'));
    }
    // Each box is greyed while the other is ticked: with '2', Last_First is ticked and NurNachname
    // is disabled.
    NurNachname->setEnabled(!Last_First->isChecked());
    Last_First->setEnabled(!NurNachname->isChecked());
    NurNachname->show();
    Last_First->show();
}

void TemplateRoom::EigenschaftenGroupItemClick(int index) {
    klang(QStringLiteral("click.wav"));
    Reihenfolge->setFocus();
    const int item = chosenTemplateItem();
    if (item < 0) return;
    // Writes '1' or '0' at the style's code position. The rebuild then shows the row in its new
    // style and keeps it chosen.
    shownTemplate().setCodePosition(item, TemplateCode::Bold + index,
                                    EigenschaftenBoxes[index]->isChecked() ? QLatin1Char('1') : QLatin1Char('0'));
    rebuildTemplateDisplay(item);
    repaintExample();
}

void TemplateRoom::setAuthorFormat(QCheckBox* box, QCheckBox* other, QChar format) {
    // The two boxes exclude each other, with or without a chosen item.
    other->setEnabled(!box->isChecked());
    const int item = chosenTemplateItem();
    if (item < 0) return;
    // Unticking writes '0', the plain format; ticking writes this box's format, '1' or '2'.
    shownTemplate().setCodePosition(item, TemplateCode::Author, box->isChecked() ? format : QLatin1Char('0'));
    rebuildTemplateDisplay(item);
    repaintExample();
}

void TemplateRoom::NurNachnameChange() {
    setAuthorFormat(NurNachname, Last_First, QLatin1Char('1'));
}

void TemplateRoom::Last_FirstChange() {
    setAuthorFormat(Last_First, NurNachname, QLatin1Char('2'));
}

void TemplateRoom::BitAuswahlFelderClick() {
    EigenschaftenGroup->hide();
    Feldliste->setFocus();
    // An empty choice list has nothing to add.
    if (Feldliste->count() == 0) return;
    const QList<QListWidgetItem*> chosen = Feldliste->selectedItems();
    // With no entry selected, the first entry is added.
    QListWidgetItem* entry = chosen.isEmpty() ? Feldliste->item(0) : chosen.first();
    shownTemplate().append(TemplateItem::field(entry->data(Qt::UserRole).toString()));
    // The chosen row is read back before the rebuild, so the selection stays; the new item is
    // appended last.
    rebuildTemplateDisplay(chosenTemplateItem());
    // The added field leaves the choice list. Its name was read above, before the entry is
    // deleted.
    delete entry;
    repaintExample();
}

void TemplateRoom::FeldlisteDblClick() {
    EigenschaftenGroup->hide();
    BitAuswahlFelderClick();
}

void TemplateRoom::FeldlisteClick() {
    EigenschaftenGroup->hide();
}

void TemplateRoom::BitFuellzeichenClick() {
    klang(QStringLiteral("click.wav"));
    // The chosen row is read before appending; the literal goes to the end, possibly empty, and
    // the rebuild keeps this row chosen.
    const int chosen = chosenTemplateItem();
    shownTemplate().appendLiteral(EditFuellzeichen->text());
    EigenschaftenGroup->hide();
    Reihenfolge->setFocus();
    rebuildTemplateDisplay(chosen);
    repaintExample();
}

void TemplateRoom::EditFuellzeichenEnter() {
    EigenschaftenGroup->hide();
}

void TemplateRoom::BitNachObenClick() {
    klang(QStringLiteral("click.wav"));
    Reihenfolge->setFocus();
    const int item = chosenTemplateItem();
    // moveUp reports false when the item cannot move; otherwise item 3 becomes row 2, and that row
    // stays chosen.
    if (item < 0 || !shownTemplate().moveUp(item)) return;
    rebuildTemplateDisplay(item - 1);
    repaintExample();
}

void TemplateRoom::BitNachUntenClick() {
    klang(QStringLiteral("click.wav"));
    Reihenfolge->setFocus();
    const int item = chosenTemplateItem();
    // Same as moving up, one row the other way: item 3 becomes row 4.
    if (item < 0 || !shownTemplate().moveDown(item)) return;
    rebuildTemplateDisplay(item + 1);
    repaintExample();
}

void TemplateRoom::BitLoeschenClick() {
    klang(QStringLiteral("knock.wav"));
    Reihenfolge->setFocus();
    const int item = chosenTemplateItem();
    if (item < 0) return;
    shownTemplate().removeAt(item);
    // No row is chosen after a deletion.
    rebuildTemplateDisplay(-1);
    // A failed save keeps the deletion in memory instead of loading the old items over it.
    if (VorlageSichernClick()) SpkLadenVonClick();
}

// ---------------------------------------------------------------- example

bool TemplateRoom::BeispielZitat(QPainter& painter) {
    // The new record of an empty table counts once something is typed into it.
    const bool noRecord = Main.recordCount() == 0 && !(Main.state() == RecordTable::State::Insert && Main.modified());
    // Without an active table or a record there is nothing to format, and the caption set by
    // showExample stays.
    if (state_.IsClosing || !Main.active() || noRecord) return false;
    // Clears the placeholder caption, so only the formatted pieces show.
    BeispielPanel->setCaption(QString());
    // Formats the current record of Main with the shown template, then lays the pieces out for the
    // panel's font and size.
    const QList<EntryPiece> pieces = FormatEntry(Main, shownTemplate(), state_.proseText());
    BeispielPanel->drawPieces(painter, ExamplePanel::place(pieces, BeispielPanel->font(), BeispielPanel->size()));
    return true;
}
