/*
 * Draws and drives the ribbon's tool buttons in four kinds: small ones with the icon left of a
 * one-line caption, large ones with the icon over a caption split by captionLines, and two large
 * kinds that open a menu. sizeHint and paintLarge both split the caption with captionLines, so the
 * measured width and the drawn lines agree. The menu kinds swallow presses and releases and open
 * their menu themselves. menuOpen_ is set when the menu opens and cleared when it hides, and
 * hoverArrow_ follows the pointer over an inert split button's arrow part; painting reads both
 * together with the shared RibbonLook colours.
 */
#include "ribbonbutton.h"

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

constexpr int largePadding = 5; // left and right of a large button's widest line
// sizeHint never makes a large button narrower than this, even for a short caption and a small
// icon.
constexpr int largeMinWidth = 42;
constexpr int iconTop = 3;
constexpr int wrapWidth = 56; // captions wider than this wrap at a blank
constexpr int arrowWidth = 7;
constexpr int arrowGap = 3;

// Draws the small downward arrow that marks a button opening a menu, centred on centre.
void drawArrow(QPainter& p, QPointF centre, const QColor& colour) {
    // A triangle seven pixels wide and four high: the flat top edge is two pixels above centre and
    // the point is two pixels below it.
    QPainterPath path;
    path.moveTo(centre.x() - arrowWidth / 2.0, centre.y() - 2);
    path.lineTo(centre.x() + arrowWidth / 2.0, centre.y() - 2);
    path.lineTo(centre.x(), centre.y() + 2);
    path.closeSubpath();
    p.fillPath(path, colour);
}

} // namespace

RibbonButton::RibbonButton(Kind kind, const RibbonLook* look, QWidget* parent)
    : QToolButton(parent), kind_(kind), look_(look) {
    // Clicks and Tab do not give these buttons the focus; an explicit setFocus still does, and the
    // paint methods then draw the hot look.
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    // Makes Qt repaint on entering and leaving, so the hover frame appears and disappears.
    setAttribute(Qt::WA_Hover);
    // Only an inert split button needs moves without a pressed mouse button, to switch hoverArrow_
    // between its icon part and its arrow part.
    setMouseTracking(kind == Kind::InertSplit);
    const int icon = kind == Kind::Small ? RibbonMetrics::smallIcon : RibbonMetrics::largeIcon;
    setIconSize(QSize(icon, icon));
    // Together with minimumSizeHint returning sizeHint, a layout keeps each button at exactly the
    // size its caption needs.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RibbonButton::setDropDownMenu(QMenu* menu) {
    // Drops the old menu's connection, so hiding that menu can no longer reset this button's
    // state.
    if (menu_) disconnect(menu_, nullptr, this, nullptr);
    menu_ = menu;
    if (menu_)
        connect(menu_, &QMenu::aboutToHide, this, [this] {
            menuOpen_ = false;
            update();
            // While the menu held the pointer, the X server does not tell the button that the pointer left it, so
            // it would keep its hover look: once the menu is gone, the pointer's real place decides.
            QTimer::singleShot(0, this, [this] {
                // The hover state is cleared only when the pointer really is outside; inside, Qt's
                // own state stays as it is.
                if (!rect().contains(mapFromGlobal(QCursor::pos()))) {
                    setAttribute(Qt::WA_UnderMouse, false);
                    hoverArrow_ = false;
                }
                update();
            });
        });
}

// DropDown buttons open the menu from anywhere on them. An inert split button does so only below
// the icon plus a two-pixel gap. Large and Small buttons get an empty rectangle, whose contains()
// is always false.
QRect RibbonButton::arrowPartRect() const {
    switch (kind_) {
    case Kind::DropDown:
        return rect();
    case Kind::InertSplit: {
        const int top = iconTop + RibbonMetrics::largeIcon + 2;
        return QRect(0, top, width(), height() - top);
    }
    default:
        return {};
    }
}

