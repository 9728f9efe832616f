/*
 * Keeps at most one Qt translator installed and replaces it on each call.
 */
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

bool QtTranslations::apply(const QString& code) {
    // QPointer becomes null if the translator is deleted elsewhere, so only a live translator is
    // removed.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    // Qt's built-in texts are English, so en or an empty code needs no translator.
    if (code.isEmpty() || code == QLatin1String("en")) return false;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator; // Qt's texts stay English
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}
