#include "dateedit.h"

#include "focusreason.h"
#include "icons.h"
#include "typeddate.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScreen>

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent), format_(QStringLiteral("dd.MM.yyyy")) {
    calendarButton_ = addAction(Icons::get(Icons::Id::Calendar), QLineEdit::TrailingPosition);
    connect(calendarButton_, &QAction::triggered, this, &DateEdit::openCalendar);
    calendar_ = new QCalendarWidget(this);
    calendar_->setWindowFlags(Qt::Popup);
    calendar_->setFirstDayOfWeek(Qt::Monday);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    calendar_->hide();
    connect(calendar_, &QCalendarWidget::clicked, this, &DateEdit::picked);
    connect(calendar_, &QCalendarWidget::activated, this, &DateEdit::picked);
    connect(this, &QLineEdit::textEdited, this, &DateEdit::typed);
    // Room for a date and the button.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 3 * fontMetrics().height());
}

void DateEdit::setDateFormat(const QString& format) {
    const QDate shown = shownDate();
    const bool unchanged = format == format_;
    format_ = format;
    if (!unchanged && (shown.isValid() || text().isEmpty())) showDate(shown);
}

void DateEdit::setCalendarToolTip(const QString& text) {
    calendarButton_->setToolTip(text);
}

void DateEdit::showDate(const QDate& date) {
    setText(WriteTypedDate(date, format_));
    markNotADate(false);
}

QDate DateEdit::shownDate() const {
    return ReadTypedDate(text(), format_).date;
}

bool DateEdit::showsNotADate() const {
    return notADate_;
}

void DateEdit::typed(const QString& text) {
    const TypedDate read = ReadTypedDate(text, format_);
    markNotADate(read.state == TypedDateState::NotADate);
    // A whole date is stored as it is typed, as the text of any other editor is; an emptied editor only as the user
    // leaves it, since it is mostly a step on the way to typing another date.
    if (read.state == TypedDateState::Date) emit userChanged(read.date);
}

void DateEdit::markNotADate(bool on) {
    if (on == notADate_) return;
    notADate_ = on;
    if (!on) {
        setPalette(QPalette()); // the window's colours again
        return;
    }
    QPalette colours = palette();
    colours.setColor(QPalette::Text, Qt::red);
    setPalette(colours);
}

void DateEdit::openCalendar() {
    const QDate shown = shownDate();
    calendar_->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    calendar_->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    // Above the editor when there is no room below it.
    if (const QScreen* s = screen(); s && at.y() + calendar_->height() > s->availableGeometry().bottom())
        at.setY(mapToGlobal(QPoint(0, 0)).y() - calendar_->height());
    calendar_->move(at);
    calendar_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DateEdit::picked(const QDate& date) {
    calendar_->hide();
    setFocus(Qt::PopupFocusReason);
    if (date == shownDate() && !text().isEmpty()) return;
    showDate(date);
    emit userChanged(date);
}

void DateEdit::takeTyped() {
    const TypedDate read = ReadTypedDate(text(), format_);
    if (read.state == TypedDateState::Empty) emit userChanged(QDate());
    if (read.state == TypedDateState::Date || read.state == TypedDateState::Empty) {
        // Written in the form, as the record's date will show next time.
        if (text() != WriteTypedDate(read.date, format_)) showDate(read.date);
        return;
    }
    markNotADate(true);
    emit refused(text());
}

void DateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (UserMovedFocus(event->reason())) takeTyped();
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const bool alt = event->modifiers() & Qt::AltModifier;
    if ((event->key() == Qt::Key_Down && alt) || event->key() == Qt::Key_F4) {
        openCalendar();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) takeTyped();
    QLineEdit::keyPressEvent(event);
}
