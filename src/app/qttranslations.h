#pragma once

#include <QString>

// Qt's own texts (standard buttons such as "Retry" and "Cancel", the file dialogs, the edit menus of text fields) in
// the interface language, from the translations that come with Qt.
class QtTranslations {
public:
    // Puts Qt's translation for the language code in place of the one applied before; English needs none. True when
    // a translation was loaded.
    static bool apply(const QString& code);
};
