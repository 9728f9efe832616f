/*
 * Paints a row of page headers above a body area and keeps one RibbonTab widget per page, each
 * sized to the body, with only the current one shown. Every switch goes through switchTo, which
 * lets tabChanging veto it and moves the focus off a tab before that tab is hidden. enterKeyboard
 * starts a keyboard mode: the arrow keys move between headers and, through an event filter on each
 * pane item, between the items of the current tab. The mode ends on Escape, on a command, or when
 * the focus goes elsewhere in the window. An accessibility factory exposes the painted headers as
 * page tabs.
 */
#include "ribbon.h"

#include "accessibleitem.h"
#include "ribbonbutton.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <climits>
#include <cmath>

namespace {

// Header geometry for tabRect: the left edge of the first header, the padding on each side of a
// caption, the gap between headers and the headers' top.
constexpr int firstTabLeft = 6;
constexpr int tabTextPadding = 13;
constexpr int tabGap = 2;
constexpr int tabTop = 3;

// Relative luminance as used for contrast ratios of text.
double luminance(const QColor& c) {
    // Each channel of 0 to 1 is made linear and then weighted, so white gives 1 and black gives 0.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    // The ratio runs from 1 (equal colours) to 21, for example white on black: (1 + 0.05) / (0 +
    // 0.05) = 21.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The style's text colour when it reads well on background, else black or white, whichever reads better.
QColor readableOn(const QColor& background, const QColor& preferred) {
    // The preferred colour is kept at a ratio of 4.5 or more; otherwise the nearly black or nearly
    // white colour with the higher ratio is taken.
    if (contrast(background, preferred) >= 4.5) return preferred;
    const QColor dark(0x1A, 0x1A, 0x1A), light(0xF5, 0xF5, 0xF5);
    return contrast(background, dark) >= contrast(background, light) ? dark : light;
}

// Screen readers see the ribbon as a list of page tabs (the headers it paints), followed by the tabs' panes.
QAccessibleInterface* ribbonAccessible(const QString&, QObject* object) {
    auto* ribbon = qobject_cast<Ribbon*>(object);
    // For any other object, the factory returns nullptr and leaves the object to other factories.
    if (!ribbon) return nullptr;
    PaintedItemAccessible::Source headers;
    headers.name = [ribbon](int i) { return ribbon->tab(i) ? ribbon->tab(i)->caption() : QString(); };
    headers.rect = [ribbon](int i) { return ribbon->tabRect(i); };
    headers.state = [ribbon](int i) {
        QAccessible::State s;
        s.focusable = true;
        s.selectable = true;
        s.selected = i == ribbon->currentTab();
        s.focused = i == ribbon->focusedTab();
        return s;
    };
    headers.press = [ribbon](int i) { ribbon->clickTab(i); };
    // The count, names, rectangles and states are read through lambdas each time, so they follow
    // tabs added later, caption changes and the current tab.
    return new PaintedItemsAccessible(
        ribbon, QAccessible::PageTabList, QAccessible::PageTab, [ribbon] { return ribbon->count(); }, headers);
}

} // namespace

Ribbon::Ribbon(QWidget* parent)
    : QWidget(parent), look_(RibbonLook::forStyle(RibbonStyle::MetroDark)),
      background_(backgroundColorOf(RibbonStyle::MetroDark)) {
    setFixedHeight(RibbonMetrics::height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
    QFont f = font();
    f.setPixelSize(RibbonMetrics::fontPixels);
    setFont(f);
    // The static makes the factory be installed once per process, however many ribbons are built.
    static const bool accessible = (QAccessible::installFactory(&ribbonAccessible), true);
    Q_UNUSED(accessible);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
}

RibbonTab* Ribbon::addTab(const QString& objectName) {
    auto* t = new RibbonTab(&look_, this);
    t->setObjectName(objectName);
    // A new caption changes the header widths, so the geometry and painting are redone and screen
    // readers are told that this header's name changed.
    connect(t, &RibbonTab::captionChanged, this, [this, t] {
        updateGeometry();
        update();
        QAccessibleEvent named(this, QAccessible::NameChanged);
        named.setChild(int(tabs_.indexOf(t)));
        QAccessible::updateAccessibility(&named);
    });
    tabs_.append(t);
    // The first tab added becomes current; each later one starts hidden.
    if (current_ < 0) current_ = 0;
    t->setVisible(tabs_.size() - 1 == current_);
    placeTabs();
    updateGeometry();
    update();
    return t;
}

RibbonTab* Ribbon::tab(int index) const {
    return index >= 0 && index < tabs_.size() ? tabs_[index] : nullptr;
}

QToolButton* Ribbon::button(const char* name) const {
    // Searches all descendants by object name and returns nullptr when none matches.
    return findChild<QToolButton*>(QString::fromLatin1(name));
}

void Ribbon::setCurrentTab(int index) {
    if (index >= 0 && index < tabs_.size()) switchTo(index);
}

bool Ribbon::switchTo(int index) {
    // Staying on the current tab succeeds without asking anyone; listeners of tabChanging can
    // refuse a switch through the flag.
    if (index == current_) return true;
    bool allowed = true;
    emit tabChanging(current_, index, &allowed);
    if (!allowed) return false;
    // A tab that is hidden while it holds the focus would take the focus with it.
    const bool itemFocused = tabs_[current_]->isAncestorOf(QApplication::focusWidget());
    // The new tab is shown and the ribbon takes the focus before the old tab is hidden, so the
    // focus does not go elsewhere when the old tab disappears.
    tabs_[index]->show();
    if (itemFocused) setFocus(Qt::OtherFocusReason);
    tabs_[current_]->hide();
    current_ = index;
    update();
    // While the ribbon itself has the focus, screen readers hear the new header.
    if (hasFocus()) tellFocusedHeader();
    emit currentTabChanged(index);
    return true;
}

void Ribbon::clickTab(int index) {
    if (index >= 0 && index < tabs_.size() && switchTo(index)) emit tabClicked(index);
}

QFont Ribbon::tabFont() const {
    QFont f = font();
    f.setPixelSize(RibbonMetrics::tabFontPixels);
    return f;
}

QRect Ribbon::tabRect(int index) const {
    if (index < 0 || index >= tabs_.size()) return {};
    const QFontMetrics fm(tabFont());
    int x = firstTabLeft;
    // Widths are summed from the left, and the loop ends at index because it was checked above.
    // For example, with 40-pixel captions the first header is at x 6 with width 40 + 26 = 66, and
    // the second starts at 6 + 66 + 2 = 74.
    for (int i = 0;; ++i) {
        const int w = fm.horizontalAdvance(tabs_[i]->caption()) + 2 * tabTextPadding;
        if (i == index) return QRect(x, tabTop, w, RibbonMetrics::headerHeight - tabTop);
        x += w + tabGap;
    }
}

int Ribbon::tabAt(const QPoint& pos) const {
    for (int i = 0; i < tabs_.size(); ++i)
        if (tabRect(i).contains(pos)) return i;
    // Gaps between headers and all points outside them give -1.
    return -1;
}

QRect Ribbon::bodyRect() const {
    return QRect(0, RibbonMetrics::headerHeight, width(), height() - RibbonMetrics::headerHeight);
}

void Ribbon::placeTabs() {
    // The tabs are inset by 1 pixel so the body border that paintEvent draws stays visible.
    const QRect inner = bodyRect().adjusted(1, 1, -1, -1);
    for (RibbonTab* t : tabs_)
        t->setGeometry(inner);
}

void Ribbon::setRibbonStyle(RibbonStyle style) {
    look_ = RibbonLook::forStyle(style);
    update();
    // The tabs hold a pointer to look_, so after it is replaced every child is repainted to show
    // the new style.
    for (QWidget* w : findChildren<QWidget*>())
        w->update();
}

void Ribbon::setBackgroundColor(const QColor& colour) {
    background_ = colour;
    update();
}

QColor Ribbon::backgroundColorOf(RibbonStyle style) {
    switch (style) {
    case RibbonStyle::Office2007Blue:
        return QColor(166, 202, 240);
    case RibbonStyle::Office2007Silver:
    case RibbonStyle::Office2007SilverTurquoise:
        return Qt::white;
    case RibbonStyle::MetroLight:
        return QColor(192, 192, 192);
    case RibbonStyle::MetroDark:
        // MetroDark falls through to the window colour of the QMenu palette.
        break;
    }
    return QApplication::palette("QMenu").color(QPalette::Window);
}

QSize Ribbon::sizeHint() const {
    // The width is the larger of the headers' span plus the right margin and the widest tab's hint
    // plus its two 1-pixel insets.
    int w = tabs_.isEmpty() ? 0 : tabRect(tabs_.size() - 1).right() + firstTabLeft;
    for (RibbonTab* t : tabs_)
        w = qMax(w, t->sizeHint().width() + 2);
    return QSize(w, RibbonMetrics::height);
}

void Ribbon::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTabs();
}

void Ribbon::mousePressEvent(QMouseEvent* event) {
    // Only a left click on a header switches tabs; anything else goes to QWidget.
    const int index = event->button() == Qt::LeftButton ? tabAt(event->position().toPoint()) : -1;
    if (index < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (switchTo(index)) emit tabClicked(index);
}

void Ribbon::mouseMoveEvent(QMouseEvent* event) {
    const int index = tabAt(event->position().toPoint());
    if (index != hover_) {
        hover_ = index;
        // Only the header strip is repainted when the hovered header changes.
        update(QRect(0, 0, width(), RibbonMetrics::headerHeight));
    }
    QWidget::mouseMoveEvent(event);
}

void Ribbon::leaveEvent(QEvent* event) {
    hover_ = -1;
    update(QRect(0, 0, width(), RibbonMetrics::headerHeight));
    QWidget::leaveEvent(event);
}

void Ribbon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), RibbonMetrics::headerHeight), background_);

    const QRect body = bodyRect();
    QLinearGradient bodyFill(body.topLeft(), body.bottomLeft());
    bodyFill.setColorAt(0, look_.bodyTop);
    bodyFill.setColorAt(1, look_.bodyBottom);
    p.fillRect(body, bodyFill);
    p.setPen(look_.bodyBorder);
    p.drawRect(body.adjusted(0, 0, -1, -1));

    p.setFont(tabFont());
    // Inactive captions get a colour that reads well on the header background, worked out once per
    // paint.
    const QColor inactiveText = readableOn(background_, look_.tabTextInactive);
    for (int i = 0; i < tabs_.size(); ++i) {
        const QRect r = tabRect(i);
        if (i == current_) {
            // The current header opens into the body: no line between them.
            const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, 1);
            QPainterPath path;
            // Corners are rounded by 3 pixels only in looks with gradients; otherwise they are
            // square.
            const qreal radius = look_.gradients ? 3 : 0;
            path.moveTo(box.bottomLeft());
            path.lineTo(box.left(), box.top() + radius);
            path.quadTo(box.topLeft(), QPointF(box.left() + radius, box.top()));
            path.lineTo(box.right() - radius, box.top());
            path.quadTo(box.topRight(), QPointF(box.right(), box.top() + radius));
            path.lineTo(box.bottomRight());
            QLinearGradient fill(box.topLeft(), box.bottomLeft());
            fill.setColorAt(0, look_.tabTop);
            fill.setColorAt(1, look_.bodyTop);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(path, fill);
            p.setPen(look_.bodyBorder);
            p.drawPath(path);
            p.restore();
            p.setPen(look_.tabText);
        } else {
            if (i == hover_) p.fillRect(r.adjusted(1, 1, -1, -1), look_.tabHover);
            p.setPen(inactiveText);
        }
        p.drawText(r.adjusted(0, 1, 0, 0), Qt::AlignCenter, tabs_[i]->caption());
        // The dotted focus frame is drawn only on the current header while the keyboard mode is on
        // and the ribbon itself has the focus.
        if (i == focusedTab()) {
            p.setPen(QPen(look_.accent, 1, Qt::DotLine));
            p.drawRect(r.adjusted(3, 3, -4, -2));
        }
    }
}

