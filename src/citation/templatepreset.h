#pragma once

#include <QStringList>

// The built-in author-year style that the button "Preset" loads.
class TemplatePreset {
public:
    // The four lines of the citation preset: «Müller (2001)».
    static QStringList citation();
    // The nineteen lines of the bibliography preset: «Müller (2001), Buch, Zeitschrift 3, ...».
    static QStringList bibliography();
};
