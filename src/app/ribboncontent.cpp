/*
 * Fills the ribbon with its tabs, panes and items, then captions them, in two separate steps.
 * BuildRibbonContent creates every object with only an object name, an icon and, for menu buttons,
 * a menu. ApplyRibbonCaptions finds each object by name with findChild and sets its text from one
 * of three sources: resource strings, fixed format names, or Language::formText. The names in the
 * tables must match the names used when building, and captions appear only once
 * ApplyRibbonCaptions has run after BuildRibbonContent.
 */
#include "ribboncontent.h"

#include "icons.h"
#include "language.h"
#include "resourcestrings.h"
#include "ribbon.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace {

// Pairs an object name with the resource string that captions it; the same string may serve
// several names, as rs_spreadsheet does.
struct Caption {
    const char* objectName;
    RsId text;
};

// Tabs, panes and items of the ribbon captioned by interface texts.
const Caption RibbonCaptions[] = {{"SpkTab_DB", rs_datenbank},
                                  {"SpkTab_Datenausgabe", rs_datenausgabe},
                                  {"SpkTab_Formatvorlage", rs_formatvorlage},
                                  {"SpkTab_Opt", rs_optionen},
                                  {"SpkTab_Hlp", rs_hilfe},
                                  {"SpkPane_Nav", rs_navigation},
                                  {"SpkPane_Op", rs_operationen},
                                  {"SpkPane_Importieren", rs_importieren},
                                  {"SpkPane_Exp", rs_exportierennach},
                                  {"SpkPane_Tab", rs_tabelle},
                                  {"SpkPane_KonfigLaden", rs_konfigladen},
                                  {"SpkPane_KonfigSichern", rs_konfigsichern},
                                  {"SpkPane_Formatvorlage", rs_formatvorlageerstellen},
                                  {"SpkPane_Sprach", rs_sprache},
                                  {"SpkPane_Config", rs_einstellungen},
                                  {"SpkPane_Sicherung", rs_sicherung},
                                  {"SpkPane_Hlp", rs_hilfe},
                                  {"NeuerDatensatz", rs_neuerdatensatz},
                                  {"DatensatzLoeschen", rs_datensatzloeschen},
                                  {"VorigerDatensatz", rs_vorigerdatensatz},
                                  {"NaechsterDatensatz", rs_naechsterdatensatz},
                                  {"SuchBtn", rs_suchen},
                                  {"Duplikate_Entfernen", rs_duplikateentfernen},
                                  {"Alles_loeschen", rs_allesloeschen},
                                  {"SpreadsheetImportieren", rs_spreadsheet},
                                  {"SpreadsheetEx", rs_spreadsheet},
                                  {"BtSpaltenauswahl", rs_spaltenauswahl},
                                  {"Tab_Spreadsheet", rs_spreadsheet},
                                  {"BtZuruecksetzen", rs_zuruecksetzen},
                                  {"SpkLaden", rs_vorlageladen},
                                  {"PresetLaden", rs_preset},
                                  {"VorlageSichern", rs_vorlagesichern},
                                  {"SprachenauswahlButton", rs_sprache},
                                  {"BtnPreamble", rs_praeambel},
                                  {"SpkStil", rs_stil},
                                  {"AllesSichern", rs_allessichern},
                                  {"RestoreAll", rs_alleswiederherstellen},
                                  {"ResetQuorix", rs_resetquorix},
                                  {"BtHilfe", rs_hilfe},
                                  {"AboutButton", rs_about}};

// Captions named after formats, which no language changes.
const char* const FixedCaptions[][2] = {{"BibTeXImportieren", "BibTeX"},
                                        {"WordXML", "Word-XML"},
                                        {"HTMLEx", "HTML"},
                                        {"LyXEx", "LyX"},
                                        {"BtPDF", "PDF"},
                                        {"BtStrings", "BibTeX-Strings"},
                                        {"WordStyleSheet", "Word-Stylesheet"}};

// Captions designed with the window, which only a translation file changes.
const char* const FormCaptions[][2] = {{"WerteErmitteln", "Werte"},
                                       {"Libre_Open", "LibreOffice / OpenOffice"},
                                       {"Listenauswahl", "Filter"},
                                       {"BtRanking", "Ranking"},
                                       {"BtKategorien", "Kategorien"}};

