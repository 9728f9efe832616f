/*
 * Measures and paints the ribbon's check boxes and radio buttons: a 13-pixel indicator at the
 * left, then the caption, in the colours of the RibbonLook passed in. The size and paint functions
 * share the same constants, so the caption is drawn where the size left room for it.
 */
#include "ribbontoggle.h"

#include <QPainterPath>

namespace {
constexpr int indicator = 13;
constexpr int textGap = 5;
constexpr int rightPadding = 3;
} // namespace

QSize ribbonToggleSize(const QAbstractButton* button) {
    const QFontMetrics fm = button->fontMetrics();
    const int textWidth = button->text().isEmpty() ? 0 : textGap + fm.horizontalAdvance(button->text());
    // Width is 1 + 13 + (5 + caption advance) + 3, so an empty caption gives 17; the height is at
    // least 17.
    return QSize(1 + indicator + textWidth + rightPadding, qMax(indicator + 4, fm.height() + 4));
}

void paintRibbonToggle(QPainter& p, const QAbstractButton* button, const RibbonLook& look, bool round) {
    const bool enabled = button->isEnabled();
    const bool hot = enabled && (button->underMouse() || button->hasFocus());
    // Half-pixel offsets put the one-pixel antialiased outline on pixel centres so it stays sharp.
    const QRectF box(1.5, (button->height() - indicator) / 2 + 0.5, indicator - 1, indicator - 1);

    p.setRenderHint(QPainter::Antialiasing);
    QColor border = hot ? look.accent : look.checkBorder;
    QColor fill = button->isDown() ? look.pressedTop : look.checkBase;
    // Disabled overrides both the hover and the pressed colours.
    if (!enabled) {
        border = look.itemTextDisabled;
        fill = look.bodyTop;
    }
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    if (round)
        p.drawEllipse(box);
    else
        p.drawRoundedRect(box, 2, 2);

    if (button->isChecked()) {
        const QColor mark = enabled ? look.accent : look.itemTextDisabled;
        if (round) {
            p.setPen(Qt::NoPen);
            p.setBrush(mark);
            p.drawEllipse(box.center(), 3.2, 3.2);
        } else {
            QPainterPath tick;
            tick.moveTo(box.left() + 2.6, box.center().y() + 0.2);
            tick.lineTo(box.left() + 5.2, box.bottom() - 3);
            tick.lineTo(box.right() - 2.4, box.top() + 3);
            QPen pen(mark, 2);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
    }

    // Antialiasing is switched off so the focus rectangle's dotted one-pixel lines fall on whole
    // pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(enabled ? look.itemText : look.itemTextDisabled);
    const int textLeft = 1 + indicator + textGap;
    p.drawText(QRect(textLeft, 0, button->width() - textLeft, button->height()), Qt::AlignLeft | Qt::AlignVCenter,
               button->text());
    if (button->hasFocus()) {
        p.setPen(QPen(look.accent, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(button->rect().adjusted(0, 0, -1, -1));
    }
}
