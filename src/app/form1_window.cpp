// Construction of the main window's controls.
#include "abstractroom.h"
#include "dbedit.h"
#include "dbmemo.h"
#include "editorroom.h"
#include "extendedroom.h"
#include "filterroom.h"
#include "form1.h"
#include "icons.h"
#include "languageroom.h"
#include "namedwidgets.h"
#include "radiogroup.h"
#include "recordgrid.h"
#include "ribbon.h"
#include "ribboncontent.h"
#include "splitterbar.h"
#include "statusbar.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Height kept free under the ribbon for the filter row. The pages start at 112 + 31 = 143.
constexpr int FilterRowHeight = 31;
// Height of the progress strip at the client's bottom edge. layoutClient subtracts it from every
// height below the ribbon.
constexpr int StatusStripHeight = 32;

// Fills page with a frameless scroll area that holds content, with no margins. It gives page its
// layout, so page must not have one yet. Callers here ignore the returned area.
QWidget* scrolled(QWidget* page, QWidget* content) {
    auto* area = new QScrollArea(page);
    area->setFrameShape(QFrame::NoFrame);
    // Tab goes from editor to editor; the area scrolls to the one that gets the focus.
    area->setFocusPolicy(Qt::NoFocus);
    // The content follows the area's size and only scrolls once the area is smaller than the
    // content needs.
    area->setWidgetResizable(true);
    area->setWidget(content);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(area);
    return area;
}

} // namespace

// The order matters. buildPages needs the ribbon, because the editor room is handed *SpkToolbar1.
// The splitter, table panel and status strip are children of client with no layout; layoutClient
// places them by hand.
void Form1::buildWindow() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("FormClient"));
    setCentralWidget(client);
    buildRibbon();
    buildPages();
    Splitter1 = new SplitterBar(client);
    // The dragged top goes through setSplitterTop. layoutClient later keeps it inside its bounds.
    connect(Splitter1, &SplitterBar::dragged, this, [this](int top) { setSplitterTop(top); });
    Panel_Tabelle = new QWidget(client);
    Panel_Tabelle->setObjectName(QStringLiteral("Panel_Tabelle"));
    Tabelle = new RecordGrid(&Main, Panel_Tabelle);
    Tabelle->setObjectName(QStringLiteral("Tabelle"));
    auto* tl = new QVBoxLayout(Panel_Tabelle);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(Tabelle);
    connect(Tabelle, &RecordGrid::gridDoubleClicked, this, &Form1::TabelleDblClick);
    buildStatusStrip();
}

// The language room must exist before BuildRibbonContent, because its two menus are placed into
// the ribbon's content.
void Form1::buildRibbon() {
    SpkToolbar1 = new Ribbon(centralWidget());
    SpkToolbar1->setObjectName(QStringLiteral("SpkToolbar1"));
    auto* filterMenu = new QMenu(this);
    filterMenu->setObjectName(QStringLiteral("PopupFilter"));
    // The language room's menus go into the ribbon's content.
    language_ = std::make_unique<LanguageRoom>(state_, *this, this);
    connect(language_.get(), &LanguageRoom::languageSwitched, this, &Form1::SetSprache);
    // extended_ is only created later, in buildPages. The lambda reads it only when the signal
    // fires.
    connect(language_.get(), &LanguageRoom::juraBibSwitched, this,
            [this](bool on) { extended_->Panel_JuraBib->setVisible(on); });
    BuildRibbonContent(*SpkToolbar1, {filterMenu, language_->DropSprachen, language_->Menu_Stilauswahl});

    // This comes after BuildRibbonContent, so the buttons that the ribbonButton lookups below find
    // are already there.
    language_->attachRibbon(*SpkToolbar1);
    connect(ribbonButton("BtHilfe"), &QToolButton::clicked, this, &Form1::BtHilfeClick);
    connect(ribbonButton("AboutButton"), &QToolButton::clicked, this, &Form1::AboutButtonClick);
    connect(SpkToolbar1, &Ribbon::tabClicked, this, &Form1::ribbonTabClicked);
    connect(SpkToolbar1, &Ribbon::tabChanging, this, &Form1::SpkToolbar1TabChanging);
    // When the ribbon hands the focus back, it goes to the first editor of the page shown.
    connect(SpkToolbar1, &Ribbon::focusWanted, this,
            [this] { firstEditorOfPage(currentPage())->setFocus(Qt::ShortcutFocusReason); });
}