// Puts a caption on a ribbon tab or pane, a button, a label or a menu item.
void setCaption(QObject* o, const QString& text) {
    // Any other type, and nullptr when findChild found no object of that name, is passed over, so
    // a misspelt name in a table simply leaves that object without a caption.
    if (auto* t = qobject_cast<RibbonTab*>(o))
        t->setCaption(text);
    else if (auto* p = qobject_cast<RibbonPane*>(o))
        p->setCaption(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(o))
        l->setText(text);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setText(text);
}

} // namespace

// The order of the calls below is the order on screen: the first tab added, the database tab,
// becomes current, and panes and items are kept in the order in which the keyboard moves through
// them.
void BuildRibbonContent(Ribbon& ribbon, const RibbonMenus& menus) {
    using I = Icons::Id;
    // Turns a Latin-1 name into the object name of a new large button with that icon and returns
    // the button.
    auto large = [](RibbonPane* pane, const char* name, I icon) {
        return pane->addLargeButton(QString::fromLatin1(name), Icons::get(icon));
    };

    RibbonTab* db = ribbon.addTab(QStringLiteral("SpkTab_DB"));
    RibbonPane* nav = db->addPane(QStringLiteral("SpkPane_Nav"));
    large(nav, "NeuerDatensatz", I::NewRecord);
    large(nav, "DatensatzLoeschen", I::DeleteRecord);
    large(nav, "VorigerDatensatz", I::PreviousRecord);
    large(nav, "NaechsterDatensatz", I::NextRecord);
    large(nav, "SuchBtn", I::Search);
    RibbonPane* op = db->addPane(QStringLiteral("SpkPane_Op"));
    op->addSmallButton(QStringLiteral("Duplikate_Entfernen"), Icons::get(I::RemoveDuplicates), false);
    op->addSmallButton(QStringLiteral("Alles_loeschen"), Icons::get(I::DeleteAll), true);
    large(op, "WerteErmitteln", I::Values);
    RibbonPane* imp = db->addPane(QStringLiteral("SpkPane_Importieren"));
    large(imp, "BibTeXImportieren", I::ImportBibTeX);
    large(imp, "SpreadsheetImportieren", I::ImportSpreadsheet);

    RibbonTab* out = ribbon.addTab(QStringLiteral("SpkTab_Datenausgabe"));
    RibbonPane* exp = out->addPane(QStringLiteral("SpkPane_Exp"));
    large(exp, "ExportNachBibTeX", I::ExportBibTeX);
    large(exp, "WordXML", I::ExportWordXml);
    large(exp, "SpreadsheetEx", I::ExportSpreadsheet);
    large(exp, "HTMLEx", I::ExportHtml);
    large(exp, "Libre_Open", I::ExportLibreOffice);
    large(exp, "LyXEx", I::ExportLyX);
    RibbonPane* tab = out->addPane(QStringLiteral("SpkPane_Tab"));
    large(tab, "BtSpaltenauswahl", I::ColumnChooser);
    large(tab, "BtPDF", I::Pdf);
    large(tab, "Tab_Spreadsheet", I::TableSpreadsheet);
    tab->addLargeMenuButton(QStringLiteral("Listenauswahl"), Icons::get(I::Filter), menus.filter, true);
    large(tab, "BtRanking", I::Ranking);
    large(tab, "BtZuruecksetzen", I::Reset);

    RibbonTab* tpl = ribbon.addTab(QStringLiteral("SpkTab_Formatvorlage"));
    RibbonPane* load = tpl->addPane(QStringLiteral("SpkPane_KonfigLaden"));
    large(load, "SpkLaden", I::LoadTemplate);
    // The radio names end in A, B and C, and ApplyRibbonCaptions uses that last letter as each
    // radio button's caption.
    load->addRadioColumn({QStringLiteral("SpkRadioButton_LadenA"), QStringLiteral("SpkRadioButton_LadenB"),
                          QStringLiteral("SpkRadioButton_LadenC")});
    large(load, "PresetLaden", I::Preset);
    RibbonPane* save = tpl->addPane(QStringLiteral("SpkPane_KonfigSichern"));
    large(save, "VorlageSichern", I::SaveTemplate);
    const QList<QRadioButton*> saveSlots =
        save->addRadioColumn({QStringLiteral("SpkRadioButton_SichernA"), QStringLiteral("SpkRadioButton_SichernB"),
                              QStringLiteral("SpkRadioButton_SichernC")});
    // The first of the saving slots starts checked; the loading column gets no checked button
    // here.
    saveSlots.first()->setChecked(true);
    RibbonPane* style = tpl->addPane(QStringLiteral("SpkPane_Formatvorlage"));
    large(style, "WordStyleSheet", I::WordStyleSheet);

    RibbonTab* opt = ribbon.addTab(QStringLiteral("SpkTab_Opt"));
    RibbonPane* lang = opt->addPane(QStringLiteral("SpkPane_Sprach"));
    lang->addLargeMenuButton(QStringLiteral("SprachenauswahlButton"), Icons::get(I::Language), menus.languages, false);
    RibbonPane* bib = opt->addPane(QStringLiteral("SpkPane_BibTeX"));
    large(bib, "BtnPreamble", I::Preamble);
    large(bib, "BtStrings", I::Strings);
    RibbonPane* cfg = opt->addPane(QStringLiteral("SpkPane_Config"));
    cfg->addCheckBox(QStringLiteral("Sounds"), true);
    cfg->addLargeMenuButton(QStringLiteral("SpkStil"), Icons::get(I::Style), menus.styles, true);
    cfg->addCheckBox(QStringLiteral("JuraBib"), false);
    large(cfg, "BtKategorien", I::Categories);
    RibbonPane* backup = opt->addPane(QStringLiteral("SpkPane_Sicherung"));
    large(backup, "AllesSichern", I::Backup);
    large(backup, "RestoreAll", I::Restore);
    large(backup, "ResetQuorix", I::ResetProgram);

    RibbonTab* hlp = ribbon.addTab(QStringLiteral("SpkTab_Hlp"));
    RibbonPane* help = hlp->addPane(QStringLiteral("SpkPane_Hlp"));
    large(help, "BtHilfe", I::Help);
    large(help, "AboutButton", I::About);
}

