/*
 * Sums the prices of the records the filter shows, one sum per status, and turns the sums into
 * locale texts. A row is skipped when its status is null, when its status lies outside
 * StatusAcquired to StatusWishList, or when its price is empty or not all digits.
 */
#include "collectionvalues.h"

#include "recordfields.h"
#include "recordtable.h"

bool IsAllDigits(const QString& text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

CollectionSums ComputeValues(const RecordTable& table) {
    const int price = table.fieldByName(StandardFieldName(Fld::Preis));
    const int status = table.fieldByName(StandardFieldName(Fld::Status));
    CollectionSums sums{};
    const int rows = table.visibleCount();
    for (int row = 0; row < rows; ++row) {
        const RecordTable::Bookmark bm = table.visibleBookmark(row);
        if (table.isNullAt(bm, status)) continue;
        const qint64 value = table.valueAt(bm, status).toLongLong();
        // The sum's index is value - 1, so a status of 3 adds to sums[2].
        if (value < StatusAcquired || value > StatusWishList) continue;
        const QString text = table.textAt(bm, price);
        if (text.isEmpty() || !IsAllDigits(text)) continue;
        // As a double, so that any run of digits converts (20 nines do not fit a 64-bit integer).
        sums[size_t(value - 1)] += text.toDouble();
    }
    return sums;
}

QString FormatValue(double value, const QLocale& locale) {
    QString text = QString::asprintf("%.2f", value);
    // For example, 1234.5 becomes "1234.50", then "1234,50" when the locale's decimal point is a
    // comma.
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

QStringList FormatValues(const CollectionSums& sums, const QLocale& locale) {
    QStringList texts;
    for (double sum : sums)
        texts.append(FormatValue(sum, locale));
    return texts;
}
