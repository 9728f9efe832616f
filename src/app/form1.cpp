#include "form1.h"

#include "autocomplete.h"

#include "dialogservice.h"
#include "entrytypes.h"
#include "gridexport.h"
#include "guard.h"
#include "helpers.h"
#include "inifile.h"
#include "ioerror.h"
#include "language.h"
#include "radiogroup.h"
#include "recordfields.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "suchdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextEdit>

namespace {
const char* const SoundResources[][2] = {{"QUORIX", "quorix.wav"}, {"CLICK", "click.wav"}, {"OPEN", "open.wav"},
                                         {"CLOSE", "close.wav"},   {"FRAGE", "frage.wav"}, {"KNOCK", "knock.wav"}};
}

Form1::Form1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quorix"));
    setAcceptDrops(true);
    resize(834, 778);
    buildWindow();
    connectEditorCommands();
    connectGrid();
    connectFilters();
    connectUserFields();
    connectBibTeX();
    connectCsv();
    connectLookup();
    connectLibreOffice();
    connectWordLyX();
    connectValues();
    connectBackup();
    buildAbstractToolBar();
    connectTemplates();
    connectBibliography();
    FormCreate();
    // Once the window exists with its columns, the stored column layout applies.
    restoreColumnLayout();
    // The search dialog lives as long as the window and keeps its entries from one search to the next.
    searchDialog_ = new Suchdialog(this);
}

Detached::Detached(Form1* window) : window_(window) {
    window_->Abkoppeln();
}

Detached::~Detached() {
    window_->Ankoppeln();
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
    if (!QDir().mkpath(ConfigDir))
        throw IoError(QStringLiteral("The configuration folder \"%1\" cannot be created.").arg(ConfigDir));
    Settings = std::make_unique<IniFile>(ConfigDir + QStringLiteral("quorix.ini"));
    DataFileName = Settings->readString(QStringLiteral("Default"), QStringLiteral("Filename"),
                                        ConfigDir + QStringLiteral("quorix.qfl"));
    LanguageCode = Settings->readString(QStringLiteral("Default"), QStringLiteral("Language"), QStringLiteral("de"));
    applyLanguage();
    SetSprache();
    setWindowTitle(QStringLiteral("Quorix - ") + QFileInfo(DataFileName).fileName());
    if (!QFileInfo::exists(ConfigDir + QStringLiteral("quorix.wav"))) writeSoundFiles();
    SearchStart = 1;
    loadRecordFile();
    BuildBibTeXNameTable(Main);
    if (!Main.active()) Main.open();
    AutoCompleteWords.clear();
    loadTemplatesAtStart();
    FilterFieldIndex = -1;
    attachTableHandlers(true);
    splitterTop_ = recordFormBottom();
    layoutClient();
}

void Form1::writeSoundFiles() {
    for (const auto& s : SoundResources)
        ExtractResourceToFile(QString::fromLatin1(s[0]), ConfigDir + QString::fromLatin1(s[1]));
}

void Form1::loadRecordFile() {
    const bool exists = QFileInfo::exists(DataFileName);
    if (exists) {
        try {
            Main.loadFromFile(DataFileName);
            return;
        } catch (const TableError& e) {
            // The unreadable file is kept under another name, so the new table's save cannot destroy it.
            const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
            QString kept = DataFileName + QStringLiteral(".unreadable-") + stamp;
            for (int i = 2; QFileInfo::exists(kept); ++i)
                kept = DataFileName + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(i);
            QString message = e.message();
            if (QFile::rename(DataFileName, kept)) {
                KeptDataFile = kept;
                message += QLatin1Char('\n') + rs(rs_x_datei_aufbewahrt).arg(kept);
            }
            DialogService::instance().showError(this, message);
        }
    }
    CreateNewRecordTable(Main);
    Main.append();
}

void Form1::FormShow() {
    SetSprache();
    SoundsOn = Settings->readBool(QStringLiteral("Default"), QStringLiteral("Klang"), true);
    Sounds->setChecked(SoundsOn);
    JuraBib->setChecked(Settings->readBool(QStringLiteral("Default"), QStringLiteral("JuraBib"), true));
    SetStyle(Settings->readInteger(QStringLiteral("Default"), QStringLiteral("RibbonStyle"), 0));
    SpkToolbar1->setCurrentTab(0);
    showPage(0);
    UpdateStatusBar();
    if (Main.active() && Main.state() != RecordTable::State::Insert) {
        const QString typ = Main.asString(Fld::Typ);
        if (!typ.isEmpty()) {
            const int index = EntryTypeIndex(typ);
            if (index >= 0) DokuTypWahl->setItemIndex(index);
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
    if (RichMemo1->document()->isModified()) RichMemo1Exit();
    try {
        // A record still being edited is stored first; an untouched new record is dropped.
        Main.checkBrowseMode();
    } catch (const AbortOperation&) {
    } catch (const UserError& e) {
        DialogService::instance().showError(this, e.message());
        IsClosing = false;
        return false;
    }
    // The slot's save sets Lastquote, which the settings then carry to disk.
    if (!saveTemplatesAtClose()) {
        IsClosing = false;
        return false;
    }
    if (!QFileInfo::exists(DataFileName)) DataFileName = ConfigDir + QStringLiteral("quorix.qfl");
    Settings->writeString(QStringLiteral("Default"), QStringLiteral("Language"), LanguageCode);
    Settings->writeString(QStringLiteral("Default"), QStringLiteral("Filename"), DataFileName);
    try {
        Settings->save();
        saveColumnLayout();
        Main.saveToFile(DataFileName);
    } catch (const UserError& e) {
        DialogService::instance().showError(this, e.message());
        IsClosing = false;
        return false;
    }
    BibTeXNameTable().clear();
    delete ActiveAutoComplete;
    AutoCompleteWords.clear();
    return true;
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
