/*
 * Loads the gettext catalogue of the chosen language and splits its entries. Entries whose context
 * starts with "form:" become texts of window controls, kept here by control name; the others go to
 * ResourceStrings by context. apply replaces both sets on every call, so it must run before
 * formText is asked. inAllLanguages reads the catalogues on its own and caches them per file.
 */
#include "language.h"

#include "gettextcatalog.h"
#include "ioerror.h"
#include "resourcestrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>

namespace {
QHash<QString, QString>& formTexts() {
    static QHash<QString, QString> texts;
    return texts;
}
const QString FormPrefix = QStringLiteral("form:");
} // namespace

bool Language::apply(const QString& code, const QStringList& folders) {
    QHash<QByteArray, QString> catalogue;
    QHash<QString, QString> forms;
    bool loaded = false;
    // German needs no file, so both maps stay empty and any earlier translation is cleared below.
    if (code != QLatin1String("de")) {
        const QString file = GettextCatalog::findFile(folders, QStringLiteral("quorix"), code);
        if (!file.isEmpty()) {
            try {
                const GettextCatalog cat = GettextCatalog::load(file);
                for (const GettextEntry& e : cat.entries()) {
                    if (e.context.startsWith(FormPrefix))
                        forms.insert(e.context.mid(FormPrefix.size()), e.text);
                    else if (!e.context.isEmpty())
                        catalogue.insert(e.context.toUtf8(), e.text);
                }
                // Set only after every entry was taken, so a load that throws leaves the result
                // false.
                loaded = true;
            } catch (const IoError&) {
                // An unreadable translation leaves the German texts, as a missing one does.
            }
        }
    }
    ResourceStrings::setTranslations(catalogue);
    formTexts() = forms;
    return loaded;
}

QString Language::formText(const QString& objectName, const QString& germanText) {
    const QString t = formTexts().value(objectName);
    // An empty translation counts as missing.
    return t.isEmpty() ? germanText : t;
}

QStringList Language::defaultFolders() {
    const QString app = QCoreApplication::applicationDirPath();
    return {app + QStringLiteral("/translations"),
            QDir::cleanPath(app + QLatin1Char('/') + QStringLiteral(QUORIX_INSTALLED_TRANSLATIONS))};
}

QStringList Language::inAllLanguages(RsId id, const QStringList& folders) {
    static QHash<QString, GettextCatalog> catalogues; // read once per folder list and language
    QStringList texts{ResourceStrings::germanDefault(id)};
    for (const char* code : {"en", "fr", "es"}) {
        const QString file = GettextCatalog::findFile(folders, QStringLiteral("quorix"), QString::fromLatin1(code));
        if (file.isEmpty()) continue;
        if (!catalogues.contains(file)) {
            try {
                catalogues.insert(file, GettextCatalog::load(file));
            } catch (const IoError&) {
                // An unreadable file is cached as an empty catalogue, so it is not read again and
                // adds no text.
                catalogues.insert(file, GettextCatalog());
            }
        }
        const QString t = catalogues.value(file).translateContext(QString::fromLatin1(ResourceStrings::name(id)));
        // German comes first; a translation equal to a text already listed is skipped.
        if (!t.isEmpty() && !texts.contains(t)) texts << t;
    }
    return texts;
}