// The tab indexes follow the order of creation: Basis 0, Erweitert 1, Inhalt 2, Custom 3,
// Formatvorlage 4. This matches the 0..4 that showPage takes. The tabs start with empty titles,
// and Formatvorlage gets no builder here.
void Form1::buildPages() {
    KPageControl = new QTabWidget(centralWidget());
    KPageControl->setObjectName(QStringLiteral("KPageControl"));
    KPageControl->setDocumentMode(false);
    KPageControl->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 110px; }"));
    // The tab bar is the focus chain's stop for the pages; the page control itself (which would hand the focus to
    // the tab bar from wherever it stands in the chain) is none.
    KPageControl->setFocusProxy(nullptr);
    KPageControl->setFocusPolicy(Qt::NoFocus);
    // Makes an unparented page. addTab reparents it into the tab widget.
    auto page = [this](const char* name) {
        auto* w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        KPageControl->addTab(w, QString());
        return w;
    };
    KTabSheet_Basis = page("KTabSheet_Basis");
    KTabSheet_Erweitert = page("KTabSheet_Erweitert");
    KTabSheet_Inhalt = page("KTabSheet_Inhalt");
    KTabSheet_Custom = page("KTabSheet_Custom");
    KTabSheet_Formatvorlage = page("KTabSheet_Formatvorlage");
    // Basis must be built before Inhalt, because buildInhaltPage calls editor_->buildKeywordRow.
    buildBasisPage();
    buildErweitertPage();
    buildInhaltPage();
    buildCustomPage();
    // This is connected only after all tabs are added. Adding the first tab makes it current, and
    // that would otherwise run KPageControlChange halfway through construction.
    connect(KPageControl, &QTabWidget::currentChanged, this, [this] { KPageControlChange(); });
}

void Form1::buildBasisPage() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("BasisContent"));
    scrolled(KTabSheet_Basis, content);
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    Panel_Basis = new QWidget(content);
    Panel_Basis->setObjectName(QStringLiteral("Panel_Basis"));
    // The type choice panel keeps 152 px. The generated editors' panel follows below it.
    Panel_Basis->setFixedHeight(152);
    v->addWidget(Panel_Basis);
    // The editor room builds the type choice and the editors every type has into the panel.
    editor_ = std::make_unique<EditorRoom>(state_, *this, *SpkToolbar1, Panel_Basis, content);
    v->addWidget(editor_->Panel_dyn);
    // The stretch keeps both panels at the top and leaves any spare height empty below them.
    v->addStretch();
}

void Form1::buildErweitertPage() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ErweitertContent"));
    scrolled(KTabSheet_Erweitert, content);
    extended_ = std::make_unique<ExtendedRoom>(state_, *this, content);
}

// Only RichMemo1 has a stretch factor (3), so the abstract editor takes all spare height. The
// labels, tool bar, keyword row and notes memo keep their natural heights.
void Form1::buildInhaltPage() {
    // The abstract's room builds the page's panel with its tool bar, its editor and the annotation memo.
    abstract_ = std::make_unique<AbstractRoom>(state_, *this, KTabSheet_Inhalt);
    QWidget* const Panel_abstrakt = abstract_->Panel_abstrakt;
    auto* outer = new QVBoxLayout(KTabSheet_Inhalt);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel_abstrakt);
    auto* v = new QVBoxLayout(Panel_abstrakt);
    v->setContentsMargins(5, 3, 5, 5);
    v->setSpacing(3);
    v->addWidget(addLabel(Panel_abstrakt, QStringLiteral("Label_Zusammenfassung")));
    v->addWidget(abstract_->BCToolBar1);
    v->addWidget(abstract_->RichMemo1, 3);
    v->addLayout(editor_->buildKeywordRow(Panel_abstrakt));
    v->addWidget(addLabel(Panel_abstrakt, QStringLiteral("Label_Anmerkungen")));
    v->addWidget(abstract_->DBMemo1);
}

