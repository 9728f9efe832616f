// Citation templates: the slots of the ribbon tab "Formatvorlage", the template editor and the example.
#include "dialogservice.h"
#include "examplepanel.h"
#include "form1.h"
#include "formatentry.h"
#include "guard.h"
#include "inifile.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "templatefields.h"
#include "templatepreset.h"
#include "templateslot.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// Runs a handler when the watched control gets the keyboard focus.
class FocusInHook : public QObject {
public:
    // The hook's parent is the watched control, so it is deleted with it; the caller keeps no
    // pointer to it.
    FocusInHook(QWidget* watched, std::function<void()> handler) : QObject(watched), handler_(std::move(handler)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) handler_();
        // Returning false lets the focus event reach the control as usual.
        return false;
    }

private:
    std::function<void()> handler_;
};

const QString TemplatesSection = QStringLiteral("Templates");
// Object names of the slot buttons are these prefixes plus a letter, e.g. "SpkRadioButton_Laden" +
// "B".
const char LoadGroup[] = "SpkRadioButton_Laden";
const char SaveGroup[] = "SpkRadioButton_Sichern";
} // namespace

void Form1::connectTemplates() {
    connect(ribbonButton("SpkLaden"), &QToolButton::clicked, this, [this] {
        // Asked for by the user: a slot file too large for templates is named again.
        oversizedSlotFile_.clear();
        SpkLadenVonClick();
    });
    connect(ribbonButton("PresetLaden"), &QToolButton::clicked, this, &Form1::PresetLadenClick);
    connect(ribbonButton("VorlageSichern"), &QToolButton::clicked, this, [this] { VorlageSichernClick(); });
    // One switch unticks one button and ticks the other: following one of them runs the switch once.
    connect(RadioButton1, &QRadioButton::toggled, this, &Form1::Typ_FormatvorlageSelectionChanged);
    connect(Reihenfolge, &QListWidget::clicked, this, &Form1::ReihenfolgeClick);
    connect(Reihenfolge, &QListWidget::itemSelectionChanged, this, &Form1::ReihenfolgeSelectionChange);
    // Box i sets style position Bold + i of the chosen item.
    for (int i = 0; i < EigenschaftenBoxes.size(); ++i)
        connect(EigenschaftenBoxes[i], &QCheckBox::clicked, this, [this, i] { EigenschaftenGroupItemClick(i); });
    connect(NurNachname, &QCheckBox::clicked, this, &Form1::NurNachnameChange);
    connect(Last_First, &QCheckBox::clicked, this, &Form1::Last_FirstChange);
    connect(BitAuswahlFelder, &QToolButton::clicked, this, &Form1::BitAuswahlFelderClick);
    connect(Feldliste, &QListWidget::itemDoubleClicked, this, &Form1::FeldlisteDblClick);
    connect(Feldliste, &QListWidget::clicked, this, &Form1::FeldlisteClick);
    connect(BitFuellzeichen, &QToolButton::clicked, this, &Form1::BitFuellzeichenClick);
    connect(EditFuellzeichen, &QLineEdit::returnPressed, this, &Form1::BitFuellzeichenClick);
    // Focus on the filler edit hides the style boxes, as the other non-item controls do.
    new FocusInHook(EditFuellzeichen, [this] { EditFuellzeichenEnter(); });
    connect(BitNachOben, &QToolButton::clicked, this, &Form1::BitNachObenClick);
    connect(BitNachUnten, &QToolButton::clicked, this, &Form1::BitNachUntenClick);
    connect(BitLoeschen, &QToolButton::clicked, this, &Form1::BitLoeschenClick);
}

// ---------------------------------------------------------------- start-up, language, close

