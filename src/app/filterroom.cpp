// The text filter of the filter row, the list filters of the ribbon's filter menu and the grid's menu, and the
// filter symbol of the status line.
#include "filterroom.h"

#include "editorrules.h"
#include "guard.h"
#include "language.h"
#include "recordfields.h"
#include "resourcestrings.h"
#include "statusbar.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>

namespace {

// Tells the room when the filter edit gets or loses the keyboard focus.
class FilterEditFocus : public QObject {
public:
    // Parented to the room, so the room deletes it; it keeps the room to call back on focus
    // changes.
    explicit FilterEditFocus(FilterRoom* room) : QObject(room), room_(room) {}
    // Always returns false, so the edit still gets its own focus events after the room has reacted
    // to them.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            room_->FilterEditEnter();
        else if (event->type() == QEvent::FocusOut)
            room_->FilterEditExit();
        return false;
    }

private:
    FilterRoom* room_;
};

// The list-filter items of a menu: object name, German caption and handler.
struct ListItem {
    // Ribbon names end in "2", grid names do not; setMenuTexts chops that last character to reach
    // the grid item's translated caption, e.g. "Merkliste2" to "Merkliste".
    const char* name;
    const char* caption;
    // A member-function pointer, connected straight to the action's triggered signal.
    void (FilterRoom::*handler)();
};
const ListItem RibbonStatusItems[] = {{"Inventarliste2", "Inventarliste anzeigen", &FilterRoom::InventarlisteClick},
                                      {"Bestellliste2", "Bestellliste anzeigen", &FilterRoom::BestelllisteClick},
                                      {"Leihliste2", "Leihliste anzeigen", &FilterRoom::LeihlisteClick},
                                      {"Merkliste2", "Merkliste anzeigen", &FilterRoom::MerklisteClick}};
// These actions are not created here: connectFilters looks them up by name in the grid's menu, and
// a name not found there stays unconnected.
const ListItem GridStatusItems[] = {{"Inventarliste", "Inventarliste anzeigen", &FilterRoom::InventarlisteClick},
                                    {"Bestellliste", "Bestellliste anzeigen", &FilterRoom::BestelllisteClick},
                                    {"Leihliste", "Leihliste anzeigen", &FilterRoom::LeihlisteClick},
                                    {"Merkliste", "Merkliste anzeigen", &FilterRoom::MerklisteClick}};
// Handler i filters by category i + 1, and the loops name its action with letter 'A' + i; e.g. i =
// 2 gives "Menu_C" and "NurKatC", both running Menu_CClick for category 3.
void (FilterRoom::*const CategoryHandlers[])() = {&FilterRoom::Menu_AClick, &FilterRoom::Menu_BClick,
                                                  &FilterRoom::Menu_CClick, &FilterRoom::Menu_DClick,
                                                  &FilterRoom::Menu_EClick};

} // namespace

// PopupFilter comes from the menu reference before the body runs; both widgets must exist before
// connectFilters wires them.
FilterRoom::FilterRoom(AppState& state, Frame& frame, QWidget* row, QMenu& filterMenu, QMenu& gridMenu,
                       StatusBar& status)
    : Room(state, frame), PopupFilter(&filterMenu), gridMenu_(gridMenu), status_(status) {
    FilterEdit = new QLineEdit(row);
    FilterEdit->setObjectName(QStringLiteral("FilterEdit"));
    MarkAsEditor(FilterEdit);
    CBFilterfeld = new QComboBox(row);
    CBFilterfeld->setObjectName(QStringLiteral("CBFilterfeld"));
    CBFilterfeld->setMaxVisibleItems(20);
    connectFilters();
}

// For left = 10 the edit spans x 10 to 330 and the field choice starts at 335, 160 wide; both are
// 27 high.
void FilterRoom::place(int left, int top) {
    FilterEdit->setGeometry(left, top, 320, 27);
    CBFilterfeld->setGeometry(left + 320 + 5, top, 160, 27);
}

