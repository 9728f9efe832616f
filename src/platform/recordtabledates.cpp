#include "recordtable.h"

#include <QDateTime>
#include <cmath>
#include <cstring>

namespace {

constexpr qint64 DayCountEpochJulianDay = 2415019; // 1899-12-30, day 0 of the day counts
constexpr double MsPerDay = 86400000.0;

} // namespace

// ---------------------------------------------------------------- date-time

double RecordTable::toDays(const QDateTime& dt) {
    const qint64 days = dt.date().toJulianDay() - DayCountEpochJulianDay;
    const double frac = dt.time().msecsSinceStartOfDay() / MsPerDay;
    // Before the epoch the whole part counts back while the time of day still counts forward.
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

bool RecordTable::isValidDays(double days) {
    // 0001-01-01 counts -693593 days; before the epoch the time of day adds to the count's distance from zero.
    return std::isfinite(days) && days > -693594.0 && days < 2958466.0;
}

void RecordTable::splitDays(double days, qint64& julianDay, qint64& ms) {
    const double v = roundToMilliseconds(days);
    const double whole = std::trunc(v);
    ms = qint64(std::llround(std::fabs(v - whole) * MsPerDay));
    qint64 day = qint64(whole);
    if (ms >= qint64(MsPerDay)) {
        ms -= qint64(MsPerDay);
        day += v < 0 ? -1 : 1;
    }
    julianDay = day + DayCountEpochJulianDay;
}

QDateTime RecordTable::fromDays(double days) {
    if (!isValidDays(days)) return QDateTime();
    qint64 julianDay = 0, ms = 0;
    splitDays(days, julianDay, ms);
    return QDateTime(QDate::fromJulianDay(julianDay), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double RecordTable::roundToMilliseconds(double days) {
    if (!std::isfinite(days)) return days;
    const double whole = std::trunc(days);
    const double ms = std::round(std::fabs(days - whole) * MsPerDay);
    const double v = whole < 0 || (whole == 0 && days < 0) ? whole - ms / MsPerDay : whole + ms / MsPerDay;
    // Minus zero is the same moment as zero; one form keeps the rounding stable when the value is read back.
    return v == 0 ? 0.0 : v;
}

QString RecordTable::dateTimeText(double days) {
    char text[DateTimeTextMax];
    return QString::fromLatin1(text, dateTimeText(days, text));
}

int RecordTable::dateTimeText(double days, char* out) {
    // Written by hand: the search and the filters format one date per record, and QDateTime's formatting with its
    // time-zone look-up costs microseconds each.
    if (!isValidDays(days)) return 0;
    qint64 julianDay = 0, ms = 0;
    splitDays(days, julianDay, ms);
    int year = 0, month = 0, day = 0;
    QDate::fromJulianDay(julianDay).getDate(&year, &month, &day);
    if (year < 1 || year > 9999) {
        // A count at the edge of the range may round over it; such years keep the general formatting.
        const QDateTime dt(QDate::fromJulianDay(julianDay), QTime::fromMSecsSinceStartOfDay(int(ms)));
        const QByteArray text = (ms == 0 ? dt.date().toString(QStringLiteral("dd.MM.yyyy"))
                                         : dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")))
                                    .toLatin1()
                                    .left(DateTimeTextMax);
        std::memcpy(out, text.constData(), size_t(text.size()));
        return int(text.size());
    }
    auto two = [&out](int& at, int v) {
        out[at++] = char('0' + v / 10);
        out[at++] = char('0' + v % 10);
    };
    int n = 0;
    two(n, day);
    out[n++] = '.';
    two(n, month);
    out[n++] = '.';
    two(n, year / 100);
    two(n, year % 100);
    if (ms == 0) return n;
    const int seconds = int(ms / 1000);
    out[n++] = ' ';
    two(n, seconds / 3600);
    out[n++] = ':';
    two(n, seconds / 60 % 60);
    out[n++] = ':';
    two(n, seconds % 60);
    return n;
}
