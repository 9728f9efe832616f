#include "recordfilter.h"

#include "recordfields.h"
#include "recordtable.h"
#include "utf8case.h"

#include <QVarLengthArray>
#include <algorithm>
#include <climits>

namespace {

// The fields the full-text filter looks into, in the order it looks.
constexpr int FullTextFields[] = {Fld::Autor,  Fld::Titel,       Fld::Buchtitel,  Fld::Herausgeber,
                                  Fld::Verlag, Fld::Zeitschrift, Fld::Ablagecode, Fld::ISBN,
                                  Fld::EAN,    Fld::Schlagworte};

QByteArrayView trimmed(QByteArrayView text) {
    qsizetype from = 0, to = text.size();
    while (from < to && static_cast<unsigned char>(text[from]) <= ' ')
        ++from;
    while (to > from && static_cast<unsigned char>(text[to - 1]) <= ' ')
        --to;
    return text.sliced(from, to - from);
}

} // namespace

int WeightedDistance(QByteArrayView value, QByteArrayView text, int limit) {
    constexpr int Insert = 1, Delete = 5, Replace = 2;
    const qsizetype m = value.size(), n = text.size();
    // Every cell of a cheapest path costs at most its end: a cell k - i columns right of the diagonal costs at least
    // k - i, one i - k rows below it at least 5 (i - k). Cells outside that band stay "too far".
    const int far = limit + 1;
    const qsizetype below = limit / Delete, right = limit;
    if (n - m > right || m - n > below) return far;
    QVarLengthArray<int, 128> rowA(n + 1), rowB(n + 1);
    int* prev = rowA.data();
    int* cur = rowB.data();
    for (qsizetype k = 0; k <= n; ++k)
        prev[k] = k <= right ? int(k) * Insert : far;
    for (qsizetype i = 1; i <= m; ++i) {
        const qsizetype from = std::max<qsizetype>(1, i - below), to = std::min<qsizetype>(n, i + right);
        // Cells left of the band are too far; the column 0 is only reachable by deletions.
        if (from > 1) cur[from - 1] = far;
        cur[0] = i <= below ? std::min(far, int(i) * Delete) : far;
        int rowBest = cur[0];
        for (qsizetype k = from; k <= to; ++k) {
            const int diagonal = prev[k - 1] + (value[i - 1] == text[k - 1] ? 0 : Replace);
            const int left = cur[k - 1] + Insert;
            const int up = (k <= i - 1 + right ? prev[k] : far) + Delete;
            const int best = std::min({diagonal, left, up, far});
            cur[k] = best;
            rowBest = std::min(rowBest, best);
        }
        if (to < n) cur[to + 1] = far;
        if (rowBest >= far) return far;
        std::swap(prev, cur);
    }
    return std::min(prev[n], far);
}

int LevenshteinDistance(const QString& value, const QString& text) {
    const QByteArray a = Utf8Case::upper(trimmed(value.toUtf8()));
    const QByteArray b = Utf8Case::upper(trimmed(text.toUtf8()));
    // Without a limit: the largest distance there can be.
    const qsizetype worst = 5 * a.size() + b.size();
    return WeightedDistance(a, b, int(std::min<qsizetype>(worst, INT_MAX / 2)));
}

bool RecordFilter::isFilterText(const QString& text, const QString& placeholder) {
    return !text.isEmpty() && text != placeholder;
}

QString RecordFilter::statusExpression(int status) {
    return QStringLiteral("Status = %1").arg(status);
}

QString RecordFilter::categoryExpression(int category) {
    return QStringLiteral("Kategorie = %1").arg(category);
}

void RecordFilter::setCriteria(const QString& text, const QString& placeholder, int fieldIndex) {
    text_ = isFilterText(text, placeholder) ? text.toUtf8() : QByteArray();
    foldedText_ = Utf8Case::foldAscii(text_);
    distanceText_ = Utf8Case::upper(trimmed(text_));
    field_ = fieldIndex;
}

bool RecordFilter::accepts(const RecordTable& table) const {
    if (text_.isEmpty()) return true;
    if (field_ < 0 || field_ >= table.fieldCount()) return acceptsFullText(table);
    return acceptsField(table, field_);
}

bool RecordFilter::acceptsFullText(const RecordTable& table) const {
    for (const int field : FullTextFields)
        if (field < table.fieldCount() && Utf8Case::containsFoldedAscii(table.utf8View(field, buffer_), foldedText_))
            return true;
    return false;
}

bool RecordFilter::acceptsField(const RecordTable& table, int field) const {
    const QByteArrayView value = table.utf8View(field, buffer_);
    // The value is cut to the typed text's length in bytes, which may split a character: its bytes then count.
    const QByteArrayView cut = value.first(std::min(value.size(), text_.size()));
    const QByteArrayView close = Utf8Case::upper(trimmed(cut), caseBuffer_);
    // An empty value is near every short text by the distance alone, yet holds nothing the user typed.
    if (!close.isEmpty() && WeightedDistance(close, distanceText_, MaxDistance) <= MaxDistance) return true;
    return Utf8Case::containsFoldedAscii(value, foldedText_);
}