// The wrapping label takes the row's spare width, with the add and delete buttons to its right.
// Panel_Optional fills the rest of the page. The buttons get no connections here.
void Form1::buildCustomPage() {
    auto* v = new QVBoxLayout(KTabSheet_Custom);
    v->setContentsMargins(5, 5, 5, 5);
    auto* top = new QHBoxLayout;
    auto* label = addLabel(KTabSheet_Custom, QStringLiteral("Label_CustomSeite"));
    label->setWordWrap(true);
    top->addWidget(label, 1);
    auto* add = new QToolButton(KTabSheet_Custom);
    add->setObjectName(QStringLiteral("BtNeuesFeld"));
    add->setIcon(Icons::get(Icons::Id::NewRecord));
    auto* del = new QToolButton(KTabSheet_Custom);
    del->setObjectName(QStringLiteral("BtFeldLoeschen"));
    del->setIcon(Icons::get(Icons::Id::DeleteRecord));
    top->addWidget(add);
    top->addWidget(del);
    v->addLayout(top);
    Panel_Optional = new QWidget(KTabSheet_Custom);
    Panel_Optional->setObjectName(QStringLiteral("Panel_Optional"));
    v->addWidget(Panel_Optional, 1);
}

void Form1::buildStatusStrip() {
    Panel_Progress = new QWidget(centralWidget());
    Panel_Progress->setObjectName(QStringLiteral("Panel_Progress"));
    auto* h = new QHBoxLayout(Panel_Progress);
    h->setContentsMargins(0, 0, 2, 0);
    StatusBar1 = new StatusBar(Panel_Progress);
    // The status bar takes all the width except the 268 px progress bar and the 2 px right margin.
    h->addWidget(StatusBar1, 1);
    ProgressBar1 = new QProgressBar(Panel_Progress);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedWidth(268);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    // The bar stays hidden until progress is reported.
    ProgressBar1->hide();
    h->addWidget(ProgressBar1);
    connect(StatusBar1, &StatusBar::drawPanel, this, &Form1::StatusBar1DrawPanel);
    // The status line names the record the grid and the editor show, also after a sort moved it (the table sends
    // no notices while detached; attaching refreshes the line).
    connect(&Main, &RecordTable::currentChanged, this, &Form1::showRecordPosition);
    connect(&Main, &RecordTable::recordsReset, this, &Form1::showRecordPosition);
}

// Places the ribbon, the filter row, the pages, the splitter, the table and the status strip by
// absolute geometry. It does nothing before the central widget exists. Example: with h = 700, a
// tab bar hint of 25 and a splitter 6 high, the splitter top is bounded to 168..622. The table
// then runs from the splitter top + 6 down to 668.
void Form1::layoutClient() {
    QWidget* client = centralWidget();
    if (!client) return;
    const int w = client->width(), h = client->height();
    SpkToolbar1->setGeometry(0, 0, w, 112);
    filter_->place(8, 112 + 2);
    const int pagesTop = 112 + FilterRowHeight;
    Panel_Progress->setGeometry(0, h - StatusStripHeight, w, StatusStripHeight);
    // The pages take the whole height between the filter row and the strip. The splitter and the
    // table keep their last geometry.
    if (pageFillsClient_) {
        KPageControl->setGeometry(0, pagesTop, w, h - StatusStripHeight - pagesTop);
        return;
    }
    // The splitter may go up until only the page tabs show.
    const int minTop = pagesTop + KPageControl->tabBar()->sizeHint().height();
    // qMax keeps maxTop at or above minTop, so qBound's range stays ordered in a short window. For
    // example, h = 200 gives 122, which is raised to 168.
    const int maxTop = qMax(minTop, h - StatusStripHeight - Splitter1->height() - 40);
    // The clamped value is stored, so later layouts and drags start from a top that fits.
    splitterTop_ = qBound(minTop, splitterTop_, maxTop);
    KPageControl->setGeometry(0, pagesTop, w, splitterTop_ - pagesTop);
    Splitter1->setGeometry(0, splitterTop_, w, Splitter1->height());
    const int tableTop = splitterTop_ + Splitter1->height();
    Panel_Tabelle->setGeometry(0, tableTop, w, h - StatusStripHeight - tableTop);
}

void Form1::resizeEvent(QResizeEvent* event) {
    // The base handler runs first, so the client has its new size before it is laid out.
    QMainWindow::resizeEvent(event);
    layoutClient();
}

// Finds a ribbon button by its object name. It is meant for use after buildRibbon has run.
QToolButton* Form1::ribbonButton(const char* name) const {
    return SpkToolbar1->button(name);
}