// ---------------------------------------------------------------- keyboard

int Ribbon::focusedTab() const {
    // Gives -1 outside the keyboard mode and whenever an item inside a tab, not the ribbon, has
    // the focus.
    return keyboard_ && hasFocus() ? current_ : -1;
}

QList<QWidget*> Ribbon::keyboardItems(int tab) const {
    QList<QWidget*> items;
    if (RibbonTab* t = this->tab(tab))
        for (RibbonPane* pane : t->panes())
            items << pane->items();
    return items;
}

void Ribbon::enterKeyboard(QWidget* returnTo) {
    if (tabs_.isEmpty() || !isVisible()) return;
    // Only a widget outside the ribbon is remembered, so entering again from inside the ribbon
    // keeps the original place to return to.
    if (!isAncestorOf(returnTo) && returnTo != this) returnTo_ = returnTo;
    keyboard_ = true;
    // Items of every tab get the filter, because Left and Right switch tabs during the mode. The
    // filters stay after the mode ends; eventFilter checks keyboard_.
    for (int t = 0; t < tabs_.size(); ++t)
        for (QWidget* item : keyboardItems(t)) {
            // Removing before installing keeps one filter per item after repeated entries.
            item->removeEventFilter(this);
            item->installEventFilter(this);
        }
    // The mode starts on the current header, which is announced to screen readers.
    focusItem(nullptr);
    update();
}