void FilterRoom::connectFilters() {
    // The filter row leads the focus chain (buildFocusChain); the first focus goes to the page tabs, since the
    // filter edit empties its placeholder when it gets the focus.
    FilterEdit->installEventFilter(new FilterEditFocus(this));
    // The new text is dropped; FilterEditChange reads the edit itself, so programmatic setText and
    // clear reach it as well.
    connect(FilterEdit, &QLineEdit::textChanged, this, [this] { FilterEditChange(); });
    // activated fires only for the user's choice, not for setCurrentIndex in
    // fillFilterFieldChoice.
    connect(CBFilterfeld, qOverload<int>(&QComboBox::activated), this, &FilterRoom::CBFilterfeldChange);
    // Main asks this for each record it filters; the answer comes from the text filter alone.
    Main.setOnFilterRecord([this](RecordTable&) { return MainFilterRecord(); });
    // When user fields come or go, the filter keeps to its field by name.
    connect(&Main, &RecordTable::fieldsChanged, this, &FilterRoom::FilterFieldsChanged);

    // The ribbon's filter menu: the status lists, the categories, and the reset.
    QMenu* menu = PopupFilter;
    for (const ListItem& item : RibbonStatusItems) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(item.name));
        connect(a, &QAction::triggered, this, item.handler);
    }
    menu->addSeparator();
    QMenu* categories = menu->addMenu(QString());
    categories->setObjectName(QStringLiteral("Menu_Kategorie"));
    for (int i = 0; i < 5; ++i) {
        QAction* a = categories->addAction(QString());
        a->setObjectName(QStringLiteral("Menu_%1").arg(QChar(u'A' + i)));
        connect(a, &QAction::triggered, this, CategoryHandlers[i]);
    }
    menu->addSeparator();
    QAction* reset = menu->addAction(QString());
    reset->setObjectName(QStringLiteral("Reset2"));
    connect(reset, &QAction::triggered, this, &FilterRoom::AllesClick);

    // The grid's menu holds the same filters.
    for (const ListItem& item : GridStatusItems)
        if (auto* a = gridMenu_.findChild<QAction*>(QString::fromLatin1(item.name)))
            connect(a, &QAction::triggered, this, item.handler);
    // Without a "NurKatAnzeigen" submenu the grid's menu gets no category items.
    if (auto* only = gridMenu_.findChild<QMenu*>(QStringLiteral("NurKatAnzeigen"))) {
        for (int i = 0; i < 5; ++i) {
            QAction* a = only->addAction(QString());
            a->setObjectName(QStringLiteral("NurKat%1").arg(QChar(u'A' + i)));
            connect(a, &QAction::triggered, this, CategoryHandlers[i]);
        }
    }
    if (auto* a = gridMenu_.findChild<QAction*>(QStringLiteral("Alles")))
        connect(a, &QAction::triggered, this, &FilterRoom::AllesClick);
}

void FilterRoom::setMenuTexts(const QStringList& categoryNames) {
    for (const ListItem& item : RibbonStatusItems)
        if (auto* a = PopupFilter->findChild<QAction*>(QString::fromLatin1(item.name)))
            // The ribbon's items read as the grid's items, whose designed texts the translations carry.
            a->setText(Language::formText(QString::fromLatin1(item.name).chopped(1), QString::fromUtf8(item.caption)));
    if (auto* a = PopupFilter->findChild<QAction*>(QStringLiteral("Reset2")))
        a->setText(Language::formText(QStringLiteral("Reset2"), QStringLiteral("Filter zurücksetzen")));
    if (auto* m = PopupFilter->findChild<QMenu*>(QStringLiteral("Menu_Kategorie"))) m->setTitle(rs(rs_nurkategorie));
    for (int i = 0; i < 5; ++i) {
        // value(i) yields an empty caption when fewer than five category names are passed.
        if (auto* a = PopupFilter->findChild<QAction*>(QStringLiteral("Menu_") + QChar(u'A' + i)))
            a->setText(categoryNames.value(i));
        if (auto* a = gridMenu_.findChild<QAction*>(QStringLiteral("NurKat") + QChar(u'A' + i)))
            a->setText(categoryNames.value(i));
    }
}

// ---------------------------------------------------------------- text filter

bool FilterRoom::MainFilterRecord() {
    return textFilter_.accepts(Main);
}

void FilterRoom::updateTextFilter() {
    // The placeholder text goes along with the typed text and the field index (-1: every field).
    textFilter_.setCriteria(FilterEdit->text(), rs(rs_filtertext), FilterFieldIndex);
}

void FilterRoom::setFilterEditLook(bool placeholder) {
    // The placeholder shows grey and italic, any other text in the window's font.
    const QWidget* main = FilterEdit->window();
    QFont f = main->font();
    f.setItalic(placeholder);
    FilterEdit->setFont(f);
    QPalette p = main->palette();
    // Grey is the colour the window uses for disabled text.
    if (placeholder) p.setColor(QPalette::Text, main->palette().color(QPalette::Disabled, QPalette::WindowText));
    FilterEdit->setPalette(p);
}

void FilterRoom::refilterByText() {
    updateTextFilter();
    // Filtering is switched off first and on again only for a text that isFilterText accepts
    // against the placeholder.
    guarded(window(), [this] {
        Main.setFiltered(false);
        if (RecordFilter::isFilterText(FilterEdit->text(), rs(rs_filtertext))) Main.setFiltered(true);
    });
    filterChanged();
}

void FilterRoom::filterChanged() {
    // The record number changes when the current record is filtered away, and the symbol with the switch.
    frame_.UpdateStatusBar();
    status_.update();
}