// A "- " wins first, but only when it is not at index 0: "Export- Word" gives "Export-" and
// "Word". Otherwise a caption within 56 px, or one without a blank, stays on one line.
QStringList RibbonButton::captionLines(const QString& text, const QFontMetrics& fm) {
    const int hyphen = text.indexOf(QLatin1String("- "));
    if (hyphen > 0) return {text.left(hyphen + 1), text.mid(hyphen + 2).trimmed()};
    if (fm.horizontalAdvance(text) <= wrapWidth || !text.contains(QLatin1Char(' '))) return {text};
    QStringList best;
    int bestWidth = INT_MAX;
    // Tries every blank and keeps the split whose wider line is narrowest; with the strict
    // comparison, a tie keeps the earlier blank.
    for (int i = text.indexOf(QLatin1Char(' ')); i >= 0; i = text.indexOf(QLatin1Char(' '), i + 1)) {
        const QString first = text.left(i).trimmed();
        const QString second = text.mid(i + 1).trimmed();
        // Blanks at the start or end leave an empty side and are skipped; when every blank is
        // skipped, the caption stays whole.
        if (first.isEmpty() || second.isEmpty()) continue;
        const int w = qMax(fm.horizontalAdvance(first), fm.horizontalAdvance(second));
        if (w < bestWidth) {
            bestWidth = w;
            best = {first, second};
        }
    }
    return best.isEmpty() ? QStringList{text} : best;
}

QSize RibbonButton::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    if (kind_ == Kind::Small) {
        // Small size is a 3 px margin, the icon, a 4 px gap and the text, then 5 px on the right;
        // paintSmall uses the same offsets.
        const int textWidth = text().isEmpty() ? 0 : fm.horizontalAdvance(text()) + 4;
        return QSize(3 + RibbonMetrics::smallIcon + textWidth + 5, RibbonMetrics::rowHeight);
    }
    const QStringList lines = captionLines(text(), fm);
    int widest = 0;
    for (const QString& line : lines)
        widest = qMax(widest, fm.horizontalAdvance(line));
    if (opensMenu()) {
        // The arrow follows a second line, or takes the second line alone.
        const int last = lines.size() > 1 ? fm.horizontalAdvance(lines.last()) + arrowGap + arrowWidth : arrowWidth;
        widest = qMax(widest, last);
    }
    // The widest line or the icon, whichever is wider, plus 5 px on each side, but at least 42: a
    // 50 px line wider than the icon gives 60.
    const int w = qMax(largeMinWidth, qMax(widest, RibbonMetrics::largeIcon) + 2 * largePadding);
    return QSize(w, RibbonMetrics::itemsHeight);
}

QSize RibbonButton::minimumSizeHint() const {
    return sizeHint();
}

void RibbonButton::openMenu() {
    // Does nothing without a menu or while the button is disabled. popup does not block, so
    // menuOpen_ stays true until aboutToHide resets it.
    if (!menu_ || !isEnabled()) return;
    menuOpen_ = true;
    update();
    menu_->popup(mapToGlobal(QPoint(0, height())));
}

void RibbonButton::openMenuFromKeyboard() {
    openMenu();
    // If the menu did not show, there is no active action to set.
    if (!menu_ || !menu_->isVisible()) return;
    // The item chosen now (a language, a style) when there is one, else the first.
    QAction* active = nullptr;
    // The first usable action is taken, and only a checked action replaces an unchecked one; a
    // later checked action does not replace an earlier checked one.
    for (QAction* a : menu_->actions())
        if (a->isEnabled() && !a->isSeparator() && a->isVisible() &&
            (!active || (a->isChecked() && !active->isChecked())))
            active = a;
    if (active) menu_->setActiveAction(active);
}

void RibbonButton::mousePressEvent(QMouseEvent* event) {
    if (!opensMenu()) {
        QToolButton::mousePressEvent(event);
        return;
    }
    // Menu buttons emit no clicks: the menu's actions carry the work, and the icon part of an inert split
    // button deliberately ignores the press.
    event->accept();
    // Only the left button inside arrowPartRect opens the menu. The base handler is skipped, so
    // the button never goes down; paintLarge shows the pressed look through menuOpen_ instead.
    if (event->button() == Qt::LeftButton && arrowPartRect().contains(event->position().toPoint())) openMenu();
}

// Swallowing the release as well keeps menu buttons from ever emitting clicked.
void RibbonButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!opensMenu()) {
        QToolButton::mouseReleaseEvent(event);
        return;
    }
    event->accept();
}

void RibbonButton::mouseMoveEvent(QMouseEvent* event) {
    if (kind_ == Kind::InertSplit) {
        const bool overArrow = arrowPartRect().contains(event->position().toPoint());
        if (overArrow != hoverArrow_) {
            hoverArrow_ = overArrow;
            update();
        }
    }
    // The base handler still runs, so QToolButton keeps its own press and drag handling.
    QToolButton::mouseMoveEvent(event);
}

