// The text filter of the filter row, the list filters of the ribbon's filter menu and the grid's menu, and the
// filter symbol of the status line.
#include "dialogservice.h"
#include "form1.h"
#include "guard.h"
#include "inifile.h"
#include "language.h"
#include "recordfields.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "statusbar.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

// Tells the window when the filter edit gets or loses the keyboard focus.
class FilterEditFocus : public QObject {
public:
    FilterEditFocus(Form1* window) : QObject(window), window_(window) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            window_->FilterEditEnter();
        else if (event->type() == QEvent::FocusOut)
            window_->FilterEditExit();
        return false;
    }

private:
    Form1* window_;
};

// The list-filter items of a menu: object name, German caption and handler.
struct ListItem {
    const char* name;
    const char* caption;
    void (Form1::*handler)();
};
const ListItem RibbonStatusItems[] = {{"Inventarliste2", "Inventarliste anzeigen", &Form1::InventarlisteClick},
                                      {"Bestellliste2", "Bestellliste anzeigen", &Form1::BestelllisteClick},
                                      {"Leihliste2", "Leihliste anzeigen", &Form1::LeihlisteClick},
                                      {"Merkliste2", "Merkliste anzeigen", &Form1::MerklisteClick}};
const ListItem GridStatusItems[] = {{"Inventarliste", "Inventarliste anzeigen", &Form1::InventarlisteClick},
                                    {"Bestellliste", "Bestellliste anzeigen", &Form1::BestelllisteClick},
                                    {"Leihliste", "Leihliste anzeigen", &Form1::LeihlisteClick},
                                    {"Merkliste", "Merkliste anzeigen", &Form1::MerklisteClick}};
void (Form1::*const CategoryHandlers[])() = {&Form1::Menu_AClick, &Form1::Menu_BClick, &Form1::Menu_CClick,
                                             &Form1::Menu_DClick, &Form1::Menu_EClick};

} // namespace

void Form1::connectFilters() {
    // The filter row leads the focus chain (buildFocusChain); the first focus goes to the page tabs, since the
    // filter edit empties its placeholder when it gets the focus.
    FilterEdit->installEventFilter(new FilterEditFocus(this));
    connect(FilterEdit, &QLineEdit::textChanged, this, [this] { FilterEditChange(); });
    connect(CBFilterfeld, qOverload<int>(&QComboBox::activated), this, &Form1::CBFilterfeldChange);
    Main.setOnFilterRecord([this](RecordTable&) { return MainFilterRecord(); });
    // When user fields come or go, the filter keeps to its field by name.
    connect(&Main, &RecordTable::fieldsChanged, this, &Form1::FilterFieldsChanged);

    // The ribbon's filter menu: the status lists, the categories, and the reset.
    PopupFilter = findChild<QMenu*>(QStringLiteral("PopupFilter"));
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
    connect(reset, &QAction::triggered, this, &Form1::AllesClick);

    // The grid's menu holds the same filters.
    for (const ListItem& item : GridStatusItems)
        if (auto* a = PopupTabelle->findChild<QAction*>(QString::fromLatin1(item.name)))
            connect(a, &QAction::triggered, this, item.handler);
    if (auto* only = PopupTabelle->findChild<QMenu*>(QStringLiteral("NurKatAnzeigen"))) {
        for (int i = 0; i < 5; ++i) {
            QAction* a = only->addAction(QString());
            a->setObjectName(QStringLiteral("NurKat%1").arg(QChar(u'A' + i)));
            connect(a, &QAction::triggered, this, CategoryHandlers[i]);
        }
    }
    if (auto* a = PopupTabelle->findChild<QAction*>(QStringLiteral("Alles")))
        connect(a, &QAction::triggered, this, &Form1::AllesClick);
}

void Form1::setFilterMenuTexts() {
    for (const ListItem& item : RibbonStatusItems)
        if (auto* a = findChild<QAction*>(QString::fromLatin1(item.name)))
            // The ribbon's items read as the grid's items, whose designed texts the translations carry.
            a->setText(Language::formText(QString::fromLatin1(item.name).chopped(1), QString::fromUtf8(item.caption)));
    if (auto* a = findChild<QAction*>(QStringLiteral("Reset2")))
        a->setText(Language::formText(QStringLiteral("Reset2"), QStringLiteral("Filter zurücksetzen")));
    if (auto* m = findChild<QMenu*>(QStringLiteral("Menu_Kategorie"))) m->setTitle(rs(rs_nurkategorie));
    const QStringList names = categoryNames();
    for (int i = 0; i < 5; ++i)
        for (const QString& prefix : {QStringLiteral("Menu_"), QStringLiteral("NurKat")})
            if (auto* a = findChild<QAction*>(prefix + QChar(u'A' + i))) a->setText(names.value(i));
}

