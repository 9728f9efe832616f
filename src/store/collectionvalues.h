#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>

class RecordTable;

// The sums of the prices by status: acquired, ordered, lent, wish list.
using CollectionSums = std::array<double, 4>;

// True when every character of the text is one of the digits 0 to 9 (also for an empty text).
bool IsAllDigits(const QString& text);

// Sums the field Preis of the records the filter shows, one sum per status 1 to 4; only a price made of digits
// alone counts, as a whole number. Reads the stored records without moving the cursor, so the current record
// and an unposted edit stay as they are. Throws TableError when the table lacks Preis or Status.
CollectionSums ComputeValues(const RecordTable& table);

// A sum with two decimals, the locale's decimal separator and no grouping ("1234,50" in German).
QString FormatValue(double value, const QLocale& locale);

// The four sums formatted, in the order of CollectionSums.
QStringList FormatValues(const CollectionSums& sums, const QLocale& locale);
