/*
 * Supplies the built-in author-year templates as item lines in the stored name=code form.
 */
#include "templatepreset.h"

QStringList TemplatePreset::citation() {
    // Literals carry the code "00090": the '9' at position 4 makes them literal, and the trailing
    // '0' reads the same as a missing fifth character in newLiteral's "0009".
    return {QStringLiteral("Autor=00000"), QStringLiteral(" (=00090"), QStringLiteral("Jahr=00000"),
            QStringLiteral(")=00090")};
}

QStringList TemplatePreset::bibliography() {
    return {
        QStringLiteral("Autor=00000"),       QStringLiteral(" (=00090"),          QStringLiteral("Jahr=00000"),
        QStringLiteral("), =00090"),         QStringLiteral("Titel=00100"),       QStringLiteral(", =00090"),
        QStringLiteral("Zeitschrift=00000"), QStringLiteral(" =00090"),           QStringLiteral("Volumen=00000"),
        QStringLiteral(", =00090"),          QStringLiteral("Herausgeber=00000"), QStringLiteral(", =00090"),
        QStringLiteral("Buchtitel=00000"),   QStringLiteral(", =00090"),          QStringLiteral("Organisation=00000"),
        QStringLiteral(", =00090"),          QStringLiteral("Institution=00000"), QStringLiteral(", =00090"),
        QStringLiteral("Ort=00000")};
}
