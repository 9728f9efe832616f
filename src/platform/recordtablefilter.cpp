/*
 * Filters the shown records: a text expression is parsed into one comparison of a field with a
 * constant, and a record is shown only if it passes that comparison and then the optional handler.
 * passes evaluates the comparison on the record's row, then lends that row to the handler through
 * evalRow_, so the handler's reads of the table see that record. The setters store their part, and
 * refilter recomputes each record's visible flag and moves the position onto a shown record.
 */
#include "recordtable.h"

#include <QRegularExpression>

// ---------------------------------------------------------------- filter

RecordTable::FilterExpr RecordTable::parseFilter(const QString& text) const {
    FilterExpr e;
    // A blank text yields the default expression, with no comparison parsed.
    if (text.trimmed().isEmpty()) return e;
    // One field name (brackets optional), one operator, and either a quoted text with doubled
    // quotes or a signed decimal; "[Year] >= 1990" gives field Year, op ">=", value 1990.0.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*\[?([^\s=<>\]]+)\]?\s*(=|<>|<=|>=|<|>)\s*('(?:[^']|'')*'|[-+]?\d+(?:\.\d+)?)\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) throw TableError(QStringLiteral("Invalid filter expression: %1").arg(text));
    e.field = fieldByName(m.captured(1));
    e.op = m.captured(2);
    QString v = m.captured(3);
    // Quoted values stay strings, so passes compares them as text; 'O''Brien' becomes O'Brien.
    if (v.startsWith(QLatin1Char('\'')))
        e.value = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    else
        e.value = v.toDouble();
    return e;
}

bool RecordTable::passes(Rec* r) const {
    if (!filtered_) return true;
    if (filterExpr_.field >= 0) {
        const RowData& row = r->data;
        const int f = filterExpr_.field;
        // A null field fails every operator, "<>" included.
        if (row.isNull(f)) return false;
        int cmp = 0;
        // Text compares with QString::compare, case-sensitive by UTF-16 code units.
        if (filterExpr_.value.typeId() == QMetaType::QString) {
            cmp = rowText(row, fields_[size_t(f)], f).compare(filterExpr_.value.toString());
        } else {
            const QVariant v = rowValue(row, fields_[size_t(f)], f);
            bool ok = false;
            const double x = v.toDouble(&ok);
            // A field value that does not convert to a number fails the filter.
            if (!ok) return false;
            const double y = filterExpr_.value.toDouble();
            cmp = x < y ? -1 : (x > y ? 1 : 0);
        }
        const QString& op = filterExpr_.op;
        // The last branch is ">=", the only operator the pattern leaves.
        const bool pass = op == QLatin1String("=")    ? cmp == 0
                          : op == QLatin1String("<>") ? cmp != 0
                          : op == QLatin1String("<")  ? cmp < 0
                          : op == QLatin1String(">")  ? cmp > 0
                          : op == QLatin1String("<=") ? cmp <= 0
                                                      : cmp >= 0;
        if (!pass) return false;
    }
    if (onFilterRecord_) {
        auto* self = const_cast<RecordTable*>(this);
        // The previous row is restored on both the normal and the throwing path, so evalRow_ never
        // keeps pointing at this record afterwards.
        const RowData* saved = evalRow_;
        self->evalRow_ = &r->data;
        bool accept = true;
        try {
            accept = onFilterRecord_(*self);
        } catch (...) {
            self->evalRow_ = saved;
            throw;
        }
        self->evalRow_ = saved;
        return accept;
    }
    return true;
}

void RecordTable::setFilterExpression(const QString& expression) {
    // Parsed first, so an invalid expression throws before the stored text or expression changes.
    FilterExpr e = parseFilter(expression);
    filterText_ = expression;
    filterExpr_ = e;
    if (filtered_) refilter();
}

void RecordTable::setFiltered(bool on) {
    if (on == filtered_) return;
    if (active()) checkBrowseMode();
    filtered_ = on;
    refilter();
}

void RecordTable::setOnFilterRecord(FilterHandler handler) {
    onFilterRecord_ = std::move(handler);
    if (filtered_) refilter();
}

void RecordTable::refilter() {
    // Posted records not yet in the sort order are placed first, so flags and positions refer to
    // the final order.
    placePosted();
    for (Rec* r : order_)
        r->visible = passes(r);
    invalidateView();
    if (!active()) return;
    Rec* cur = current();
    // A hidden current record in browse state gives way to the next shown one from its place, else
    // the previous; with none, pos_ is -1 and both eof_ and bof_ are set.
    if (state_ == State::Browse && !(cur && cur->visible)) {
        const int p = pos_ < 0 ? 0 : pos_;
        int np = nextVisible(p, 1);
        if (np < 0) np = nextVisible(p, -1);
        pos_ = np;
        eof_ = bof_ = np < 0;
        notifyReset();
        if (np >= 0) fireAfterScroll();
    } else {
        notifyReset();
    }
    notifyCurrent();
}
