#pragma once

#include "httpget.h"

#include <QString>

class RecordTable;

// What a lookup came to, for the window to show.
struct LookupResult {
    enum class Outcome {
        NothingSent, // no ISBN: no request
        Nothing,     // an answer without a book: nothing changed, nothing to say
        NotFound,    // no matching book: nothing changed
        Updated,     // the record is in edit state with the book's values
    };
    Outcome outcome = Outcome::NothingSent;
    // The message to show; empty when there is none.
    QString message;
    // Why the offered cover was not stored; empty when it was, or when the book offered none.
    QString coverFailure;
};

// Completes the current record of the table from the book-data service by its ISBN: the cover is stored in the
// configuration folder's "covers" and the book's values are written into the record, which is left in edit state.
class BookLookup {
public:
    // baseUrl is the service's address without the path ("https://openlibrary.org").
    BookLookup(RecordTable& table, const QString& configDir, const QString& baseUrl);
    // Limits each request (the lookup and the cover download) to this many milliseconds.
    void setTimeout(int ms) { timeoutMs_ = ms; }

    // Looks the ISBN (as typed) up. A failed request or an answer that is not JSON throws (HttpError, LookupError)
    // before anything changed; a cover that cannot be downloaded or stored is reported in the result and does not
    // keep the values from the record.
    LookupResult run(const QString& isbn);

private:
    RecordTable& table_;
    QString configDir_;
    QString baseUrl_;
    int timeoutMs_ = DefaultHttpTimeoutMs;
};
