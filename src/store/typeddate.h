#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// Dates as the record editor shows them and as the user types them: day, month and year in figures, in the order
// and with the separators of the user's locale, the year with four figures («15.03.2024» in German,
// «3/15/2024» in American English).

// What a typed text is as a date.
enum class TypedDateState {
    Empty,      // nothing typed: no date
    Date,       // a date
    Unfinished, // not a date yet, but typing on can make it one («15.03.20»)
    NotADate,   // no more typing makes it a date («31.02.2024», «15.13.», «15.03.20245», «heute»)
};

struct TypedDate {
    TypedDateState state = TypedDateState::Empty;
    QDate date; // valid only for Date
};

// The locale whose date form the editor uses: the program's language (a code such as "de" or "en") in the
// territory of the user's locale, so an English interface shows British dates in Britain and American ones in the
// United States.
QLocale DateLocale(const QString& languageCode, const QLocale& userLocale);

// The locale's short date form with a four-figure year («dd.MM.yyyy», «M/d/yyyy»); "dd.MM.yyyy" for a locale whose
// short form is not day, month and year in figures.
QString NumericDateFormat(const QLocale& locale);

// Reads a typed date in the order of the form (one made by NumericDateFormat). Any characters other than figures
// and letters separate day, month and year; then day and month have one or two figures and the year four. Without
// separators the text holds the eight figures of the form with leading zeros («15032024»).
TypedDate ReadTypedDate(const QString& text, const QString& format);

// The date written in the form; empty for an invalid date.
QString WriteTypedDate(const QDate& date, const QString& format);
