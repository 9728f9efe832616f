/*
 * Looks up one ISBN and fills the table's current record from the answer. The request and
 * ReadBookAnswer run first and may throw, so a failed request or unreadable answer stops the
 * lookup before the record is touched. Only an answer holding a book puts the record into edit
 * state, stores the book's cover under the record's key and then writes the field values.
 */
#include "booklookup.h"

#include "bookanswer.h"
#include "coverfile.h"
#include "recordfields.h"
#include "recordtable.h"
#include "resourcestrings.h"

BookLookup::BookLookup(RecordTable& table, const QString& configDir, const QString& baseUrl)
    : table_(table), configDir_(configDir), baseUrl_(baseUrl) {}

LookupResult BookLookup::run(const QString& isbn) {
    LookupResult result;
    // An empty ISBN sends no request and leaves the outcome NothingSent.
    if (isbn.isEmpty()) return result;
    const QString body = HTTPGetToString(BookRequestUrl(baseUrl_, isbn), timeoutMs_);
    const BookAnswer answer = ReadBookAnswer(body.toUtf8());
    if (answer.kind == BookAnswer::Kind::NotFound) {
        result.outcome = LookupResult::Outcome::NotFound;
        result.message = rs(rs_iminternetnichtsgefunden);
        return result;
    }
    if (answer.kind == BookAnswer::Kind::Nothing) {
        result.outcome = LookupResult::Outcome::Nothing;
        return result;
    }

    // edit() only happens after the answer is known to hold a book, so the NotFound and Nothing
    // outcomes leave the record as it was.
    table_.edit();
    const QString coverUrl = ReadJsonSubValue(answer.book, QStringLiteral("cover"), QStringLiteral("large"));
    if (!coverUrl.isEmpty()) {
        // The key is read now: the cover belongs to the key under which it is stored.
        try {
            DownloadCover(configDir_, table_.asString(Fld::Kuerzel), coverUrl, timeoutMs_);
        } catch (const UserError& e) {
            result.coverFailure = rs(rs_x_cover_nicht_uebernommen) + QLatin1Char('\n') + e.message();
        }
    }
    for (const BookFieldValue& v : BookFieldValues(answer.book))
        table_.setAsString(v.field, v.value);
    result.outcome = LookupResult::Outcome::Updated;
    result.message = rs(rs_datenausinternetaktualisiert);
    return result;
}