void Ribbon::leaveKeyboard() {
    if (!keyboard_) return;
    keyboard_ = false;
    update();
    QWidget* target = returnTo_;
    returnTo_ = nullptr;
    // The focus returns only to a widget that is still visible, enabled and in this window;
    // otherwise focusWanted lets the window choose.
    if (target && target->isVisible() && target->isEnabled() && target->window() == window())
        target->setFocus(Qt::ShortcutFocusReason);
    else
        emit focusWanted();
}

void Ribbon::focusChanged(QWidget* now) {
    // A click elsewhere, or a command that moved the focus, ends the keyboard's visit; a menu or dialog does not.
    if (!keyboard_ || !now || now == this || isAncestorOf(now) || now->window() != window()) return;
    // Only the mode ends here; the focus stays where it went.
    keyboard_ = false;
    returnTo_ = nullptr;
    update();
}

void Ribbon::focusItem(QWidget* item) {
    if (!item) {
        setFocus(Qt::ShortcutFocusReason);
        tellFocusedHeader();
    } else {
        item->setFocus(Qt::ShortcutFocusReason);
    }
    update();
}

void Ribbon::tellFocusedHeader() {
    if (focusedTab() < 0) return;
    QAccessibleEvent focused(this, QAccessible::Focus);
    focused.setChild(focusedTab());
    QAccessible::updateAccessibility(&focused);
}

