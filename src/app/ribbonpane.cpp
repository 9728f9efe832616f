/*
 * Lays out and paints one ribbon pane. The add functions create each item as a child widget and
 * record its placement and row flag. itemGeometry turns that list into columns of rows and item
 * rectangles; sizeHint measures with the same pass plus the caption, and placeItems shifts the
 * rectangles into the pane and applies them. Each change that can alter a size ends in placeItems,
 * usually after updateGeometry so the tab's layout can resize the pane first.
 */
#include "ribbonpane.h"

#include "ribbonbutton.h"
#include "ribbontoggle.h"

#include <QButtonGroup>
#include <QEvent>
#include <QPainter>

namespace {

constexpr int sidePadding = 6;     // between the pane's edge and its items
constexpr int captionPadding = 10; // between the pane's edge and its caption
constexpr int columnGap = 3;
constexpr int rowItemGap = 4; // between small items sharing a row
constexpr int maxRows = 3;

struct Row {
    QList<int> items;
};
struct Column {
    QList<Row> rows;
};

} // namespace

RibbonPane::RibbonPane(const RibbonLook* look, QWidget* parent) : QWidget(parent), look_(look) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RibbonPane::setCaption(const QString& caption) {
    caption_ = caption;
    // A longer caption can make the pane wider than its items, so the size is announced again
    // before the items are recentred.
    updateGeometry();
    placeItems();
    update();
}

QToolButton* RibbonPane::addLargeButton(const QString& objectName, const QIcon& icon) {
    auto* b = new RibbonButton(RibbonButton::Kind::Large, look_, this);
    b->setObjectName(objectName);
    b->setIcon(icon);
    addItem(b, Placement::Large, false);
    return b;
}

QToolButton* RibbonPane::addSmallButton(const QString& objectName, const QIcon& icon, bool beginsRow) {
    auto* b = new RibbonButton(RibbonButton::Kind::Small, look_, this);
    b->setObjectName(objectName);
    b->setIcon(icon);
    addItem(b, Placement::Small, beginsRow);
    return b;
}

QToolButton* RibbonPane::addLargeMenuButton(const QString& objectName, const QIcon& icon, QMenu* menu,
                                            bool buttonPartDoesNothing) {
    const auto kind = buttonPartDoesNothing ? RibbonButton::Kind::InertSplit : RibbonButton::Kind::DropDown;
    auto* b = new RibbonButton(kind, look_, this);
    b->setObjectName(objectName);
    b->setIcon(icon);
    b->setDropDownMenu(menu);
    addItem(b, Placement::Large, false);
    return b;
}

QCheckBox* RibbonPane::addCheckBox(const QString& objectName, bool beginsRow) {
    auto* box = new RibbonCheckBox(look_, this);
    box->setObjectName(objectName);
    addItem(box, Placement::Small, beginsRow);
    return box;
}

QList<QRadioButton*> RibbonPane::addRadioColumn(const QStringList& objectNames) {
    // A group of its own keeps the column exclusive without tying it to other radio buttons of the pane.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    QList<QRadioButton*> buttons;
    for (int i = 0; i < objectNames.size(); ++i) {
        auto* radio = new RibbonRadioButton(look_, this);
        radio->setObjectName(objectNames[i]);
        // Id i is the button's index in the column; the group is a child of the pane and goes with
        // it. An empty list still creates a group but adds no items.
        group->addButton(radio, i);
        addItem(radio, Placement::Radio, i == 0);
        buttons.append(radio);
    }
    return buttons;
}

QList<QWidget*> RibbonPane::items() const {
    QList<QWidget*> widgets;
    for (const Item& item : items_)
        widgets << item.widget;
    return widgets;
}

void RibbonPane::addItem(QWidget* widget, Placement placement, bool beginsRow) {
    items_.append({widget, placement, beginsRow});
    updateGeometry();
    placeItems();
}