void FilterRoom::showPlaceholder() {
    // The text is set first: setText runs FilterEditChange, which sets the normal look, so the
    // grey italics must come after it.
    FilterEdit->setText(rs(rs_filtertext));
    setFilterEditLook(true);
}

void FilterRoom::FilterEditEnter() {
    // Only the placeholder is cleared; a typed filter stays. Clearing runs FilterEditChange, which
    // sets the normal look and refilters with the empty text.
    if (FilterEdit->text() == rs(rs_filtertext)) FilterEdit->clear();
}

void FilterRoom::FilterEditChange() {
    setFilterEditLook(false);
    refilterByText();
}

void FilterRoom::FilterEditExit() {
    // A typed text stays as the active filter when the focus leaves.
    if (!FilterEdit->text().isEmpty()) return;
    showPlaceholder();
    // showPlaceholder has already refiltered through textChanged; filtering is switched off here
    // once more.
    guarded(window(), [this] { Main.setFiltered(false); });
    filterChanged();
}

void FilterRoom::CBFilterfeldChange(int item) {
    klang(QStringLiteral("click.wav"));
    // Item 0 is the "all fields" entry, so items shift by one: item 0 gives -1, item 3 gives field
    // 2.
    FilterFieldIndex = item - 1;
    // The name is kept so FilterFieldsChanged can find the field again after fields move; an index
    // out of range leaves it empty, meaning every field.
    filterFieldName_ =
        FilterFieldIndex >= 0 && FilterFieldIndex < Main.fieldCount() ? Main.field(FilterFieldIndex).name : QString();
    refilterByText();
}

void FilterRoom::fillFilterFieldChoice() {
    // Clearing and refilling report no change to connected slots while the items are rebuilt.
    CBFilterfeld->blockSignals(true);
    CBFilterfeld->clear();
    CBFilterfeld->addItem(rs(rs_allefelder));
    for (int i = 0; i < Main.fieldCount(); ++i)
        CBFilterfeld->addItem(FieldCaption(Main.field(i).name));
    // The choice always shows the field the filter works on.
    CBFilterfeld->setCurrentIndex(FilterFieldIndex + 1);
    CBFilterfeld->blockSignals(false);
}

void FilterRoom::FilterFieldsChanged() {
    // E.g. a filter field at index 7 that sits at 5 after an earlier user field is removed gives
    // 5; a field no longer found gives -1, and its name is dropped.
    FilterFieldIndex = filterFieldName_.isEmpty() ? -1 : Main.findField(filterFieldName_);
    if (FilterFieldIndex < 0) filterFieldName_.clear();
    fillFilterFieldChoice();
    updateTextFilter();
    // The table is refiltered only while a filter is on; the new criteria otherwise wait for the
    // next switch.
    if (Main.filtered()) guarded(window(), [this] { Main.refilter(); });
}

// ---------------------------------------------------------------- list filters

void FilterRoom::setListFilter(const QString& expression) {
    // The expression is set before filtering is switched on, so the table filters by the new list
    // from the start.
    guarded(window(), [&] {
        Main.setFilterExpression(expression);
        Main.setFiltered(true);
    });
    filterChanged();
}

// Each status list shows the records with one status value, built by
// RecordFilter::statusExpression.
void FilterRoom::InventarlisteClick() {
    setListFilter(RecordFilter::statusExpression(StatusAcquired));
}

void FilterRoom::BestelllisteClick() {
    setListFilter(RecordFilter::statusExpression(StatusOrdered));
}

void FilterRoom::LeihlisteClick() {
    setListFilter(RecordFilter::statusExpression(StatusLent));
}

void FilterRoom::MerklisteClick() {
    setListFilter(RecordFilter::statusExpression(StatusWishList));
}

// Categories are numbered 1 to 5, matching the letters A to E.
void FilterRoom::Menu_AClick() {
    setListFilter(RecordFilter::categoryExpression(1));
}

void FilterRoom::Menu_BClick() {
    setListFilter(RecordFilter::categoryExpression(2));
}

void FilterRoom::Menu_CClick() {
    setListFilter(RecordFilter::categoryExpression(3));
}

void FilterRoom::Menu_DClick() {
    setListFilter(RecordFilter::categoryExpression(4));
}

void FilterRoom::Menu_EClick() {
    setListFilter(RecordFilter::categoryExpression(5));
}

void FilterRoom::AllesClick() {
    // The list expression is emptied and filtering switched off; the filter edit's text is not
    // touched here.
    guarded(window(), [this] {
        Main.setFilterExpression(QString());
        Main.setFiltered(false);
    });
    // The status line then shows the record number and the filter symbol for the unfiltered table.
    filterChanged();
}
