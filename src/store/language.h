#pragma once

#include <QString>
#include <QStringList>

#include "resourcestrings.h"

// The interface language: finds the translation file of a language code and puts its texts into the catalogue of
// interface texts; German needs no file.
class Language {
public:
    // Applies the language: "de", or a code whose file is missing or unreadable, gives the German texts. Returns
    // true when a translation was loaded.
    static bool apply(const QString& code, const QStringList& folders);
    // The translation of a text designed with a window (by the control's name), or the German text itself.
    static QString formText(const QString& objectName, const QString& germanText);
    // An interface text in German and in every language whose translation file is found.
    static QStringList inAllLanguages(RsId id, const QStringList& folders);
    // The folders searched for translation files, in order: "translations" beside the program (the build tree) and
    // the data folder of the installed tree the program runs from.
    static QStringList defaultFolders();
};
