/*
 * Keeps the program's interface texts. The RS entries of resourcestrings.def expand into a table
 * of names and German texts here, and into the RsId enum in the header, so entry i belongs to
 * identifier i. The texts in force live in one vector, filled with the German defaults on first
 * use; setTranslations overwrites that vector and text reads from it.
 */
#include "resourcestrings.h"

#include "platformtext.h"

#include <vector>

namespace {

struct Entry {
    const char* name;
    const char* text;
};

const Entry Entries[] = {
#define RS(id, text) {#id, text},
#include "resourcestrings.def"
#undef RS
};

// A function-local static built on the first call, so the texts exist even when code running at
// another file's start-up asks for one first.
std::vector<QString>& current() {
    static std::vector<QString> texts = [] {
        std::vector<QString> v;
        for (const Entry& e : Entries)
            v.push_back(QString::fromUtf8(e.text));
        return v;
    }();
    return texts;
}

QString catalogueText(const char* name) {
    const RsId id = ResourceStrings::idOf(QByteArray(name));
    return id == RsCount ? QString() : ResourceStrings::text(id);
}

// The platform layer's messages come from this catalogue wherever it is linked in.
const bool platformTextsInstalled = (PlatformText::setLookup(&catalogueText), true);

} // namespace

QString ResourceStrings::text(RsId id) {
    if (id < 0 || id >= RsCount) return QString();
    return current()[size_t(id)];
}

QString ResourceStrings::germanDefault(RsId id) {
    if (id < 0 || id >= RsCount) return QString();
    return QString::fromUtf8(Entries[id].text);
}

const char* ResourceStrings::name(RsId id) {
    return id >= 0 && id < RsCount ? Entries[id].name : "";
}

RsId ResourceStrings::idOf(const QByteArray& name) {
    static const QHash<QByteArray, int> index = [] {
        QHash<QByteArray, int> h;
        for (int i = 0; i < RsCount; ++i)
            h.insert(QByteArray(Entries[i].name), i);
        return h;
    }();
    return RsId(index.value(name, RsCount));
}

void ResourceStrings::setTranslations(const QHash<QByteArray, QString>& byName) {
    std::vector<QString>& texts = current();
    for (int i = 0; i < RsCount; ++i) {
        const auto it = byName.constFind(QByteArray(Entries[i].name));
        // A name missing from the map, or mapped to an empty text, gets its German default back,
        // so each call sets every text and keeps nothing from an earlier call.
        texts[size_t(i)] = it != byName.constEnd() && !it->isEmpty() ? *it : QString::fromUtf8(Entries[i].text);
    }
}