void ApplyRibbonCaptions(Ribbon& ribbon) {
    // findChild searches all descendants of the ribbon and returns the first object with that
    // name, or nullptr.
    auto item = [&ribbon](const char* name) { return ribbon.findChild<QObject*>(QString::fromLatin1(name)); };
    for (const Caption& c : RibbonCaptions)
        setCaption(item(c.objectName), rs(c.text));
    for (const auto& c : FixedCaptions)
        setCaption(item(c[0]), QString::fromLatin1(c[1]));
    for (const auto& c : FormCaptions)
        setCaption(item(c[0]), Language::formText(QString::fromLatin1(c[0]), QString::fromUtf8(c[1])));
    // These two names appear in no table. The BibTeX pane keeps a fixed caption, while the export
    // button combines the translated "export to" text with " BibTeX".
    setCaption(item("SpkPane_BibTeX"), QStringLiteral("BibTeX"));
    setCaption(item("ExportNachBibTeX"), rs(rs_exportierennach) + QStringLiteral(" BibTeX"));
    // Each radio button's caption is the last character of its name, so "SpkRadioButton_LadenA"
    // shows "A".
    for (const char* r : {"SpkRadioButton_LadenA", "SpkRadioButton_LadenB", "SpkRadioButton_LadenC",
                          "SpkRadioButton_SichernA", "SpkRadioButton_SichernB", "SpkRadioButton_SichernC"})
        setCaption(item(r), QString(QLatin1Char(r[qstrlen(r) - 1])));
    setCaption(item("Sounds"), rs(rs_klaenge));
    // JuraBib is looked up as a form text under its own name, with its own name as the default.
    setCaption(item("JuraBib"), Language::formText(QStringLiteral("JuraBib"), QStringLiteral("JuraBib")));
}
