#include "form1.h"
#include "editorroom.h"

#include "abstractroom.h"
#include "atomicfile.h"
#include "autocomplete.h"
#include "backuproom.h"

#include "dialogservice.h"
#include "entrytypes.h"
#include "exchangeroom.h"
#include "extendedroom.h"
#include "filterroom.h"
#include "folderfiles.h"
#include "gridroom.h"
#include "guard.h"
#include "helpers.h"
#include "inifile.h"
#include "ioerror.h"
#include "language.h"
#include "languageroom.h"
#include "lookuproom.h"
#include "radiogroup.h"
#include "recordfields.h"
#include "recordfile.h"
#include "recordroom.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "rtfplaintext.h"
#include "searchroom.h"
#include "templateroom.h"
#include "userfieldsroom.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {
const char* const SoundResources[][2] = {{"QUORIX", "quorix.wav"}, {"CLICK", "click.wav"}, {"OPEN", "open.wav"},
                                         {"CLOSE", "close.wav"},   {"FRAGE", "frage.wav"}, {"KNOCK", "knock.wav"}};
}

Form1::Form1(QWidget* parent) : QMainWindow(parent) {
    state_.window = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quorix"));
    setAcceptDrops(true);
    resize(834, 778);
    buildWindow();
    buildRooms();
    installShortcutFilter();
    abstractToText = [](const QString& value) { return RtfPlainText::ofValue(value); };
    FormCreate();
    // Once the window exists with its columns, the stored column layout applies.
    grid_->restoreColumnLayout();
}

void Form1::buildRooms() {
    // Each room builds its widgets into its place and connects its own ribbon items; the window connects what one
    // room tells another.
    grid_ = std::make_unique<GridRoom>(state_, *this, *Tabelle, *SpkToolbar1, *StatusBar1);
    search_ = std::make_unique<SearchRoom>(state_, *this, *SpkToolbar1);
    connect(search_.get(), &SearchRoom::hitFound, grid_.get(), &GridRoom::highlightSearchHit);
    records_ = std::make_unique<RecordRoom>(state_, *this, *SpkToolbar1, *Tabelle, *editor_->EditKuerzel, *abstract_,
                                            *extended_);
    editor_->setRecords(*records_);
    filter_ =
        std::make_unique<FilterRoom>(state_, *this, centralWidget(), *findChild<QMenu*>(QStringLiteral("PopupFilter")),
                                     *grid_->PopupTabelle, *StatusBar1);
    userFields_ = std::make_unique<UserFieldsRoom>(state_, *this, *KTabSheet_Custom, *Panel_Optional, *SpkToolbar1,
                                                   *grid_, *filter_, *extended_->AuswahlKat);
    backup_ = std::make_unique<BackupRoom>(state_, *this, *SpkToolbar1);
    templates_ = std::make_unique<TemplateRoom>(state_, *this, *SpkToolbar1, *KTabSheet_Formatvorlage);
    exchange_ = std::make_unique<ExchangeRoom>(
        state_, *this, *SpkToolbar1,
        ExchangeRoom::Parts{*Tabelle, *Panel_Tabelle, *KPageControl, CitationTemplate, BibliographyTemplate});
    connect(exchange_.get(), &ExchangeRoom::columnsMadeAnew, this, &Form1::applyColumnLayout);
    // The abstract's plain text comes from the abstract editor's converter; the field editors pick abbreviations
    // from the @string list.
    exchange_->abstractToText = [this](const QString& value) { return abstractToText ? abstractToText(value) : value; };
    editor_->abbreviationPicker = [this] { return exchange_->pickAbbreviation(); };
    // The lookup works with the ISBN editor, its buttons and the cover of the page "Erweitert", which shows the
    // cover of every record it displays.
    lookup_ =
        std::make_unique<LookupRoom>(state_, *this,
                                     LookupRoom::Parts{*extended_->EditISBN, *extended_->BtISBN, *extended_->BtAmazon,
                                                       *extended_->Image1, *extended_->LabelCover});
    connect(extended_.get(), &ExtendedRoom::coverToShow, lookup_.get(), &LookupRoom::CheckCover);
}

bool Form1::postOpenEdit() {
    // The record being edited is posted by its rules before the table is rebuilt, so no typed value is lost.
    guarded(this, [this] { Main.checkBrowseMode(); });
    return Main.state() == RecordTable::State::Browse;
}

void Form1::applyColumnLayout(const QList<ColumnLayoutItem>& items) {
    grid_->applyColumnLayout(items);
}

Form1::~Form1() {
    // The controls go first, while the record table they show still exists; no close question any more.
    closed_ = true;
    qApp->removeEventFilter(shortcutFilter_);
    hide();
    delete takeCentralWidget();
}

QString Form1::configDirFromEnvironment() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config/");
    else if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QString dir = base + QStringLiteral("Quorix.cfg/");
    while (dir.contains(QStringLiteral("//")))
        dir.replace(QStringLiteral("//"), QStringLiteral("/"));
    return dir;
}

