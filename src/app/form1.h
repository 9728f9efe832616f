#pragma once

#include "appstate.h"
#include "columnlayoutstore.h"
#include "editorrules.h"
#include "frame.h"
#include "recordtable.h"
#include "templatelist.h"

#include <QDateTime>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class AbstractRoom;
class AutoComplete;
class BackupRoom;
class DbEdit;
class EditorRoom;
class ExchangeRoom;
class ExtendedRoom;
class FilterRoom;
class GridRoom;
class IniFile;
class LanguageRoom;
class LookupRoom;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTabWidget;
class QToolButton;
class RecordGrid;
class RecordRoom;
class Ribbon;
class SearchRoom;
class SplitterBar;
class TemplateRoom;
class StatusBar;
class UserFieldsRoom;

class Form1;

// Hands the keys of the window's controls (of the window itself while no control has the focus) to the window's
// shortcuts before the controls see them.
class ShortcutFilter : public QObject {
public:
    explicit ShortcutFilter(Form1* window);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Form1* window_;
};

// The main window: owns the shared state (with the record table and the settings held in memory) and the window's
// controls, and carries the program's frame from start-up to shut-down.
class Form1 : public QMainWindow, public Frame {
    Q_OBJECT
    // First of the members: the rooms and the controls use it while they are made and while they go.
    AppState state_;
    // The rooms: each feature's widgets, state and handlers (made after the frame's controls).
    std::unique_ptr<SearchRoom> search_;
    std::unique_ptr<BackupRoom> backup_;
    std::unique_ptr<TemplateRoom> templates_;
    std::unique_ptr<ExchangeRoom> exchange_;
    std::unique_ptr<AbstractRoom> abstract_;
    std::unique_ptr<LookupRoom> lookup_;
    std::unique_ptr<FilterRoom> filter_;
    std::unique_ptr<GridRoom> grid_;
    std::unique_ptr<UserFieldsRoom> userFields_;
    std::unique_ptr<LanguageRoom> language_;
    std::unique_ptr<EditorRoom> editor_;
    std::unique_ptr<RecordRoom> records_;
    std::unique_ptr<ExtendedRoom> extended_;

public:
    // Creates the window (the start-up steps run here); throws UserError when the configuration folder or the
    // settings file cannot be used.
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The configuration folder of the environment: XDG_CONFIG_HOME (or the home folder's ".config/") +
    // "Quorix.cfg/", ending with "/".
    static QString configDirFromEnvironment();

    // The state the rooms share: configuration folder, settings, record file, language, sounds and the record table.
    AppState& state() { return state_; }
    // The rooms.
    SearchRoom* search() const { return search_.get(); }
    BackupRoom* backup() const { return backup_.get(); }
    TemplateRoom* templates() const { return templates_.get(); }
    ExchangeRoom* exchange() const { return exchange_.get(); }
    AbstractRoom* abstract() const { return abstract_.get(); }
    LookupRoom* lookup() const { return lookup_.get(); }
    FilterRoom* filter() const { return filter_.get(); }
    GridRoom* grid() const { return grid_.get(); }
    UserFieldsRoom* userFields() const { return userFields_.get(); }
    LanguageRoom* language() const { return language_.get(); }
    EditorRoom* editor() const { return editor_.get(); }
    RecordRoom* records() const { return records_.get(); }
    ExtendedRoom* extended() const { return extended_.get(); }

    // ---- frame (start-up and shut-down)
    void FormCreate();
    void FormShow();
    // Asks whether to close; true when the window may close.
    bool FormCloseQuery();
    // Writes the records, then the settings; when something could not be written, says what and why and asks
    // whether to quit all the same. False when the window stays open.
    bool FormClose();

    // ---- detach, attach, status line
    void Abkoppeln() override;
    void Ankoppeln() override;
    void UpdateStatusBar() override;
    void showActivity(const QString& text) override;
    std::function<void(int, int)> progressReporter() override;
    // Writes only the record position; it follows every move and reorder of the attached table.
    void showRecordPosition();
    // The status line (panels 0 to 2).
    StatusBar* statusLine() const { return StatusBar1; }

    // ---- language, styles, sounds
    // Puts the current language's texts on every caption, hint and list of the window.
    void SetSprache();
    // Gives the buttons that show only a picture their tool tips and accessible names in the current language.
    void describePictureButtons();

    // ---- pages and layout
    void showPage(int page) override;
    int currentPage() const override;
    // The top of the splitter bar, in the window's client coordinates.
    int splitterTop() const { return splitterTop_; }
    void setSplitterTop(int top);

    // ---- record table events (attached while the table is attached)
    void MainAfterScroll();

    void showCurrentRecord() override;

    // ---- the grid's column layout, for the commands that make the columns anew
    // Gives the grid's columns a layout, each stored column finding its column by title or field name.
    void applyColumnLayout(const QList<ColumnLayoutItem>& items);

    // Turns a stored abstract (RTF or plain text) into its plain text, for the BibTeX export.
    std::function<QString(const QString&)> abstractToText;

    // ---- commands
    // The keys of the whole window: Ctrl+F and F3 (search), Ctrl+Left and Ctrl+Right (pages), F10 and Alt alone
    // (the ribbon and back); true when the key was used.
    bool windowKeyDown(QKeyEvent* event);
    // The editors of a page (0..4) that Tab moves through, in reading order.
    QList<QWidget*> pageEditors(int page) const;
    // The first editor of a page that takes the focus by Tab (the page tabs when none does).
    QWidget* firstEditorOfPage(int page) const;
    // A file or files dropped on the window: one becomes the current record's URL.
    void FormDropFiles(const QStringList& files);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // construction
    void buildWindow();
    void buildRooms();
    void buildRibbon();
    // The ribbon button of that object name.
    QToolButton* ribbonButton(const char* name) const;
    void buildPages();
    void buildBasisPage();
    void buildErweitertPage();
    void buildInhaltPage();
    void buildCustomPage();
    void buildStatusStrip();
    void layoutClient();
    void attachTableHandlers(bool on);

    int lastPage_ = -1;

    // frame
    void disableWindow() override;
    bool postOpenEdit() override;
    // Short names of the shared state for the frame's own code.
    RecordTable& Main = state_.Main;
    QString& ConfigDir = state_.ConfigDir;
    std::unique_ptr<IniFile>& Settings = state_.Settings;
    QString& DataFileName = state_.DataFileName;
    QString& LanguageCode = state_.LanguageCode;
    bool& SoundsOn = state_.SoundsOn;
    bool& IsClosing = state_.IsClosing;
    QString& KeptDataFile = state_.KeptDataFile;
    TemplateList& CitationTemplate = state_.CitationTemplate;
    TemplateList& BibliographyTemplate = state_.BibliographyTemplate;
    void klang(const QString& fileName) const { state_.klang(fileName); }
    void loadRecordFile();
    void writeSoundFiles();
    bool quitWithoutWriting(const QStringList& failures);

    // layout handlers
    void KPageControlChange();
    void KTabSheet_ErweitertShow();
    void RestorePageLayout();
    void TemplatePageLayout();
    void ribbonTabClicked(int index);
    void SpkToolbar1TabChanging(int oldIndex, int newIndex, bool* allowed);
    void TabelleDblClick();
    void StatusBar1DrawPanel(int panel);
    void BtHilfeClick();
    void AboutButtonClick();
    // Space of the page control's tab bar and frame above and below the pages.
    QMargins pageFrame() const;
    // Top of the pages' content, in the window's client coordinates.
    int basePageTop() const;
    // The bottom of the page control when it shows the whole record form of page "Basis".
    int recordFormBottom() const;
    // Moves the splitter down so that every editor of the record form shows.
    void showWholeRecordForm() override;
    int typeEditorsTop() const override;

    // options

    void storePendingEdit() override;

    // keyboard: focus chain, page keys, ribbon
    void buildFocusChain() override;
    // Gives the focus to the editor found; when that editor is replaced later, to the one found then.
    void focusWhenBuilt(const std::function<QWidget*()>& editor, Qt::FocusReason reason);
    QWidget* editorOfField(int field) const override;
    void focusEditorOfField(int field) override;
    void toggleRibbonKeyboard();
    bool altAlone_ = false;

    // editor pages
    void Sauber(QWidget* panel) override;
    // The window sees key presses before its controls: one filter on the application for the shortcuts.
    void installShortcutFilter();

    bool shown_ = false;
    bool closed_ = false;
    int detachDepth_ = 0;
    ShortcutFilter* shortcutFilter_ = nullptr;
    int splitterTop_ = 0;
    mutable QMargins pageFrame_;
    bool pageFillsClient_ = false;
    int attachedPage_ = -1;

public:
    // ---- controls (component names as object names)
    Ribbon* SpkToolbar1 = nullptr;
    QTabWidget* KPageControl = nullptr;
    QWidget* KTabSheet_Basis = nullptr;
    QWidget* KTabSheet_Erweitert = nullptr;
    QWidget* KTabSheet_Inhalt = nullptr;
    QWidget* KTabSheet_Custom = nullptr;
    QWidget* KTabSheet_Formatvorlage = nullptr;
    // page "Basis"
    QWidget* Panel_Basis = nullptr;
    // page "Benutzerdefiniert"
    QWidget* Panel_Optional = nullptr;
    // lower half
    SplitterBar* Splitter1 = nullptr;
    QWidget* Panel_Tabelle = nullptr;
    RecordGrid* Tabelle = nullptr;
    QWidget* Panel_Progress = nullptr;
    StatusBar* StatusBar1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
};
