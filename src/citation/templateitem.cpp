/*
 * Splits an item line at its last "=" into a name and a TemplateCode: «Jahr=00000» gives the name
 * «Jahr» and the code «00000».
 */
#include "templateitem.h"

TemplateItem TemplateItem::parse(const QString& line) {
    const qsizetype separator = line.lastIndexOf(QLatin1Char('='));
    if (separator < 0) return {QString(), TemplateCode(line)};
    return {line.left(separator), TemplateCode(line.mid(separator + 1))};
}
