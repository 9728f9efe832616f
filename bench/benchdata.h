/*
 * Generates a reproducible set of bibliographic records for the benchmarks and can save them as a
 * record file. `fill` seeds its own generator with a fixed value and dates from a fixed moment, so
 * equal counts give equal records. `pick` and `words` draw random entries from the constant word
 * lists. `writeRecordFile` creates a table, optionally clears its index name, fills it and saves
 * it.
 */
#pragma once

// Realistic generated records for the benchmarks: authors, titles, types, publishers, keywords, some abstracts.
#include "entrytypes.h"
#include "recordfields.h"
#include "recordtable.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>

namespace benchdata {

const char* const FirstNames[] = {"Anna",  "Hans",   "Eva",    "Peter", "Maria",  "Jürgen", "Sophie", "Ludwig",
                                  "Clara", "Thomas", "Ingrid", "Paul",  "Élodie", "José",   "Zoë",    "Kenji"};
const char* const LastNames[] = {"Müller", "Schmidt", "Schneider", "Fischer",       "Weber",      "Meyer",   "Wagner",
                                 "Becker", "Schulz",  "Hoffmann",  "van Beethoven", "von Goethe", "Dupont",  "García",
                                 "Tanaka", "Smith",   "Johnson",   "Nowak",         "Øster",      "Kowalski"};
const char* const Words[] = {"Grundlagen", "der",        "Theorie",  "und",     "Praxis",   "Einführung", "in",
                             "die",        "Geschichte", "modernen", "Physik",  "Analyse",  "Methoden",   "Studien",
                             "zur",        "Literatur",  "Sprache",  "Systeme", "Handbuch", "Quantum",    "Data",
                             "Structures", "Learning",   "über",     "Ökologie"};
const char* const Journals[] = {"Zeitschrift für Physik",    "Journal of Applied Logic", "Nature", "Der Spiegel",
                                "Communications of the ACM", "Historische Zeitschrift"};
const char* const Publishers[] = {"Springer", "Suhrkamp", "Oxford University Press", "dtv", "Rowohlt", "Wiley"};
const char* const Places[] = {"Berlin", "München", "Oxford", "New York", "Zürich", "Wien", "Paris"};

inline QString pick(QRandomGenerator& rng, const char* const* list, int n) {
    return QString::fromUtf8(list[rng.bounded(n)]);
}
// Needs a variable named rng in scope and a real array rather than a pointer, since sizeof yields
// the element count; Places gives bounded(7), an index of 0 to 6.
#define PICK(list) pick(rng, list, int(sizeof(list) / sizeof(list[0])))

inline QString words(QRandomGenerator& rng, int from, int to) {
    QStringList w;
    // bounded(k) yields 0 to k-1, so n runs from `from` to `to` inclusive; words(rng, 3, 10) gives
    // 3 to 10 words, and `to` must not be below `from`.
    const int n = from + rng.bounded(to - from + 1);
    for (int i = 0; i < n; ++i)
        w << PICK(Words);
    return w.join(QLatin1Char(' '));
}

// Appends count generated records to the table (posted through whatever handlers the table has).
inline void fill(RecordTable& t, int count) {
    QRandomGenerator rng(4711);
    // A fixed moment instead of the clock keeps the dates reproducible as well.
    const double now = RecordTable::toDays(QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
    for (int i = 0; i < count; ++i) {
        // Each record is opened here, filled, and committed by post at the end of the loop body.
        t.append();
        QStringList authors;
        for (int a = 0, n = 1 + rng.bounded(3); a < n; ++a)
            authors << PICK(FirstNames) + QLatin1Char(' ') + PICK(LastNames);
        // bounded(126) gives 0 to 125, so years run from 1900 to 2025.
        const QString year = QString::number(1900 + rng.bounded(126));
        // The index makes every key distinct; record 7 from year 1984 gets "key7_1984".
        t.setAsString(Fld::Kuerzel, QStringLiteral("key%1_%2").arg(i).arg(year));
        t.setAsString(Fld::Autor, authors.join(QStringLiteral(" and ")));
        t.setAsString(Fld::Titel, words(rng, 3, 10));
        t.setAsString(Fld::Jahr, year);
        const int type = rng.bounded(EntryTypeCount);
        t.setAsString(Fld::Typ, QString::fromLatin1(EntryTypeNames[type]));
        // Entry type 0 gets journal fields; every other type gets publisher, place and ISBN.
        if (type == 0) {
            t.setAsString(Fld::Zeitschrift, PICK(Journals));
            t.setAsString(Fld::Volumen, QString::number(1 + rng.bounded(80)));
            // The first page is below 200 and the last at least 200, so the range always ascends,
            // as in "37--215".
            t.setAsString(Fld::Seiten, QStringLiteral("%1--%2").arg(rng.bounded(200)).arg(200 + rng.bounded(50)));
        } else {
            t.setAsString(Fld::Verlag, PICK(Publishers));
            t.setAsString(Fld::Ort, PICK(Places));
            // The groups are zero-padded: draws of 42, 317 and 5 give "978-3-042-00317-5".
            t.setAsString(Fld::ISBN, QStringLiteral("978-3-%1-%2-%3")
                                         .arg(rng.bounded(1000), 3, 10, QLatin1Char('0'))
                                         .arg(rng.bounded(100000), 5, 10, QLatin1Char('0'))
                                         .arg(rng.bounded(10)));
        }
        t.setAsString(Fld::Schlagworte, words(rng, 1, 4).replace(QLatin1Char(' '), QStringLiteral(", ")));
        // One record in ten has an abstract, one in four has notes, one in three has acquisition
        // data, and one in five has a rating from 0 to 100.
        if (rng.bounded(10) == 0) t.setAsString(Fld::Abstrakt, words(rng, 40, 90));
        if (rng.bounded(4) == 0) t.setAsString(Fld::Anmerkungen, words(rng, 5, 20));
        if (rng.bounded(3) == 0) {
            t.setAsInteger(Fld::Status, 1 + rng.bounded(4));
            // The price uses a decimal comma, and the cents are not padded, so 12 and 5 give
            // "12,5".
            t.setAsString(Fld::Preis, QStringLiteral("%1,%2").arg(rng.bounded(80)).arg(rng.bounded(100)));
            t.setAsDateTime(Fld::Erwerbsdatum, now - rng.bounded(5000));
        }
        if (rng.bounded(5) == 0) t.setAsInteger(Fld::Bewertung, rng.bounded(101));
        // Dividing by 10.0 gives tenths of a day, reaching back at most 9999.9 days.
        t.setAsDateTime(Fld::Datum, now - rng.bounded(100000) / 10.0);
        t.post();
    }
}

// Writes a record file of count generated records in a table as the program makes it; without keyOrder the table
// has no order, so the records are written as they were made.
inline void writeRecordFile(const QString& path, int count, bool keyOrder = true) {
    RecordTable t;
    CreateNewRecordTable(t);
    if (!keyOrder) t.setIndexName(QString());
    fill(t, count);
    t.saveToFile(path);
}

} // namespace benchdata
