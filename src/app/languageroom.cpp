// Interface language, ribbon styles, sounds and the two option switches of the ribbon.
#include "languageroom.h"

#include "icons.h"
#include "inifile.h"
#include "language.h"
#include "qttranslations.h"
#include "ribbon.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QMenu>

namespace {

// The languages the interface can take: each item a flag with the language's own name, which also names it to
// screen readers.
struct LanguageItem {
    const char* objectName;
    // The code becomes the action's tooltip and data; applyTexts checks the action whose data
    // equals state_.LanguageCode, and a click passes it to switchLanguage.
    const char* code;
    const char* name;
    Icons::Id flag;
    // False keeps the item visible in the menu but not choosable; here only de and en can be
    // picked.
    bool enabled;
};
const LanguageItem LanguageItems[] = {{"Deutsch", "de", "Deutsch", Icons::Id::FlagGermany, true},
                                      {"Englisch", "en", "English", Icons::Id::FlagUnitedKingdom, true},
                                      {"Franz", "fr", "Français", Icons::Id::FlagFrance, false},
                                      {"Span", "es", "Español", Icons::Id::FlagSpain, false}};

// The style menu in its order, with each item's style number.
struct StyleItem {
    const char* objectName;
    const char* caption;
    // The RibbonStyle number passed to SetStyle and stored; menu order differs from number order,
    // so the first item, Dunkel, is style 4.
    int style;
};
// These captions only stand until applyTexts replaces them with Language::formText texts keyed by
// each object name.
const StyleItem StyleItems[] = {{"Dunkel", "Dunkel", 4},
                                {"Silber", "Silber", 1},
                                {"Blau", "Blau", 0},
                                {"Siber_Tuerkis", "Siber-Türkis", 2},
                                {"Metro", "Metro", 3}};

// Ribbon styles: appearance and background colour.
QColor styleBackground(int style) {
    // The number is cast straight to RibbonStyle, so callers keep it in 0..4, as SetStyle does.
    return Ribbon::backgroundColorOf(RibbonStyle(style));
}

} // namespace

LanguageRoom::LanguageRoom(AppState& state, Frame& frame, QWidget* menuParent) : Room(state, frame) {
    DropSprachen = new QMenu(menuParent);
    DropSprachen->setObjectName(QStringLiteral("DropSprachen"));
    // The group makes the checkable language items exclusive, so checking one in applyTexts clears
    // the previously checked one.
    auto* langGroup = new QActionGroup(DropSprachen);
    for (const LanguageItem& item : LanguageItems) {
        QAction* a = DropSprachen->addAction(Icons::get(item.flag), QString::fromUtf8(item.name));
        a->setObjectName(QString::fromLatin1(item.objectName));
        a->setToolTip(QString::fromLatin1(item.code));
        a->setData(QString::fromLatin1(item.code));
        a->setCheckable(true);
        a->setEnabled(item.enabled);
        a->setActionGroup(langGroup);
        const QString code = QString::fromLatin1(item.code);
        // Each action holds its own copy of the code, so a click switches to that language without
        // looking the action up again.
        connect(a, &QAction::triggered, this, [this, code] { switchLanguage(code); });
    }
    Menu_Stilauswahl = new QMenu(menuParent);
    Menu_Stilauswahl->setObjectName(QStringLiteral("Menu_Stilauswahl"));
    for (const StyleItem& item : StyleItems) {
        QAction* a = Menu_Stilauswahl->addAction(QString::fromUtf8(item.caption));
        a->setObjectName(QString::fromLatin1(item.objectName));
        const int number = item.style;
        // A menu choice both applies the style and stores it for the next start.
        connect(a, &QAction::triggered, this, [this, number] { setRibbonStyleFromMenu(number); });
    }
}

// Must run before applyStoredOptions or SetStyle, which use ribbon_, Sounds and JuraBib; the boxes
// are found by object name, so the ribbon must hold QCheckBoxes named Sounds and JuraBib.
void LanguageRoom::attachRibbon(Ribbon& ribbon) {
    ribbon_ = &ribbon;
    Sounds = ribbon.findChild<QCheckBox*>(QStringLiteral("Sounds"));
    JuraBib = ribbon.findChild<QCheckBox*>(QStringLiteral("JuraBib"));
    connect(Sounds, &QCheckBox::clicked, this, &LanguageRoom::SoundsClick);
    connect(JuraBib, &QCheckBox::clicked, this, &LanguageRoom::JuraBibClick);
}

// No action is checked if LanguageCode matches none of the codes. The fallback caption passed to
// formText is the object name, except for Siber_Tuerkis, which keeps its dash and umlaut.
void LanguageRoom::applyTexts() {
    for (QAction* a : DropSprachen->actions())
        a->setChecked(a->data().toString() == state_.LanguageCode);
    for (QAction* a : Menu_Stilauswahl->actions())
        a->setText(Language::formText(a->objectName(), a->objectName() == QLatin1String("Siber_Tuerkis")
                                                           ? QStringLiteral("Siber-Türkis")
                                                           : a->objectName()));
}

void LanguageRoom::applyStoredOptions() {
    // The settings default to sounds on, JuraBib on and style 0 when nothing has been stored.
    state_.SoundsOn = state_.Settings->readBool(QStringLiteral("Default"), QStringLiteral("Klang"), true);
    Sounds->setChecked(state_.SoundsOn);
    JuraBib->setChecked(state_.Settings->readBool(QStringLiteral("Default"), QStringLiteral("JuraBib"), true));
    SetStyle(state_.Settings->readInteger(QStringLiteral("Default"), QStringLiteral("RibbonStyle"), 0));
}

// The state is set first so applyLanguage loads this code, and the signal follows so that
// listeners read texts already in the new language.
void LanguageRoom::switchLanguage(const QString& code) {
    state_.LanguageCode = code;
    applyLanguage();
    emit languageSwitched();
}

void LanguageRoom::applyLanguage() {
    Language::apply(state_.LanguageCode, Language::defaultFolders());
    QtTranslations::apply(state_.LanguageCode);
}

void LanguageRoom::SetStyle(int style) {
    if (style < 0 || style > 4) style = 0; // a stored value outside the five styles is never applied as a style
    // A stored 7, for example, becomes 0, so both the look and the background are those of Blau.
    ribbon_->setRibbonStyle(RibbonStyle(style));
    ribbon_->setBackgroundColor(styleBackground(style));
}

void LanguageRoom::setRibbonStyleFromMenu(int style) {
    SetStyle(style);
    // The stored number is read back by applyStoredOptions on the next start.
    state_.Settings->writeInteger(QStringLiteral("Default"), QStringLiteral("RibbonStyle"), style);
}

void LanguageRoom::SoundsClick() {
    // Only the Klang setting is written here; applyStoredOptions reads it into state_.SoundsOn.
    state_.Settings->writeBool(QStringLiteral("Default"), QStringLiteral("Klang"), Sounds->isChecked());
}

void LanguageRoom::JuraBibClick() {
    // Listeners get the new state at once; the stored value becomes the box's state at the next
    // applyStoredOptions.
    emit juraBibSwitched(JuraBib->isChecked());
    state_.Settings->writeBool(QStringLiteral("Default"), QStringLiteral("JuraBib"), JuraBib->isChecked());
}