void Ribbon::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void Ribbon::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void Ribbon::keyPressEvent(QKeyEvent* event) {
    // Keys act only during the mode, and Ctrl or Alt combinations always pass on to QWidget.
    if (!keyboard_ || tabs_.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int n = int(tabs_.size());
    const QList<QWidget*> items = usableItems();
    switch (event->key()) {
    case Qt::Key_Left:
        // The headers wrap around: with 4 tabs, Left from 0 gives (0 + 3) % 4 = 3, and Right from
        // 3 gives 0.
        clickTab((current_ + n - 1) % n);
        break;
    case Qt::Key_Right:
        clickTab((current_ + 1) % n);
        break;
    case Qt::Key_Home:
        clickTab(0);
        break;
    case Qt::Key_End:
        clickTab(n - 1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Tab:
        // These keys enter the current tab at its first usable item; with none, nothing happens,
        // but the key is still accepted.
        if (!items.isEmpty()) focusItem(items.first());
        break;
    case Qt::Key_Backtab:
        if (!items.isEmpty()) focusItem(items.last());
        break;
    case Qt::Key_Escape:
        leaveKeyboard();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool Ribbon::eventFilter(QObject* watched, QEvent* event) {
    if (keyboard_ && event->type() == QEvent::KeyPress) {
        auto* item = qobject_cast<QWidget*>(watched);
        // Only the item holding the focus is handled; returning true keeps the key from the item
        // itself.
        if (item && item->hasFocus() && itemKey(item, static_cast<QKeyEvent*>(event))) return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool Ribbon::itemKey(QWidget* item, QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QList<QWidget*> items = usableItems();
    const int at = int(items.indexOf(item));
    // An item that is not usable in the current tab handles its keys itself.
    if (at < 0) return false;
    const int n = int(items.size());
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Backtab:
        // Left, Right, Tab and Backtab wrap around the usable items in pane order.
        focusItem(items.at((at + n - 1) % n));
        return true;
    case Qt::Key_Right:
    case Qt::Key_Tab:
        focusItem(items.at((at + 1) % n));
        return true;
    case Qt::Key_Home:
        focusItem(items.first());
        return true;
    case Qt::Key_End:
        focusItem(items.last());
        return true;
    case Qt::Key_Up:
        focusItem(itemBeside(item, false)); // the header when nothing stands above
        return true;
    case Qt::Key_Down:
        // With nothing below, the key is still consumed and the focus stays.
        if (QWidget* below = itemBeside(item, true)) focusItem(below);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate(item);
        return true;
    case Qt::Key_Escape:
        leaveKeyboard();
        return true;
    default:
        return false;
    }
}

QList<QWidget*> Ribbon::usableItems() const {
    QList<QWidget*> items;
    for (QWidget* w : keyboardItems(current_))
        if (w->isVisibleTo(this) && w->isEnabled()) items << w;
    return items;
}

QWidget* Ribbon::itemBeside(QWidget* item, bool below) const {
    RibbonTab* t = tab(current_);
    if (!t) return nullptr;
    // Positions are compared in the tab's coordinates, so items of different panes can be measured
    // against each other.
    const QRect r(item->mapTo(t, QPoint(0, 0)), item->size());
    QWidget* best = nullptr;
    int bestDistance = INT_MAX;
    for (QWidget* w : usableItems()) {
        if (w == item) continue;
        const QRect c(w->mapTo(t, QPoint(0, 0)), w->size());
        // Items of one column overlap horizontally.
        if (c.right() < r.left() || c.left() > r.right()) continue;
        const int distance = below ? c.top() - r.bottom() : r.top() - c.bottom();
        // The nearest item strictly above or below wins. For example, for an item at top 10 and
        // height 20 (bottom 29), a candidate at top 34 is 5 away and beats one at top 60. Items
        // overlapping vertically (distance 0 or less) are skipped.
        if (distance > 0 && distance < bestDistance) {
            bestDistance = distance;
            best = w;
        }
    }
    return best;
}

void Ribbon::activate(QWidget* item) {
    if (auto* button = qobject_cast<RibbonButton*>(item); button && button->dropDownMenu()) {
        // The menu's commands end the keyboard's visit; closing the menu with Esc returns to the button.
        connect(button->dropDownMenu(), &QMenu::triggered, this, &Ribbon::menuCommandChosen, Qt::UniqueConnection);
        button->openMenuFromKeyboard();
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(item);
    if (!button) return;
    if (button->isCheckable()) {
        // Check boxes and the slot buttons are settings: the focus stays for the next one.
        button->click();
        return;
    }
    // A command runs as from the place the user came from.
    leaveKeyboard();
    // The mode is left first, so the focus is back at its origin when the command runs.
    button->click();
}

void Ribbon::menuCommandChosen() {
    // After the menu has closed and its command has run.
    QMetaObject::invokeMethod(this, &Ribbon::leaveKeyboard, Qt::QueuedConnection);
}
