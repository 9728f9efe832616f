// The window's texts in the current language.
#include "abstractroom.h"
#include "dbedit.h"
#include "dbmemo.h"
#include "dialogservice.h"
#include "editorroom.h"
#include "entrytypes.h"
#include "extendedroom.h"
#include "filterroom.h"
#include "form1.h"
#include "gridroom.h"
#include "inifile.h"
#include "language.h"
#include "languageroom.h"
#include "radiogroup.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "recordtablemodel.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "ribboncontent.h"
#include "statusbar.h"
#include "templateroom.h"
#include "userfieldsroom.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// Labels of the record form with their texts and the fields their editors show.
struct Bound {
    const char* label;
    RsId text;
    const char* editor;
    const char* field;
};
const Bound BoundEditors[] = {
    {"Label_kuerzel", rs_kuerzel, "EditKuerzel", "Kuerzel"},
    {"Label_Jahr", rs_jahr, "EditJahr", "Jahr"},
    {"Label_sprache", rs_sprache, "ComboSprache", "Sprache"},
    {"Label_Ablagecode", rs_ablagecode, "EditAblagecode", "Ablagecode"},
    {"Label_Notiz", rs_notiz, "EditNotiz", "Notiz"},
    {"Label_Anmerkungen", rs_anmerkung, "DBMemo1", "Anmerkungen"},
    {"Label_URL", rs_url, "EditURL", "URL"},
    {"Label_Kreuzreferenz", rs_kreuzreferenz, nullptr, nullptr},
    {"Label_Schlagworte", rs_schlagworte, "EditSchlagworte", "Schlagworte"},
    {"Label_Preis", rs_preis, "EditPreis", "Preis"},
    {"Label_Erwerbsdatum", rs_erwerbsdatum, nullptr, nullptr},
    {"Label_Titelzusatz", rs_titelzusatz, "EditTitelzusatz", "Titelzusatz"},
    {"Label_Buchtitelzusatz", rs_buchtitelzusatz, "EditBuchtitelzusatz", "Buchtitelzusatz"},
    {"Label_Kurzautor", rs_kurzautor, "EditKurzautor", "Kurzautor"},
    {"Label_Kurztitel", rs_kurztitel, "EditKurztitel", "Kurztitel"},
    {"Label_Geschlecht", rs_geschlecht, nullptr, nullptr},
    {"Label_Sonderausgabe", rs_sonderausgabe, "EditSonderausgabe", "SAusgabe"},
    {"Label_Textausgabe", rs_textausgabe, "EditTextausgabe", "Textausgabe"},
    {"Label_Wiezitiert", rs_wiezitiert, "EditWiezitiert", "Wiezitiert"},
    {"LabelEAN", rs_ean, "EditEAN", "EAN"},
    {"LabelISBN", rs_isbn, "EditISBN", "ISBN"},
    {"LabelISSN", rs_issn, "EditISSN", "ISSN"},
};

// Labels that name a choice or an editor that no field text is bound to.
const char* const LabelledEditors[][2] = {{"Label_Kreuzreferenz", "CBKreuzref"},
                                          {"Label_Erwerbsdatum", "Auswahl_Datum"},
                                          {"Label_Geschlecht", "CBGender"},
                                          {"Label_Bewertung", "TITrackBar1"},
                                          {"Label_Kategorie", "AuswahlKat"},
                                          {"Label_Zusammenfassung", "RichMemo1"},
                                          {"Label_verfuegbareFelder", "Feldliste"},
                                          {"Label_Reihenfolge", "Reihenfolge"},
                                          {"Label_zwischenzeichen", "EditFuellzeichen"}};

} // namespace

