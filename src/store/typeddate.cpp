#include "typeddate.h"

#include <array>

namespace {

// The parts of a date in the order of a form: 'd', 'M' and 'y'.
using PartOrder = std::array<char, 3>;

constexpr int WholeDateFigures = 8; // dd, MM and yyyy

int widthOf(char part) {
    return part == 'y' ? 4 : 2;
}

// The order of day, month and year in the form; false when the form is not made of them alone, in figures (day and
// month one or two letters long, the year two or four).
bool partOrder(const QString& format, PartOrder& order) {
    int found = 0;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        int run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        i += run;
        if (!c.isLetter()) continue;
        const bool figures = (c == u'd' || c == u'M') ? run <= 2 : c == u'y' && (run == 2 || run == 4);
        if (!figures || found == 3) return false;
        for (int k = 0; k < found; ++k)
            if (order[k] == c.toLatin1()) return false; // a part twice
        order[found++] = c.toLatin1();
    }
    return found == 3;
}

QDate dateOf(const PartOrder& order, const std::array<int, 3>& values) {
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i)
        (order[i] == 'd' ? day : order[i] == 'M' ? month : year) = values[i];
    return QDate(year, month, day);
}

// Whether a group of figures that is followed by a separator can stand for its part.
bool wholePartFits(char part, const QString& figures) {
    const int value = figures.toInt();
    if (part == 'y') return figures.size() == 4 && value > 0;
    if (figures.size() > 2) return false;
    return value >= 1 && value <= (part == 'd' ? 31 : 12);
}

} // namespace

QLocale DateLocale(const QString& languageCode, const QLocale& userLocale) {
    return QLocale(QLocale(languageCode).language(), userLocale.territory());
}

QString NumericDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    PartOrder order;
    if (!partOrder(format, order)) return QStringLiteral("dd.MM.yyyy");
    const int at = int(format.indexOf(QLatin1Char('y')));
    int end = at;
    while (end < format.size() && format.at(end) == u'y')
        ++end;
    format.replace(at, end - at, QStringLiteral("yyyy"));
    return format;
}

TypedDate ReadTypedDate(const QString& text, const QString& format) {
    const TypedDate notADate{TypedDateState::NotADate, {}};
    const TypedDate unfinished{TypedDateState::Unfinished, {}};
    PartOrder order;
    if (!partOrder(format, order)) order = {'d', 'M', 'y'};
    // The groups of figures, and whether the last one is still open (no separator typed after it).
    QStringList groups;
    bool open = false;
    int count = 0;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            if (!open) groups << QString();
            groups.last() += c;
            open = true;
            ++count;
        } else if (c.isLetterOrNumber()) {
            return notADate; // a letter, or a figure of another script
        } else {
            open = false;
        }
    }
    if (groups.isEmpty()) return text.trimmed().isEmpty() ? TypedDate{} : notADate;
    if (groups.size() > 3 || count > WholeDateFigures) return notADate;
    std::array<int, 3> values{};
    if (groups.size() == 1) {
        // Figures alone: the whole form with leading zeros, or the first part still being typed.
        if (count < WholeDateFigures)
            return open ? unfinished : wholePartFits(order[0], groups[0]) ? unfinished : notADate;
        int at = 0;
        for (int i = 0; i < 3; ++i) {
            values[i] = groups[0].mid(at, widthOf(order[i])).toInt();
            at += widthOf(order[i]);
        }
        const QDate date = dateOf(order, values);
        return date.isValid() ? TypedDate{TypedDateState::Date, date} : notADate;
    }
    // Each group is a part; all but an open last one are whole.
    const int whole = open ? int(groups.size()) - 1 : int(groups.size());
    int day = 0, month = 0;
    for (int i = 0; i < int(groups.size()); ++i) {
        // A part with all its figures is whole even before a separator follows.
        const bool complete = i < whole || groups[i].size() == widthOf(order[i]);
        if (complete ? !wholePartFits(order[i], groups[i]) : groups[i].size() > widthOf(order[i])) return notADate;
        values[i] = groups[i].toInt();
        if (complete && order[i] == 'd') day = values[i];
        if (complete && order[i] == 'M') month = values[i];
    }
    if (groups.size() == 3) {
        const QDate date = dateOf(order, values);
        if (date.isValid() && wholePartFits(order[2], groups[2])) return {TypedDateState::Date, date};
        // The last part has all its figures: nothing more can follow.
        if (whole == 3 || groups[2].size() == widthOf(order[2])) return notADate;
    }
    // A day the month never has (the 31st of April, the 30th of February) makes no date in any year.
    if (day > 0 && month > 0 && !QDate(2000, month, day).isValid()) return notADate;
    return unfinished;
}

QString WriteTypedDate(const QDate& date, const QString& format) {
    return date.isValid() ? date.toString(format) : QString();
}
