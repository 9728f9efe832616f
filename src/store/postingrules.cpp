/*
 * Builds the automatic citation key and applies the rule that runs before a record is posted.
 */
#include "postingrules.h"

#include "asciitext.h"
#include "authornames.h"
#include "helpers.h"
#include "recordfields.h"
#include "recordtable.h"

namespace {
QString joinedNames(const QString& names) {
    QString joined;
    for (const QString& n : SplitAuthorNames(names, false))
        joined += n + QLatin1Char('_');
    return joined;
}
} // namespace

QString AutomaticKey(const QString& autor, const QString& herausgeber, const QString& jahr, double now) {
    if (!autor.isEmpty()) {
        if (!jahr.isEmpty()) return AsciiText::lower(joinedNames(autor)) + jahr;
        return AsciiText::lower(autor) + FloatToText(now);
    }
    if (!herausgeber.isEmpty()) {
        if (!jahr.isEmpty()) return AsciiText::lower(joinedNames(herausgeber) + jahr);
        return AsciiText::lower(herausgeber) + FloatToText(now);
    }
    return QStringLiteral("Auto_") + FloatToText(now);
}

void ApplyBeforePostRule(RecordTable& table, const QString& keyEditorText, double now) {
    // Only an empty key editor triggers the automatic key, while Datum is set on every post.
    if (keyEditorText.isEmpty())
        table.setAsString(Fld::Kuerzel, AutomaticKey(table.asString(Fld::Autor), table.asString(Fld::Herausgeber),
                                                     table.asString(Fld::Jahr), now));
    table.setAsDateTime(Fld::Datum, now);
}