void Form1::SetSprache() {
    // The ribbon's captions and the names of the styles; the language menu marks the language in force.
    ApplyRibbonCaptions(*SpkToolbar1);
    language_->applyTexts();

    // The filter edit shows its placeholder text, in grey italics; a changed text switches the filter off.
    filter_->showPlaceholder();

    // The record form's labels, and the fields their editors show; the key is edited only through its own command.
    // Each label is its editor's buddy, which names the editor to screen readers.
    for (const Bound& b : BoundEditors) {
        auto* label = findChild<QLabel*>(QString::fromLatin1(b.label));
        if (label) label->setText(rs(b.text));
        QWidget* editorWidget = findChild<QWidget*>(QString::fromLatin1(b.editor ? b.editor : ""));
        if (label && editorWidget) label->setBuddy(editorWidget);
        if (auto* editor = dynamic_cast<DataAware*>(editorWidget))
            editor->setDataField(&Main, QString::fromLatin1(b.field));
    }
    for (const auto& pair : LabelledEditors) {
        auto* label = findChild<QLabel*>(QString::fromLatin1(pair[0]));
        if (QWidget* editor = findChild<QWidget*>(QString::fromLatin1(pair[1])); label && editor)
            label->setBuddy(editor);
    }
    editor_->EditKuerzel->setEnabled(false);
    editor_->DokuTypWahl->setTitle(rs(rs_dokumententyp));
    if (auto* l = findChild<QLabel*>(QStringLiteral("Label_Zusammenfassung"))) l->setText(rs(rs_zusammenfassung));

    // The page "Erweitert": the date form, the status choices, the hints of the number edits and the cover's caption.
    extended_->setTexts();

    // Page captions.
    const RsId pages[] = {rs_basis, rs_erweitert, rs_inhalt, rs_benutzerdefiniert, rs_formatvorlage};
    for (int i = 0; i < 5; ++i)
        KPageControl->setTabText(i, rs(pages[i]));

    // Buttons that show only a picture say what they do as tool tip and to screen readers.
    describePictureButtons();

    // The user-field page and the link below the address.
    if (auto* l = findChild<QLabel*>(QStringLiteral("Label_CustomSeite"))) l->setText(rs(rs_benutzerseite));
    editor_->LinkLabel->setText(QStringLiteral("<u>%1</u>").arg(rs(rs_link).toHtmlEscaped()));
    // The template page; the type buttons may switch the template shown.
    templates_->applyTemplateTexts();

    // Grid titles follow the language; the default hidden columns are hidden again, each by its field.
    Tabelle->recordModel()->refreshTitles();
    grid_->hideDefaultColumns();

    grid_->setMenuTexts();
    // The filter menus, with the category names.
    filter_->setMenuTexts(userFields_->categoryNames());

    // The category names on the menus and in the category choice, and the rating and category labels.
    userFields_->setCategoryTexts();
    if (auto* l = findChild<QLabel*>(QStringLiteral("Label_Bewertung"))) l->setText(rs(rs_bewertung));
    if (auto* l = findChild<QLabel*>(QStringLiteral("Label_Kategorie"))) l->setText(rs(rs_kategorie));

    // The filter-field choice: full text first, then every field's caption; it shows the field in use.
    filter_->fillFilterFieldChoice();

    // The entry types.
    FillEntryTypeCaptions();
    editor_->setTypeCaptions(EntryTypeCaptions());

    // The template editor shows the templates in memory in the new language; unsaved edits stay.
    templates_->showInNewLanguage();

    // The ribbon and the status line by name for screen readers; the rebuilt choices back into the focus chain.
    SpkToolbar1->setAccessibleName(rs(rs_x_menueband));
    StatusBar1->setAccessibleName(rs(rs_x_statuszeile));
    buildFocusChain();

    // The current record is shown again in place.
    if (Main.active()) showCurrentRecord();
}

void Form1::describePictureButtons() {
    struct Described {
        const char* name;
        RsId text;
    };
    static const Described Buttons[] = {
        {"ToolButton3", rs_fett},
        {"ToolButton5", rs_unterstrichen},
        {"ToolButton4", rs_kursiv},
        {"RichFontSetting", rs_x_schriftart},
        {"RichAlignLeft", rs_x_linksbuendig},
        {"RichAlignCenter", rs_x_zentriert},
        {"RichAlighRight", rs_x_rechtsbuendig},
        {"RichAlignJustify", rs_x_blocksatz},
        {"RichBullets", rs_x_aufzaehlung},
        {"RichNumbers", rs_x_nummerierung},
        {"RichCopyText", rs_x_kopieren},
        {"RichPasteFromClipboard", rs_x_einfuegen},
        {"RichCut", rs_x_ausschneiden},
        {"RichUndo", rs_x_rueckgaengig},
        {"BtNeuesFeld", rs_x_benutzerfeld_neu},
        {"BtFeldLoeschen", rs_x_benutzerfeld_loeschen},
        {"BitAuswahlFelder", rs_x_feld_uebernehmen},
        {"BitFuellzeichen", rs_x_zwischentext_uebernehmen},
        {"BitNachOben", rs_x_eintrag_nach_oben},
        {"BitNachUnten", rs_x_eintrag_nach_unten},
        {"BitLoeschen", rs_x_eintrag_loeschen},
        {"BtEditKuerzel", rs_x_kuerzel_bearbeiten},
        {"BtEditURL", rs_x_datei_verknuepfen},
        {"SchlagwortButton", rs_x_schlagworte_auswaehlen},
        {"BtISBN", rs_iminternetnachschlagen},
        {"BtAmazon", rs_amazonlink},
        {"StatusReset", rs_statusreset},
    };
    for (const Described& d : Buttons) {
        const QString name = QString::fromLatin1(d.name);
        QWidget* button = findChild<QWidget*>(name);
        if (auto* action = abstract_->BCToolBar1->findChild<QAction*>(name)) {
            action->setText(rs(d.text));
            action->setToolTip(rs(d.text));
            button = abstract_->BCToolBar1->widgetForAction(action);
        }
        if (!button) continue;
        button->setToolTip(rs(d.text));
        button->setAccessibleName(rs(d.text));
    }
}
