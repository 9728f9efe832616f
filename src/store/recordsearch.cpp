#include "recordsearch.h"

#include "recordfields.h"
#include "rtfplaintext.h"
#include "utf8case.h"
#include "wildcard.h"

bool RecordSearch::isScanned(int field) {
    return field != Fld::Typ && field != Fld::Preis && field != Fld::Erwerbsdatum;
}

int RecordSearch::pageOfField(int field) {
    switch (field) {
    case Fld::Schlagworte:
    case Fld::Abstrakt:
    case Fld::Anmerkungen:
        return 2;
    // Their editors stand on "Erweitert" too.
    case Fld::Kreuzreferenz:
    case Fld::Kurztitel:
    case Fld::ISSN:
    case Fld::EAN:
    case Fld::Textausgabe:
    case Fld::Kategorie:
        return 1;
    default:
        break;
    }
    if ((field >= Fld::Kurzautor && field <= Fld::ISBN) || (field >= Fld::SAusgabe && field <= Fld::Bewertung))
        return 1;
    if (field >= Fld::StandardCount) return 3;
    return 0;
}

RecordSearch::RecordSearch(const RecordTable& table, const SearchOptions& options) : table_(table), options_(options) {
    bare_ = Utf8Case::lower(options.text.toUtf8());
    anywhere_ = '*' + bare_ + '*';
    literal_ = !bare_.contains('*') && !bare_.contains('?');
    matcher_.setPattern(bare_);
    foldedBare_ = Utf8Case::foldAscii(bare_);
    bareAscii_ = Utf8Case::isAscii(bare_);
    matchesEmpty_ = MatchesWildcard(QByteArrayView(), bare_);
}

QString RecordSearch::selectionText() const {
    return QString::fromUtf8(bare_).remove(QLatin1Char('*'));
}

QByteArrayView RecordSearch::fieldText(const RowData& row, int field) const {
    const QByteArrayView value = table_.utf8Of(row, field, buffer_);
    if (field == Fld::Abstrakt && RtfPlainText::IsRtf(value)) {
        // What the user sees of a rich-text abstract is its text, not its control words.
        plain_ = RtfPlainText::fromRtf(value.toByteArray()).toUtf8();
        return plain_;
    }
    return value;
}

bool RecordSearch::fieldMatches(const RowData& row, int field) const {
    const QByteArrayView value = fieldText(row, field);
    const bool anywhere = !options_.wholeWords || field == Fld::Abstrakt || field == Fld::Anmerkungen;
    if (literal_) {
        // The common case needs no lower-cased copy: the text found with A to Z folded is found (a letter beyond
        // them compares exactly, and the search text is lower-case already); only a miss in a value that is not
        // plain ASCII may need the lower-cased value, and not even then when the search text is ASCII, which can
        // only meet characters that are ASCII before lower-casing too.
        auto onlyAsciiMeets = [&] { return bareAscii_ && !Utf8Case::lowersIntoAscii(value); };
        if (anywhere) {
            if (Utf8Case::containsFoldedAscii(value, foldedBare_)) return true;
            if (Utf8Case::isAscii(value) || onlyAsciiMeets()) return false;
        } else if (Utf8Case::isAscii(value)) {
            return value.size() == foldedBare_.size() && Utf8Case::containsFoldedAscii(value, foldedBare_);
        } else if (onlyAsciiMeets()) {
            return false;
        }
    }
    if (!literal_) {
        const QByteArrayView pattern = anywhere ? QByteArrayView(anywhere_) : QByteArrayView(bare_);
        // An ASCII value lower-cases byte by byte, so the matcher can fold it as it reads.
        if (Utf8Case::isAscii(value)) return MatchesWildcardAsciiCaseless(value, pattern);
        return MatchesWildcard(Utf8Case::lower(value, caseBuffer_), pattern);
    }
    const QByteArrayView text = Utf8Case::lower(value, caseBuffer_);
    return anywhere ? matcher_.indexIn(text.data(), text.size()) >= 0 : text == QByteArrayView(bare_);
}

SearchHit RecordSearch::locate() const {
    const int field = options_.fieldItem <= 0 ? int(Fld::Kuerzel) : options_.fieldItem - 1;
    if (field >= table_.fieldCount()) return {};
    for (int row = 0, n = table_.visibleCount(); row < n; ++row) {
        const QByteArrayView value = fieldText(*table_.visibleRow(row), field);
        const bool begins = Utf8Case::isAscii(value)
                                ? value.size() >= foldedBare_.size() &&
                                      Utf8Case::containsFoldedAscii(value.first(foldedBare_.size()), foldedBare_)
                                : Utf8Case::lower(value, caseBuffer_).startsWith(bare_);
        if (begins) return {table_.visibleBookmark(row), Fld::Kuerzel};
    }
    return {};
}

SearchHit RecordSearch::scanRow(int shownRow) const {
    const RowData& row = *table_.visibleRow(shownRow);
    for (int field = 0, n = table_.fieldCount(); field < n; ++field) {
        // Most fields of a record are empty, and an empty field matches only a pattern of stars.
        if (row.isNull(field) && !matchesEmpty_) continue;
        if (isScanned(field) && fieldMatches(row, field)) return {table_.visibleBookmark(shownRow), field};
    }
    return {};
}

int RecordSearch::firstShownRow(int start) const {
    const int count = table_.recordCount();
    if (options_.backwards) {
        for (int recNo = qMin(qMax(start, 1), count); recNo >= 1; --recNo)
            if (const int row = table_.visibleRowOf(table_.bookmarkAtRecNo(recNo)); row >= 0) return row;
    } else {
        for (int recNo = qMax(start, 1); recNo <= count; ++recNo)
            if (const int row = table_.visibleRowOf(table_.bookmarkAtRecNo(recNo)); row >= 0) return row;
    }
    return -1;
}

SearchHit RecordSearch::scan(int start, const std::function<bool()>& askRestart) const {
    const int shown = table_.visibleCount();
    int row = firstShownRow(start);
    if (row < 0) {
        // Nothing left in the search's direction: backwards that is the end, forwards the question.
        if (options_.backwards || !askRestart() || shown == 0) return {};
        row = 0;
    }
    for (;;) {
        if (const SearchHit hit = scanRow(row)) return hit;
        if (options_.backwards) {
            if (row == 0) return {};
            --row;
        } else if (++row == shown) {
            if (!askRestart()) return {};
            row = 0;
        }
    }
}

SearchHit RecordSearch::run(int& start, int current, const std::function<bool()>& askRestart) const {
    const int step = options_.backwards ? -1 : 1;
    if (start == 1) {
        const SearchHit hit = locate();
        start = (hit ? table_.recNoOf(hit.record) : current) + step;
        if (hit) return hit;
    }
    const SearchHit hit = scan(start, askRestart);
    start = hit ? table_.recNoOf(hit.record) + step : 1;
    return hit;
}
