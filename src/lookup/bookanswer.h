#pragma once

#include "usererror.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// An answer of the book-data service that is not JSON, or whose root is not an object.
class LookupError : public UserError {
public:
    using UserError::UserError;
};

// What an answer of the book-data service holds.
struct BookAnswer {
    enum class Kind {
        NotFound, // an empty answer, or a first member that is no object
        Nothing,  // blanks only, or an object without members: nothing to say
        Book,     // a book to take values from
    };
    Kind kind = Kind::NotFound;
    QJsonObject book;
};

// One value the lookup writes into the record.
struct BookFieldValue {
    int field; // index of the standard field
    QString value;
};

// The address of the lookup for an ISBN as typed: baseUrl + "/api/books?bibkeys=ISBN:" + the ISBN percent-encoded
// (digits, "-" and "X" stay) + "&jscmd=data&format=json".
QString BookRequestUrl(const QString& baseUrl, const QString& isbn);

// Reads the answer (UTF-8 JSON): the book is the value of the root object's first member in the order of the text,
// whatever its name. Throws LookupError when the text is not JSON or its root is no object.
BookAnswer ReadBookAnswer(const QByteArray& json);

// A member read as text: a string as it stands, a number in decimal digits, true or false; null, objects and
// arrays count as missing (present is set false).
QString JsonText(const QJsonValue& value, bool* present = nullptr);

// The text of member y of the object that is member x of the book; empty when either is missing or x is no
// object.
QString ReadJsonSubValue(const QJsonObject& book, const QString& x, const QString& y);

// The "name" of every element of a list member, joined with " and "; empty when the member is no array.
QString JoinNames(const QJsonValue& list);

// The field values the book fills, in the order they are written; a missing member adds none.
QList<BookFieldValue> BookFieldValues(const QJsonObject& book);