void RibbonButton::leaveEvent(QEvent* event) {
    hoverArrow_ = false;
    QToolButton::leaveEvent(event);
    update();
}

// Fills a top-to-bottom gradient. The half-pixel inset puts the one-pixel border on whole pixels.
// Corners are rounded by 3 and antialiased only when the look uses gradients, and faint frames are
// drawn at 45 % opacity.
void RibbonButton::paintFrame(QPainter& p, const QRect& r, bool pressed, bool faint) const {
    const QColor top = pressed ? look_->pressedTop : look_->hoverTop;
    const QColor bottom = pressed ? look_->pressedBottom : look_->hoverBottom;
    const QColor border = pressed ? look_->pressedBorder : look_->hoverBorder;
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = look_->gradients ? 3.0 : 0.0;
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    // save and restore keep the opacity and antialiasing from reaching the icon and caption
    // painted afterwards.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, radius > 0);
    if (faint) p.setOpacity(0.45);
    p.setPen(border);
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
    p.restore();
}

void RibbonButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    if (kind_ == Kind::Small)
        paintSmall(p);
    else
        paintLarge(p);
}

void RibbonButton::paintSmall(QPainter& p) {
    const bool hot = isEnabled() && (underMouse() || hasFocus());
    // A down or checked button gets the pressed frame even while the pointer is over it.
    if (isDown() || isChecked())
        paintFrame(p, rect(), true, false);
    else if (hot)
        paintFrame(p, rect(), false, false);
    const int s = RibbonMetrics::smallIcon;
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    icon().paint(&p, QRect(3, (height() - s) / 2, s, s), Qt::AlignCenter, mode);
    p.setPen(isEnabled() ? look_->itemText : look_->itemTextDisabled);
    // The text starts after the icon and its 4 px gap, and its width leaves out the icon and the 7
    // px of margins.
    p.drawText(QRect(3 + s + 4, 0, width() - s - 7, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void RibbonButton::paintLarge(QPainter& p) {
    const bool hot = isEnabled() && (underMouse() || hasFocus());
    const QRect arrowPart = arrowPartRect();
    // With the menu open, the whole button is faint and the arrow part is pressed. When hovered
    // over the icon part, the whole frame is faint; when hovered over the arrow part, the whole
    // frame is drawn at full strength with a second hover frame on the arrow part.
    if (kind_ == Kind::InertSplit) {
        if (menuOpen_) {
            paintFrame(p, rect(), false, true);
            paintFrame(p, arrowPart, true, false);
        } else if (hot) {
            paintFrame(p, rect(), false, !hoverArrow_);
            if (hoverArrow_) paintFrame(p, arrowPart, false, false);
        }
    } else if (isDown() || isChecked() || menuOpen_) {
        paintFrame(p, rect(), true, false);
    } else if (hot) {
        paintFrame(p, rect(), false, false);
    }

    const int s = RibbonMetrics::largeIcon;
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    icon().paint(&p, QRect((width() - s) / 2, iconTop, s, s), Qt::AlignCenter, mode);

    const QColor ink = isEnabled() ? look_->itemText : look_->itemTextDisabled;
    p.setPen(ink);
    const QFontMetrics fm = fontMetrics();
    const QStringList lines = captionLines(text(), fm);
    const int lineHeight = fm.height();
    // Caption lines start 3 px below the icon and are each one font height tall.
    int y = iconTop + s + 3;
    for (int i = 0; i < lines.size(); ++i, y += lineHeight) {
        const bool arrowHere = opensMenu() && i == 1;
        int lineWidth = fm.horizontalAdvance(lines[i]);
        const int total = lineWidth + (arrowHere ? arrowGap + arrowWidth : 0);
        // The line and any arrow after it are centred together, so a second line with its arrow
        // does not sit off centre.
        const int x = (width() - total) / 2;
        p.drawText(QRect(x, y, lineWidth + 1, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
        if (arrowHere)
            drawArrow(p, QPointF(x + lineWidth + arrowGap + arrowWidth / 2.0, y + lineHeight / 2.0 + 0.5), ink);
    }
    // A one-line caption puts the arrow alone on the next row, centred; after the loop, y already
    // points at that row.
    if (opensMenu() && lines.size() < 2) drawArrow(p, QPointF(width() / 2.0, y + lineHeight / 2.0 + 0.5), ink);
}