void Form1::FormCreate() {
    IsClosing = false;
    SoundsOn = false;
    ConfigDir = configDirFromEnvironment();
    const QString refused = CreateFolder(ConfigDir, true);
    if (!refused.isEmpty()) throw IoError(rs(rs_x_konfigordner).arg(ConfigDir, refused), ConfigDir, refused);
    Settings = std::make_unique<IniFile>(ConfigDir + QStringLiteral("quorix.ini"));
    DataFileName = Settings->readString(QStringLiteral("Default"), QStringLiteral("Filename"),
                                        ConfigDir + QStringLiteral("quorix.qfl"));
    LanguageCode = Settings->readString(QStringLiteral("Default"), QStringLiteral("Language"), QStringLiteral("de"));
    language_->applyLanguage();
    SetSprache();
    setWindowTitle(QStringLiteral("Quorix - ") + QFileInfo(DataFileName).fileName());
    if (!QFileInfo::exists(ConfigDir + QStringLiteral("quorix.wav"))) writeSoundFiles();
    loadRecordFile();
    BuildBibTeXNameTable(Main);
    if (!Main.active()) Main.open();
    editor_->AutoCompleteWords.clear();
    templates_->loadTemplatesAtStart();
    filter_->FilterFieldIndex = -1;
    attachTableHandlers(true);
    splitterTop_ = recordFormBottom();
    layoutClient();
}

void Form1::writeSoundFiles() {
    for (const auto& s : SoundResources)
        ExtractResourceToFile(QString::fromLatin1(s[0]), ConfigDir + QString::fromLatin1(s[1]));
}

void Form1::loadRecordFile() {
    const RecordFile::Opening opening = RecordFile::open(Main, DataFileName, CheckRecordFields);
    if (!opening.error.isEmpty()) {
        QString message = opening.error;
        if (!opening.keptAs.isEmpty()) {
            KeptDataFile = opening.keptAs;
            message += QLatin1Char('\n') + rs(rs_x_datei_aufbewahrt).arg(opening.keptAs);
        }
        DialogService::instance().showError(this, message);
    }
    if (opening.loaded) {
        // With the records safe, what interrupted writes left beside the program's other files can go.
        AtomicFile::removeLeftoversIn(ConfigDir);
        return;
    }
    CreateNewRecordTable(Main);
    Main.append();
}

void Form1::FormShow() {
    SetSprache();
    language_->applyStoredOptions();
    SpkToolbar1->setCurrentTab(0);
    showPage(0);
    // The keyboard starts on the page tabs: Tab goes on to the entry type and its editors.
    KPageControl->tabBar()->setFocus(Qt::OtherFocusReason);
    UpdateStatusBar();
    if (Main.active() && Main.state() != RecordTable::State::Insert) {
        const QString typ = Main.asString(Fld::Typ);
        if (!typ.isEmpty()) {
            const int index = EntryTypeIndex(typ);
            if (index >= 0) editor_->DokuTypWahl->setItemIndex(index);
            guarded(this, [this] { Main.edit(); });
        }
    }
}

void Form1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

bool Form1::FormCloseQuery() {
    klang(QStringLiteral("frage.wav"));
    if (!DialogService::instance().askYesNo(this, rs(rs_quorixbeenden) + QLatin1Char('?'))) return false;
    IsClosing = true;
    return true;
}

bool Form1::FormClose() {
    // After a failed restore or reset the table is closed and there are no settings: nothing is written over the
    // folder the user was asked to repair.
    if (!Settings) return true;
    // Every step runs even when one before it failed, so that one file that cannot be written costs no other.
    QStringList failures;
    const auto step = [&](const std::function<void()>& write) {
        try {
            write();
        } catch (const AbortOperation&) {
        } catch (const UserError& e) {
            failures << e.message();
        }
    };
    abstract_->storeIfModified();
    // A record still being edited is stored first; an untouched new record is dropped.
    step([&] { Main.checkBrowseMode(); });
    // The records come first and on their own: nothing else is worth as much.
    if (!QFileInfo::exists(DataFileName)) DataFileName = ConfigDir + QStringLiteral("quorix.qfl");
    step([&] { Main.saveToFile(DataFileName); });
    // The slot's save sets Lastquote, which the settings then carry to disk.
    step([&] { templates_->saveTemplatesAtClose(); });
    Settings->writeString(QStringLiteral("Default"), QStringLiteral("Language"), LanguageCode);
    Settings->writeString(QStringLiteral("Default"), QStringLiteral("Filename"), DataFileName);
    step([&] {
        Settings->save();
        grid_->saveColumnLayout();
    });
    if (!failures.isEmpty() && !quitWithoutWriting(failures)) {
        IsClosing = false;
        return false;
    }
    BibTeXNameTable().clear();
    delete editor_->ActiveAutoComplete;
    editor_->AutoCompleteWords.clear();
    return true;
}

void Form1::storePendingEdit() {
    // What the editor shows is what gets saved: the abstract and a changed record are stored with the table
    // attached, so the record gets its key and time stamp.
    abstract_->storeIfModified();
    if (Main.active() && Main.modified()) Main.post();
}

bool Form1::quitWithoutWriting(const QStringList& failures) {
    klang(QStringLiteral("frage.wav"));
    return DialogService::instance().askRisky(
        this, rs(rs_x_nicht_gespeichert) + QStringLiteral("\n\n") + failures.join(QStringLiteral("\n\n")),
        rs(rs_x_ohne_speichern_beenden), rs(rs_x_fenster_offen_lassen));
}

void Form1::closeEvent(QCloseEvent* event) {
    if (closed_) {
        event->accept();
        return;
    }
    if (!FormCloseQuery() || !FormClose()) {
        event->ignore();
        return;
    }
    closed_ = true;
    event->accept();
}
