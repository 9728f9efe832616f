#include "ribbon.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int firstTabLeft = 6;
constexpr int tabTextPadding = 13;
constexpr int tabGap = 2;
constexpr int tabTop = 3;

// Relative luminance as used for contrast ratios of text.
double luminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The style's text colour when it reads well on background, else black or white, whichever reads better.
QColor readableOn(const QColor& background, const QColor& preferred) {
    if (contrast(background, preferred) >= 4.5) return preferred;
    const QColor dark(0x1A, 0x1A, 0x1A), light(0xF5, 0xF5, 0xF5);
    return contrast(background, dark) >= contrast(background, light) ? dark : light;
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
}

RibbonTab* Ribbon::addTab(const QString& objectName) {
    auto* t = new RibbonTab(&look_, this);
    t->setObjectName(objectName);
    connect(t, &RibbonTab::captionChanged, this, [this] {
        updateGeometry();
        update();
    });
    tabs_.append(t);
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

void Ribbon::setCurrentTab(int index) {
    if (index >= 0 && index < tabs_.size()) switchTo(index);
}

bool Ribbon::switchTo(int index) {
    if (index == current_) return true;
    bool allowed = true;
    emit tabChanging(current_, index, &allowed);
    if (!allowed) return false;
    tabs_[index]->show();
    tabs_[current_]->hide();
    current_ = index;
    update();
    emit currentTabChanged(index);
    return true;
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
    for (int i = 0;; ++i) {
        const int w = fm.horizontalAdvance(tabs_[i]->caption()) + 2 * tabTextPadding;
        if (i == index) return QRect(x, tabTop, w, RibbonMetrics::headerHeight - tabTop);
        x += w + tabGap;
    }
}

int Ribbon::tabAt(const QPoint& pos) const {
    for (int i = 0; i < tabs_.size(); ++i)
        if (tabRect(i).contains(pos)) return i;
    return -1;
}

QRect Ribbon::bodyRect() const {
    return QRect(0, RibbonMetrics::headerHeight, width(), height() - RibbonMetrics::headerHeight);
}

void Ribbon::placeTabs() {
    const QRect inner = bodyRect().adjusted(1, 1, -1, -1);
    for (RibbonTab* t : tabs_)
        t->setGeometry(inner);
}

void Ribbon::setRibbonStyle(RibbonStyle style) {
    look_ = RibbonLook::forStyle(style);
    update();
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
        break;
    }
    return QApplication::palette("QMenu").color(QPalette::Window);
}

QSize Ribbon::sizeHint() const {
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
    const QColor inactiveText = readableOn(background_, look_.tabTextInactive);
    for (int i = 0; i < tabs_.size(); ++i) {
        const QRect r = tabRect(i);
        if (i == current_) {
            // The current header opens into the body: no line between them.
            const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, 1);
            QPainterPath path;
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
    }
}
