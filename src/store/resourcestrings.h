#pragma once

#include <QHash>
#include <QString>

// Identifiers of the interface texts.
enum RsId : int {
#define RS(id, text) id,
#include "resourcestrings.def"
#undef RS
    RsCount
};

// The catalogue of interface texts: German defaults, replaced by the texts of the language in force.
class ResourceStrings {
public:
    // The text in the current language (the German default when no translation has it).
    static QString text(RsId id);
    // The German default.
    static QString germanDefault(RsId id);
    // The identifier's name ("rs_kuerzel").
    static const char* name(RsId id);
    // The identifier of a name, or RsCount when there is none.
    static RsId idOf(const QByteArray& name);
    // Replaces the translations (by identifier name); an empty map returns to German.
    static void setTranslations(const QHash<QByteArray, QString>& byName);
};

// Short form used throughout the program: the current text of an interface text.
inline QString rs(RsId id) {
    return ResourceStrings::text(id);
}
