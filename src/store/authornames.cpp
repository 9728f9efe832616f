#include "authornames.h"

#include "utf8text.h"

#include <QByteArray>
#include <vector>

namespace {

// The most bytes kept of a last-name or first-name part.
constexpr int MaxPartBytes = 100;

struct Person {
    QByteArray lastName;
    QByteArray firstNames;
};

bool isSeparatorWord(const QByteArray& word) {
    return word == "and" || word == "und";
}

bool isParticle(const QByteArray& word) {
    return word == "de" || word == "la" || word == "von" || word == "van" || word == "of";
}

void setPart(QByteArray& part, const QByteArray& value) {
    part = Utf8Text::cut(value, MaxPartBytes);
}

} // namespace

QStringList SplitAuthorNames(const QString& text, bool withFirstNames) {
    const QByteArray s = text.toUtf8();
    if (s.isEmpty()) return {};
    // Any number of persons is kept: a long author list must not lose the names beyond a fixed count.
    std::vector<Person> persons(1);
    bool expectingLastName = true;
    // The text is read backwards, word by word; pos is the number of bytes still to read.
    qsizetype pos = s.size();
    while (pos > 0) {
        while (pos > 0 && s.at(pos - 1) == ' ')
            --pos;
        qsizetype start = pos;
        while (start > 0 && s.at(start - 1) != ' ')
            --start;
        const QByteArray word = s.mid(start, pos - start);
        pos = start;
        Person& person = persons.back();
        if (isSeparatorWord(word)) {
            persons.emplace_back();
            expectingLastName = true;
        } else if (expectingLastName) {
            setPart(person.lastName, word);
            expectingLastName = false;
        } else if (isParticle(word)) {
            setPart(person.lastName, word + ' ' + person.lastName);
        } else if (person.firstNames.isEmpty()) {
            setPart(person.firstNames, word);
        } else {
            setPart(person.firstNames, word + ' ' + person.firstNames);
        }
    }
    QStringList names;
    names.reserve(qsizetype(persons.size()));
    for (auto it = persons.rbegin(); it != persons.rend(); ++it) {
        QByteArray name = it->lastName;
        if (withFirstNames) name += ", " + it->firstNames;
        names.append(QString::fromUtf8(name));
    }
    return names;
}