void Form1::loadTemplatesAtStart() {
    CitationTemplate.clear();
    BibliographyTemplate.clear();
    // Lastquote holds the slot letter last saved into; a letter not accepted by
    // TemplateSlot::isLetter leaves the slot buttons as they are.
    const QString letter = Settings->readString(TemplatesSection, QStringLiteral("Lastquote"), QStringLiteral("A"));
    if (TemplateSlot::isLetter(letter)) {
        slotButton(LoadGroup, letter)->setChecked(true);
        slotButton(SaveGroup, letter)->setChecked(true);
    }
    // From here on, a type switch, leaving the template page and closing all save the lists into a
    // slot.
    templatesLoaded_ = true;
    SpkLadenVonClick();
}

void Form1::applyTemplateTexts() {
    if (auto* l = findChild<QLabel*>(QStringLiteral("Label_verfuegbareFelder"))) l->setText(rs(rs_verfuegbarefelder));
    if (auto* l = findChild<QLabel*>(QStringLiteral("Label_Reihenfolge"))) l->setText(rs(rs_zitate_sollen_enthalten));
    if (auto* l = findChild<QLabel*>(QStringLiteral("Label_zwischenzeichen"))) l->setText(rs(rs_fuellzeichen));
    NurNachname->setText(rs(rs_nurnachname));
    Last_First->setText(rs(rs_last_first));

    QFont typeFont = font();
    // The type caption is drawn 4 pixels taller than the text height it has in the form's font.
    typeFont.setPixelSize(TextHeightInFormFont(rs(rs_formatvorlage)) + 4);
    Label_TypFormatvorlage->setFont(typeFont);
    Label_TypFormatvorlage->setText(rs(rs_formatvorlage) + QLatin1Char(' ') + rs(rs_fuer) + QLatin1Char(':'));

    RadioButton1->setText(rs(rs_quellverweis));
    RadioButton2->setText(rs(rs_literaturverzeichnis));
    // Setting the radio button can toggle RadioButton1 and so run the type switch, which saves and
    // reloads once templates are loaded.
    selectTemplateType();

    // The i-th box gets the i-th of these names, in the same order as the positions Bold + i.
    const RsId styles[] = {rs_fett, rs_unterstrichen, rs_kursiv};
    for (int i = 0; i < EigenschaftenBoxes.size(); ++i)
        EigenschaftenBoxes[i]->setText(rs(styles[i]));
}

void Form1::selectTemplateType() {
    if (Settings->readInteger(TemplatesSection, QStringLiteral("Typ"), 0) != 0)
        RadioButton2->setChecked(true);
    else
        RadioButton1->setChecked(true);
}

void Form1::saveTemplatesAtClose() {
    if (!templatesLoaded_) return;
    // At close the lists go into the slot last saved into, whichever save button the user left
    // ticked.
    const QString letter = Settings->readString(TemplatesSection, QStringLiteral("Lastquote"), QStringLiteral("A"));
    if (TemplateSlot::isLetter(letter)) slotButton(SaveGroup, letter)->setChecked(true);
    klang(QStringLiteral("open.wav"));
    saveTemplateSlot();
}

// ---------------------------------------------------------------- slots and preset

QRadioButton* Form1::slotButton(const char* group, const QString& letter) const {
    return SpkToolbar1->findChild<QRadioButton*>(QString::fromLatin1(group) + letter);
}

QString Form1::slotLetter(const char* group) const {
    // The letters are tried in order A, B, C, and the first ticked one wins; with none ticked the
    // result is empty.
    for (const char* letter : {"A", "B", "C"})
        if (slotButton(group, QString::fromLatin1(letter))->isChecked()) return QString::fromLatin1(letter);
    return QString();
}

TemplateList& Form1::shownTemplate() {
    // RadioButton1 ticked means the citation list is edited, otherwise the bibliography list.
    return RadioButton1->isChecked() ? CitationTemplate : BibliographyTemplate;
}

