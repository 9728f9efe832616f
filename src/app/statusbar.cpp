/*
 * Paints three framed panels and reports each panel's text and rectangle to screen readers through
 * an accessibility factory that reads them back from the bar. Panel widths are fixed, except that
 * panel 0 widens for its text and panel 2 fills the rest. Each paint first emits drawPanel(1), so
 * the owner can set the picture of panel 1 before it is drawn.
 */
#include "statusbar.h"

#include "accessibleitem.h"

#include <QAccessible>
#include <QPainter>
#include <QStyleOption>

namespace {
// Base widths of panels 0, 1 and 2. Panel 0 may grow past its width, and panel 2 takes whatever
// width is left.
const int PanelWidths[] = {150, 30, 250};
constexpr int TextMargin = 4; // between a panel's frame and its text

QAccessibleInterface* statusBarAccessible(const QString&, QObject* object) {
    auto* bar = qobject_cast<StatusBar*>(object);
    if (!bar) return nullptr;
    PaintedItemAccessible::Source panels;
    panels.name = [bar](int panel) { return bar->panelText(panel); };
    panels.rect = [bar](int panel) { return bar->panelRect(panel); };
    panels.state = [](int) { return QAccessible::State(); };
    return new PaintedItemsAccessible(
        bar, QAccessible::StatusBar, QAccessible::StaticText, [] { return 3; }, panels);
}
} // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusBar1"));
    // Installs the factory only once per run, on the first bar made; the comma expression gives
    // the static its value.
    static const bool accessible = (QAccessible::installFactory(&statusBarAccessible), true);
    Q_UNUSED(accessible);
}

void StatusBar::setPanelText(int panel, const QString& text) {
    // Out-of-range panels and unchanged texts are ignored, so neither a repaint nor a
    // screen-reader event is sent for them.
    if (panel < 0 || panel >= texts_.size() || texts_[panel] == text) return;
    texts_[panel] = text;
    update();
    tellNameChanged(panel);
}

void StatusBar::setSymbolText(const QString& text) {
    // No update() here: panel 1 paints its picture, not this text, so only screen readers are told
    // of the change.
    if (texts_[1] == text) return;
    texts_[1] = text;
    tellNameChanged(1);
}

void StatusBar::tellNameChanged(int panel) {
    QAccessibleEvent named(this, QAccessible::NameChanged);
    named.setChild(panel);
    QAccessible::updateAccessibility(&named);
}

void StatusBar::setSymbol(const QPixmap& picture, const QPoint& offset) {
    symbol_ = picture;
    offset_ = offset;
}

int StatusBar::panelWidth(int panel) const {
    // The record position grows with the table ("Datensatz 100000/100000"): its panel widens rather than cut it.
    if (panel == 0) return qMax(PanelWidths[0], fontMetrics().horizontalAdvance(texts_[0]) + 2 * TextMargin + 4);
    return PanelWidths[panel];
}

QRect StatusBar::panelRect(int panel) const {
    int left = 0;
    for (int i = 0; i < panel; ++i)
        left += panelWidth(i);
    // Panel 2 starts after the widths before it and reaches the right edge, at least 250 wide. In
    // a 500-wide bar with panel 0 at 150, it starts at 180 and is 320 wide.
    const int width = panel == 2 ? qMax(PanelWidths[2], this->width() - left) : panelWidth(panel);
    return QRect(left, 0, width, height());
}

QSize StatusBar::sizeHint() const {
    return QSize(430, fontMetrics().height() + 10);
}

void StatusBar::paintEvent(QPaintEvent*) {
    // Sent before the painter starts, so a picture the owner sets in reply is drawn in this same
    // paint.
    emit drawPanel(1);
    QPainter p(this);
    const QColor line = palette().color(QPalette::Mid);
    for (int i = 0; i < 3; ++i) {
        const QRect r = panelRect(i).adjusted(1, 2, -1, -2);
        p.setPen(line);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (i == 1) {
            if (!symbol_.isNull()) p.drawPixmap(r.topLeft() + offset_, symbol_);
            continue;
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r.adjusted(TextMargin, 0, -TextMargin, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(texts_[i], Qt::ElideRight, r.width() - 2 * TextMargin));
    }
}
