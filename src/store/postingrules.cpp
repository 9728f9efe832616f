#include "postingrules.h"

#include "authornames.h"
#include "helpers.h"
#include "recordfields.h"
#include "recordtable.h"

QString LowerAscii(const QString& text) {
    QString r = text;
    for (QChar& c : r)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + 32);
    return r;
}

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
        if (!jahr.isEmpty()) return LowerAscii(joinedNames(autor)) + jahr;
        return LowerAscii(autor) + FloatToText(now);
    }
    if (!herausgeber.isEmpty()) {
        if (!jahr.isEmpty()) return LowerAscii(joinedNames(herausgeber) + jahr);
        return LowerAscii(herausgeber) + FloatToText(now);
    }
    return QStringLiteral("Auto_") + FloatToText(now);
}

void ApplyBeforePostRule(RecordTable& table, const QString& keyEditorText, double now) {
    if (keyEditorText.isEmpty())
        table.setAsString(Fld::Kuerzel, AutomaticKey(table.asString(Fld::Autor), table.asString(Fld::Herausgeber),
                                                     table.asString(Fld::Jahr), now));
    table.setAsDateTime(Fld::Datum, now);
}