bool Form1::VorlageSichernClick() {
    klang(QStringLiteral("open.wav"));
    // The count before saving shows whether saving changed the rows: for example, 5 rows before
    // and 4 after means no row stays chosen.
    const int before = shownTemplate().count();
    const bool saved = guarded(this, [&] { saveTemplateSlot(); });
    // Joined literals change the rows; the chosen row stays only where every row still is its item.
    refreshTemplateEditor(shownTemplate().count() == before ? chosenTemplateItem() : -1);
    // The result tells callers whether the save went through, so they load the slot only then.
    return saved;
}

void Form1::saveTemplateSlot() {
    const QString letter = slotLetter(SaveGroup);
    const QString file = TemplateSlot::fileName(ConfigDir, letter);
    // A file too large to be loaded stays as it is until the user puts a template into its slot: it is no more
    // written back (it would never go away) than replaced by the empty editor.
    if (file == oversizedSlotFile_ && CitationTemplate.count() == 0 && BibliographyTemplate.count() == 0) return;
    TemplateSlot::save(file, CitationTemplate, BibliographyTemplate);
    // Once the slot has been written with the user's templates, the file no longer counts as too
    // large.
    if (file == oversizedSlotFile_) oversizedSlotFile_.clear();
    // Lastquote records the slot last written; start-up and close read it back.
    Settings->writeString(TemplatesSection, QStringLiteral("Lastquote"), letter);
}

void Form1::SpkLadenVonClick() {
    const QString file = TemplateSlot::fileName(ConfigDir, slotLetter(LoadGroup));
    // Missing stays when the load throws, so a failed load never shows the too-large message as
    // well.
    TemplateSlot::LoadResult result = TemplateSlot::LoadResult::Missing;
    guarded(this, [&] { result = TemplateSlot::load(file, CitationTemplate, BibliographyTemplate); });
    // Compared with the remembered file, so the message comes once per file until the load button
    // clears it.
    if (result == TemplateSlot::LoadResult::TooLarge && file != oversizedSlotFile_) {
        // Said once: the slot is loaded again with every language switch and template type switch.
        oversizedSlotFile_ = file;
        DialogService::instance().showError(this, rs(rs_x_vorlage_zu_gross)
                                                      .arg(QDir::toNativeSeparators(file))
                                                      .arg(TemplateSlot::MaxBytes / (1024 * 1024))
                                                      .arg(TemplateSlot::MaxItems));
    }
    // The editor is rebuilt whatever the load did, showing what the lists now hold.
    refreshTemplateEditor();
}

void Form1::PresetLadenClick() {
    // The preset replaces both lists in memory only; the slot file changes with the next save.
    CitationTemplate.setLines(TemplatePreset::citation());
    BibliographyTemplate.setLines(TemplatePreset::bibliography());
    refreshTemplateEditor();
}

void Form1::Typ_FormatvorlageSelectionChanged() {
    // Until start-up has loaded a slot the lists are empty: saving them would empty the slot's file.
    if (!templatesLoaded_) return;
    // Stored as 0 for citation and 1 for bibliography, the values selectTemplateType reads.
    Settings->writeInteger(TemplatesSection, QStringLiteral("Typ"), RadioButton1->isChecked() ? 0 : 1);
    // A failed save keeps the edits in memory instead of loading over them.
    if (VorlageSichernClick()) SpkLadenVonClick();
}

void Form1::KTabSheet_FormatvorlageExit() {
    // Leaving the template page saves both lists into the chosen save slot.
    if (templatesLoaded_) VorlageSichernClick();
}

// ---------------------------------------------------------------- editor

void Form1::KTabSheet_FormatvorlageShow() {
    // The ribbon follows to its template tab even while closing; only the editor work is skipped
    // then.
    SpkToolbar1->setCurrentTab(2);
    if (IsClosing) return;
    EigenschaftenGroup->hide();
    FillFieldList();
}

int Form1::chosenTemplateItem() const {
    const QList<QListWidgetItem*> chosen = Reihenfolge->selectedItems();
    // The row of the first selected item, or -1 when none is selected.
    return chosen.isEmpty() ? -1 : Reihenfolge->row(chosen.first());
}

