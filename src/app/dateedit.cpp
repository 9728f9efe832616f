/*
 * Lets a date edit show no date by treating its minimum date as empty: that date shows blank, is
 * reported as an invalid QDate, and only user changes are signalled.
 */
#include "dateedit.h"

#include <QCalendarWidget>

namespace {
const QDate NoDate(1752, 9, 14); // the first date a QDateEdit shows; stands for "no date"
}

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    setMinimumDate(NoDate);
    // QDateEdit shows the special value text in place of its minimum date, so the empty date
    // appears blank.
    setSpecialValueText(QStringLiteral(" "));
    showDate(QDate());
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!showing_) emit userChanged(d == NoDate ? QDate() : d);
    });
}

void DateEdit::showDate(const QDate& date) {
    showing_ = true;
    setDate(date.isValid() && date > NoDate ? date : NoDate);
    showing_ = false;
}

QDate DateEdit::shownDate() const {
    return date() == NoDate ? QDate() : date();
}

bool DateEdit::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}
