#include "bookanswer.h"

#include "recordfields.h"
#include "resourcestrings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>
#include <QVariant>
#include <algorithm>

namespace {

bool isJsonBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The name of the root object's first member as the text has it, or an empty name when the object has none. Called
// on text the parser accepted: the root is an object, so the first member's name is the first string after "{".
// QJsonObject sorts its members, so the text is read for this.
QString firstMemberName(const QByteArray& json, bool* hasMember) {
    qsizetype i = json.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype n = json.size();
    while (i < n && isJsonBlank(json[i]))
        ++i;
    ++i; // "{"
    while (i < n && isJsonBlank(json[i]))
        ++i;
    *hasMember = i < n && json[i] == '"';
    if (!*hasMember) return QString();
    const qsizetype start = i++;
    while (i < n && json[i] != '"')
        i += json[i] == '\\' ? 2 : 1;
    // The parser decodes the escapes of the name.
    const QByteArray token = json.mid(start, i + 1 - start);
    return QJsonDocument::fromJson("[" + token + "]").array().at(0).toString();
}

// The last four characters of a text; a character outside the basic plane counts as one.
QString lastFourCharacters(const QString& text) {
    qsizetype start = text.size();
    for (int count = 0; count < 4 && start > 0; ++count) {
        --start;
        if (start > 0 && text[start].isLowSurrogate() && text[start - 1].isHighSurrogate()) --start;
    }
    return text.mid(start);
}

} // namespace

QString BookRequestUrl(const QString& baseUrl, const QString& isbn) {
    QString base = baseUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Letters, digits, "-", ".", "_" and "~" stay; whatever else the user typed cannot change the query.
    return base + QStringLiteral("/api/books?bibkeys=ISBN:") + QString::fromLatin1(QUrl::toPercentEncoding(isbn)) +
           QStringLiteral("&jscmd=data&format=json");
}

BookAnswer ReadBookAnswer(const QByteArray& json) {
    BookAnswer answer;
    if (json.isEmpty()) return answer;
    if (std::all_of(json.begin(), json.end(), isJsonBlank)) {
        answer.kind = BookAnswer::Kind::Nothing;
        return answer;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw LookupError(rs(rs_x_antwort_json).arg(error.errorString()).arg(error.offset));
    if (!doc.isObject()) throw LookupError(rs(rs_x_antwort_objekt));
    bool hasMember = false;
    const QString first = firstMemberName(json, &hasMember);
    if (!hasMember) {
        answer.kind = BookAnswer::Kind::Nothing;
        return answer;
    }
    const QJsonValue book = doc.object().value(first);
    if (!book.isObject()) return answer;
    answer.kind = BookAnswer::Kind::Book;
    answer.book = book.toObject();
    return answer;
}

QString JsonText(const QJsonValue& value, bool* present) {
    QString text;
    bool has = true;
    if (value.isString())
        text = value.toString();
    else if (value.isDouble())
        text = value.toVariant().toString(); // 256 stays "256", 2.5 "2.5"
    else if (value.isBool())
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    else
        has = false;
    if (present) *present = has;
    return text;
}

QString ReadJsonSubValue(const QJsonObject& book, const QString& x, const QString& y) {
    const QJsonValue outer = book.value(x);
    return outer.isObject() ? JsonText(outer.toObject().value(y)) : QString();
}

QString JoinNames(const QJsonValue& list) {
    QString joined;
    if (!list.isArray()) return joined;
    for (const QJsonValue& element : list.toArray()) {
        bool present = false;
        const QString name = JsonText(element.toObject().value(QStringLiteral("name")), &present);
        if (!present) continue;
        joined = joined.isEmpty() ? name : joined + QStringLiteral(" and ") + name;
    }
    return joined;
}

QList<BookFieldValue> BookFieldValues(const QJsonObject& book) {
    QList<BookFieldValue> values;
    const auto whenNotEmpty = [&](int field, const QString& text) {
        if (!text.isEmpty()) values.append({field, text});
    };
    whenNotEmpty(Fld::Abstrakt, ReadJsonSubValue(book, QStringLiteral("excerpt"), QStringLiteral("text")));
    whenNotEmpty(Fld::Anmerkungen, ReadJsonSubValue(book, QStringLiteral("excerpt"), QStringLiteral("comment")));
    whenNotEmpty(Fld::Autor, JoinNames(book.value(QStringLiteral("authors"))));
    whenNotEmpty(Fld::Verlag, JoinNames(book.value(QStringLiteral("publishers"))));
    whenNotEmpty(Fld::Ort, JoinNames(book.value(QStringLiteral("publish_places"))));
    // These four are written whenever the member is there, an empty text included.
    const auto whenPresent = [&](int field, const char* member, QString (*shape)(const QString&)) {
        bool present = false;
        const QString text = JsonText(book.value(QLatin1String(member)), &present);
        if (present) values.append({field, shape ? shape(text) : text});
    };
    whenPresent(Fld::Jahr, "publish_date", lastFourCharacters);
    whenPresent(Fld::Titel, "title", nullptr);
    whenPresent(Fld::Seiten, "number_of_pages", nullptr);
    whenPresent(Fld::Notiz, "notes", nullptr);
    return values;
}