void Form1::rebuildTemplateDisplay(int chosen) {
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
    // A chosen row outside the list, such as -1 after a deletion, leaves no row selected.
    if (chosen >= 0 && chosen < shown.count()) Reihenfolge->setCurrentRow(chosen);
}

void Form1::refreshTemplateEditor(int chosen) {
    rebuildTemplateDisplay(chosen);
    repaintExample();
    FillFieldList();
}

void Form1::repaintExample() {
    if (BeispielPanel) BeispielPanel->update();
}

void Form1::FillFieldList() {
    Feldliste->clear();
    // The choices come from the table's fields and the captions already in the shown template.
    for (const TemplateFields::Choice& choice :
         TemplateFields::available(Main, TemplateFields::captions(shownTemplate()))) {
        auto* entry = new QListWidgetItem(choice.caption, Feldliste);
        // The field's name is kept beside its caption, so appending goes by name, not by the shown
        // text.
        entry->setData(Qt::UserRole, choice.name);
    }
}

void Form1::showItemStyles(int item) {
    const TemplateCode code = shownTemplate().item(item).code();
    // Box i shows whether position Bold + i is on for the item.
    for (int i = 0; i < EigenschaftenBoxes.size(); ++i)
        EigenschaftenBoxes[i]->setChecked(code.isOn(TemplateCode::Bold + i));
}

void Form1::ReihenfolgeClick() {
    klang(QStringLiteral("click.wav"));
    const int item = chosenTemplateItem();
    if (item < 0) return;
    showItemStyles(item);
    EigenschaftenGroup->show();
}

void Form1::ReihenfolgeSelectionChange() {
    const int item = chosenTemplateItem();
    if (item < 0) return;
    // Boxes left showing another item's styles would change this one with the next click.
    if (!EigenschaftenGroup->isHidden()) showItemStyles(item);
    const TemplateItem chosen = shownTemplate().item(item);
    // The name-format boxes are shown only for an author item.
    if (!TemplateFields::isAuthorItem(Main, chosen)) {
        NurNachname->hide();
        Last_First->hide();
        return;
    }
    const QChar format = chosen.code().at(TemplateCode::Author);
    // Only '0', '1' and '2' set the boxes: '1' ticks NurNachname, '2' ticks Last_First, and any
    // other character leaves both as they were.
    if (format == QLatin1Char('0') || format == QLatin1Char('1') || format == QLatin1Char('2')) {
        NurNachname->setChecked(format == QLatin1Char('1'));
        Last_First->setChecked(format == QLatin1Char('2'));
    }
    // A ticked box greys out the other, so at most one format can be ticked.
    NurNachname->setEnabled(!Last_First->isChecked());
    Last_First->setEnabled(!NurNachname->isChecked());
    NurNachname->show();
    Last_First->show();
}

void Form1::EigenschaftenGroupItemClick(int index) {
    klang(QStringLiteral("click.wav"));
    // The focus goes back to the item list, so the keyboard stays with the items.
    Reihenfolge->setFocus();
    const int item = chosenTemplateItem();
    if (item < 0) return;
    shownTemplate().setCodePosition(item, TemplateCode::Bold + index,
                                    EigenschaftenBoxes[index]->isChecked() ? QLatin1Char('1') : QLatin1Char('0'));
    rebuildTemplateDisplay(item);
    repaintExample();
}

void Form1::setAuthorFormat(QCheckBox* box, QCheckBox* other, QChar format) {
    // The two boxes exclude each other, with or without a chosen item.
    other->setEnabled(!box->isChecked());
    const int item = chosenTemplateItem();
    if (item < 0) return;
    // Unticking writes '0'; for example, ticking Last_First writes '2', and unticking it writes
    // '0' again.
    shownTemplate().setCodePosition(item, TemplateCode::Author, box->isChecked() ? format : QLatin1Char('0'));
    rebuildTemplateDisplay(item);
    repaintExample();
}

