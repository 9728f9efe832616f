/*
 * Holds back tooltips across the whole application. raise installs an application-wide event
 * filter that swallows each ToolTip event, remembers the widget and mouse position, and starts a
 * single-shot timer. When the timer fires, the hint is re-sent to the widget if the mouse is still
 * on it, with releasing_ set so the filter lets that one event through. restore removes the filter
 * and drops any pending hint.
 */
#include "hintdelay.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QStyle>
#include <QWidget>

HintDelay::HintDelay(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &HintDelay::showHeldBack);
}

HintDelay::~HintDelay() {
    // Restoring here removes the application filter before this object goes away.
    restore();
}

void HintDelay::raise(int ms) {
    delay_ = ms;
    if (raised_) return;
    raised_ = true;
    qApp->installEventFilter(this);
}

void HintDelay::restore() {
    if (!raised_) return;
    raised_ = false;
    timer_.stop();
    widget_.clear();
    qApp->removeEventFilter(this);
}

bool HintDelay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || releasing_) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    // A repeated ToolTip for the same widget while the timer runs is swallowed without restarting
    // the wait.
    if (widget != widget_ || !timer_.isActive()) {
        widget_ = widget;
        globalPos_ = static_cast<QHelpEvent*>(event)->globalPos();
        // Qt asks for the hint after its own delay; the rest of ours is still to wait.
        const int own = widget->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, widget);
        // Example: a delay of 1500 and a style delay of 700 leave 800 ms to wait. A delay shorter
        // than the style's gives 0, so the hint shows on the next timer tick.
        timer_.start(qMax(0, delay_ - own));
    }
    return true;
}

void HintDelay::showHeldBack() {
    QWidget* widget = widget_;
    widget_.clear();
    if (!widget || !widget->underMouse()) return;
    QHelpEvent help(QEvent::ToolTip, widget->mapFromGlobal(globalPos_), globalPos_);
    releasing_ = true;
    QApplication::sendEvent(widget, &help);
    releasing_ = false;
}
