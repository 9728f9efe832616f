/*
 * Draws a six-pixel grip bar and turns left-button drags into the wished top of the bar. The press
 * stores where inside the bar the pointer grabbed it, and each move subtracts that offset.
 */
#include "splitterbar.h"

#include <QMouseEvent>
#include <QPainter>

SplitterBar::SplitterBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Splitter1"));
    setCursor(Qt::SizeVerCursor);
    setFixedHeight(6);
}

void SplitterBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    const int mid = width() / 2;
    for (int dx = -12; dx <= 12; dx += 6)
        p.drawPoint(mid + dx, height() / 2);
    p.drawLine(0, height() - 1, width(), height() - 1);
}

void SplitterBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) grabOffset_ = int(event->position().y());
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event) {
    // Pointer y in the parent less the grab offset: grabbed 2 pixels down at parent y 300, the
    // wished top is 298.
    if (event->buttons() & Qt::LeftButton) emit dragged(mapToParent(event->position().toPoint()).y() - grabOffset_);
}