void Form1::NurNachnameChange() {
    setAuthorFormat(NurNachname, Last_First, QLatin1Char('1'));
}

void Form1::Last_FirstChange() {
    setAuthorFormat(Last_First, NurNachname, QLatin1Char('2'));
}

void Form1::BitAuswahlFelderClick() {
    EigenschaftenGroup->hide();
    Feldliste->setFocus();
    if (Feldliste->count() == 0) return;
    const QList<QListWidgetItem*> chosen = Feldliste->selectedItems();
    // With no field chosen, the first one in the list is taken.
    QListWidgetItem* entry = chosen.isEmpty() ? Feldliste->item(0) : chosen.first();
    shownTemplate().append(TemplateItem::field(entry->data(Qt::UserRole).toString()));
    rebuildTemplateDisplay(chosenTemplateItem());
    // Deleting the entry removes it from the field list, so the same field is not offered again;
    // its name was read above.
    delete entry;
    repaintExample();
}

void Form1::FeldlisteDblClick() {
    EigenschaftenGroup->hide();
    BitAuswahlFelderClick();
}

void Form1::FeldlisteClick() {
    EigenschaftenGroup->hide();
}

void Form1::BitFuellzeichenClick() {
    klang(QStringLiteral("click.wav"));
    // The chosen row is read before the literal is appended at the end, so the selection stays
    // where it was.
    const int chosen = chosenTemplateItem();
    shownTemplate().appendLiteral(EditFuellzeichen->text());
    EigenschaftenGroup->hide();
    Reihenfolge->setFocus();
    rebuildTemplateDisplay(chosen);
    repaintExample();
}

void Form1::EditFuellzeichenEnter() {
    EigenschaftenGroup->hide();
}

void Form1::BitNachObenClick() {
    klang(QStringLiteral("click.wav"));
    Reihenfolge->setFocus();
    const int item = chosenTemplateItem();
    // moveUp refuses the first item, so nothing is rebuilt; otherwise the selection follows the
    // item one row up.
    if (item < 0 || !shownTemplate().moveUp(item)) return;
    rebuildTemplateDisplay(item - 1);
    repaintExample();
}

void Form1::BitNachUntenClick() {
    klang(QStringLiteral("click.wav"));
    Reihenfolge->setFocus();
    const int item = chosenTemplateItem();
    // moveDown refuses, as moveUp does at the top, and otherwise the selection follows the item
    // one row down.
    if (item < 0 || !shownTemplate().moveDown(item)) return;
    rebuildTemplateDisplay(item + 1);
    repaintExample();
}

void Form1::BitLoeschenClick() {
    klang(QStringLiteral("knock.wav"));
    Reihenfolge->setFocus();
    const int item = chosenTemplateItem();
    if (item < 0) return;
    shownTemplate().removeAt(item);
    // No row stays chosen, since the row that was chosen is gone.
    rebuildTemplateDisplay(-1);
    // A failed save keeps the deletion in memory instead of loading the old items over it.
    if (VorlageSichernClick()) SpkLadenVonClick();
}

// ---------------------------------------------------------------- example

bool Form1::BeispielZitat(QPainter& painter) {
    // The new record of an empty table counts once something is typed into it.
    const bool noRecord = Main.recordCount() == 0 && !(Main.state() == RecordTable::State::Insert && Main.modified());
    // False tells the caller that nothing was drawn: while closing, with no open table, or with no
    // record to show.
    if (IsClosing || !Main.active() || noRecord) return false;
    BeispielPanel->setCaption(QString());
    // The example is the current record formatted by the shown template, laid out to the panel's
    // font and size.
    const QList<EntryPiece> pieces = FormatEntry(Main, shownTemplate(), state_.proseText());
    BeispielPanel->drawPieces(painter, ExamplePanel::place(pieces, BeispielPanel->font(), BeispielPanel->size()));
    return true;
}
