#pragma once

class QMenu;
class Ribbon;

// The menus that the ribbon's menu buttons open; their owner fills them.
struct RibbonMenus {
    QMenu* filter;
    QMenu* languages;
    QMenu* styles;
};

// Fills the ribbon with the program's tabs, panes, buttons, check boxes and radio buttons, each with the object name
// the window finds it by, and checks the first template save slot.
void BuildRibbonContent(Ribbon& ribbon, const RibbonMenus& menus);

// Puts the current language's captions on the ribbon's tabs, panes and items.
void ApplyRibbonCaptions(Ribbon& ribbon);