QList<QRect> RibbonPane::itemGeometry(int* contentWidth) const {
    // Group the items into columns of rows first, then measure.
    QList<Column> columns;
    bool smallColumnOpen = false;
    for (int i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        switch (item.placement) {
        case Placement::Large:
            columns.append(Column{{Row{{i}}}});
            smallColumnOpen = false;
            break;
        case Placement::Radio:
            // Radio rows are added without the maxRows check, so a radio column holds as many rows
            // as the list had names; only the first radio, with beginsRow true, opens the column.
            if (item.beginsRow || columns.isEmpty()) columns.append(Column{});
            columns.last().rows.append(Row{{i}});
            smallColumnOpen = false;
            break;
        case Placement::Small:
            // The first small item after a large item or a radio column always opens a column,
            // whatever its beginsRow. For small items a (false), b, c, d (all true): a opens
            // column 1, b and c add rows 2 and 3, and d finds three rows and opens column 2.
            if (!smallColumnOpen || (item.beginsRow && columns.last().rows.size() >= maxRows)) {
                columns.append(Column{{Row{{i}}}});
                smallColumnOpen = true;
            } else if (item.beginsRow) {
                columns.last().rows.append(Row{{i}});
            } else {
                columns.last().rows.last().items.append(i);
            }
            break;
        }
    }

    QList<QRect> geometry(items_.size());
    int x = 0;
    for (const Column& column : columns) {
        const int rowCount = column.rows.size();
        // A column is large only when it holds a single Large item, and that item gets the whole
        // item height instead of a row.
        const bool large = rowCount == 1 && items_[column.rows[0].items[0]].placement == Placement::Large;
        // Spread the rows evenly over the item area: one row sits in the middle, three fill it.
        const int rowsHeight = rowCount * RibbonMetrics::rowHeight;
        // Integer division: one row gives (64 - 21) / 2 = 21; two rows give (64 - 42) / 3 = 7,
        // with tops 7 and 35; three rows give 0, with tops 0, 21 and 42. Beyond three rows the gap
        // clamps at 0 and the rows sit back to back.
        const int gap = qMax(0, (RibbonMetrics::itemsHeight - rowsHeight) / (rowCount + 1));
        int columnWidth = 0;
        for (int r = 0; r < rowCount; ++r) {
            const int rowTop = gap + r * (RibbonMetrics::rowHeight + gap);
            int rx = x;
            for (int index : column.rows[r].items) {
                const QSize hint = items_[index].widget->sizeHint();
                if (large) {
                    geometry[index] = QRect(rx, 0, hint.width(), RibbonMetrics::itemsHeight);
                } else {
                    // An item taller than a row is cut to rowHeight, and a shorter one is centred:
                    // height 17 sits (21 - 17) / 2 = 2 below rowTop.
                    const int h = qMin(hint.height(), RibbonMetrics::rowHeight);
                    geometry[index] = QRect(rx, rowTop + (RibbonMetrics::rowHeight - h) / 2, hint.width(), h);
                }
                rx += hint.width() + rowItemGap;
            }
            columnWidth = qMax(columnWidth, rx - rowItemGap - x);
        }
        x += columnWidth + columnGap;
    }
    *contentWidth = columns.isEmpty() ? 0 : x - columnGap;
    return geometry;
}

QSize RibbonPane::sizeHint() const {
    int content = 0;
    itemGeometry(&content);
    const int captionWidth = fontMetrics().horizontalAdvance(caption_) + 2 * captionPadding;
    // The pane is as wide as the wider of its items plus side padding and its caption plus caption
    // padding. Its height is always 3 + 64 + 17 = 84.
    const int w = qMax(content + 2 * sidePadding, captionWidth);
    return QSize(w, RibbonMetrics::paneTopMargin + RibbonMetrics::itemsHeight + RibbonMetrics::captionHeight);
}

QSize RibbonPane::minimumSizeHint() const {
    return sizeHint();
}

void RibbonPane::placeItems() {
    int content = 0;
    const QList<QRect> geometry = itemGeometry(&content);
    // Centre the items when the caption is the wider of the two.
    const int left = qMax(sidePadding, (width() - content) / 2);
    for (int i = 0; i < items_.size(); ++i)
        items_[i].widget->setGeometry(geometry[i].translated(left, RibbonMetrics::paneTopMargin));
}

bool RibbonPane::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        // An item's caption changed: its size may have too.
        updateGeometry();
        placeItems();
    }
    return QWidget::event(event);
}

void RibbonPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeItems();
}

void RibbonPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Captions set while the pane was hidden did not reach the layout.
    updateGeometry();
    placeItems();
}

void RibbonPane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int captionTop = height() - RibbonMetrics::captionHeight;
    const QRect band(0, captionTop, width() - 2, RibbonMetrics::captionHeight - 1);
    // Looks that leave the caption band colours invalid get no band; the caption text is drawn
    // either way.
    if (look_->captionBandTop.isValid()) {
        QLinearGradient fill(band.topLeft(), band.bottomLeft());
        fill.setColorAt(0, look_->captionBandTop);
        fill.setColorAt(1, look_->captionBandBottom);
        p.fillRect(band, fill);
    }
    p.setPen(look_->captionText);
    p.drawText(band, Qt::AlignCenter, caption_);

    // Separator at the right edge: a groove in the shaded looks, a hairline in the flat ones.
    const int x = width() - 2;
    p.setPen(look_->separatorDark);
    p.drawLine(x, 3, x, height() - 2);
    if (look_->separatorLight.isValid()) {
        p.setPen(look_->separatorLight);
        p.drawLine(x + 1, 3, x + 1, height() - 2);
    }
}