// ---------------------------------------------------------------- text filter

bool Form1::MainFilterRecord() {
    return textFilter_.accepts(Main);
}

void Form1::updateTextFilter() {
    textFilter_.setCriteria(FilterEdit->text(), rs(rs_filtertext), FilterFieldIndex);
}

void Form1::setFilterEditLook(bool placeholder) {
    // The placeholder shows grey and italic, any other text in the window's font.
    QFont f = font();
    f.setItalic(placeholder);
    FilterEdit->setFont(f);
    QPalette p = palette();
    if (placeholder) p.setColor(QPalette::Text, palette().color(QPalette::Disabled, QPalette::WindowText));
    FilterEdit->setPalette(p);
}

void Form1::refilterByText() {
    updateTextFilter();
    guarded(this, [this] {
        Main.setFiltered(false);
        if (RecordFilter::isFilterText(FilterEdit->text(), rs(rs_filtertext))) Main.setFiltered(true);
    });
    filterChanged();
}

void Form1::filterChanged() {
    // The record number changes when the current record is filtered away, and the symbol with the switch.
    UpdateStatusBar();
    StatusBar1->update();
}

void Form1::FilterEditEnter() {
    if (FilterEdit->text() == rs(rs_filtertext)) FilterEdit->clear();
}

void Form1::FilterEditChange() {
    setFilterEditLook(false);
    refilterByText();
}

void Form1::FilterEditExit() {
    if (!FilterEdit->text().isEmpty()) return;
    FilterEdit->setText(rs(rs_filtertext));
    setFilterEditLook(true);
    guarded(this, [this] { Main.setFiltered(false); });
    filterChanged();
}

void Form1::CBFilterfeldChange(int item) {
    klang(QStringLiteral("click.wav"));
    FilterFieldIndex = item - 1;
    filterFieldName_ =
        FilterFieldIndex >= 0 && FilterFieldIndex < Main.fieldCount() ? Main.field(FilterFieldIndex).name : QString();
    refilterByText();
}

void Form1::fillFilterFieldChoice() {
    CBFilterfeld->blockSignals(true);
    CBFilterfeld->clear();
    CBFilterfeld->addItem(rs(rs_allefelder));
    for (int i = 0; i < Main.fieldCount(); ++i)
        CBFilterfeld->addItem(FieldCaption(Main.field(i).name));
    // The choice always shows the field the filter works on.
    CBFilterfeld->setCurrentIndex(FilterFieldIndex + 1);
    CBFilterfeld->blockSignals(false);
}

void Form1::FilterFieldsChanged() {
    FilterFieldIndex = filterFieldName_.isEmpty() ? -1 : Main.findField(filterFieldName_);
    if (FilterFieldIndex < 0) filterFieldName_.clear();
    fillFilterFieldChoice();
    updateTextFilter();
    if (Main.filtered()) guarded(this, [this] { Main.refilter(); });
}

// ---------------------------------------------------------------- list filters

void Form1::setListFilter(const QString& expression) {
    guarded(this, [&] {
        Main.setFilterExpression(expression);
        Main.setFiltered(true);
    });
    filterChanged();
}

void Form1::InventarlisteClick() {
    setListFilter(RecordFilter::statusExpression(StatusAcquired));
}

void Form1::BestelllisteClick() {
    setListFilter(RecordFilter::statusExpression(StatusOrdered));
}

void Form1::LeihlisteClick() {
    setListFilter(RecordFilter::statusExpression(StatusLent));
}

void Form1::MerklisteClick() {
    setListFilter(RecordFilter::statusExpression(StatusWishList));
}

void Form1::Menu_AClick() {
    setListFilter(RecordFilter::categoryExpression(1));
}

void Form1::Menu_BClick() {
    setListFilter(RecordFilter::categoryExpression(2));
}

void Form1::Menu_CClick() {
    setListFilter(RecordFilter::categoryExpression(3));
}

void Form1::Menu_DClick() {
    setListFilter(RecordFilter::categoryExpression(4));
}

void Form1::Menu_EClick() {
    setListFilter(RecordFilter::categoryExpression(5));
}

void Form1::AllesClick() {
    guarded(this, [this] {
        Main.setFilterExpression(QString());
        Main.setFiltered(false);
    });
    filterChanged();
}
