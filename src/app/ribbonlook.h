#pragma once

#include <QColor>

// The five looks the ribbon can take; the numbers are the ones stored in the settings.
enum class RibbonStyle {
    Office2007Blue = 0,
    Office2007Silver = 1,
    Office2007SilverTurquoise = 2,
    MetroLight = 3,
    MetroDark = 4
};

// Pixel measures of the ribbon; its height is fixed, so captions use a fixed pixel font size.
namespace RibbonMetrics {
constexpr int height = 112;      // whole ribbon
constexpr int headerHeight = 24; // row of tab headers
constexpr int paneTopMargin = 3;
constexpr int itemsHeight = 64;   // area of a pane that holds its items
constexpr int captionHeight = 17; // pane caption below the items
constexpr int rowHeight = 21;     // one row of small items; three fit into itemsHeight
constexpr int largeIcon = 32;
constexpr int smallIcon = 16;
constexpr int fontPixels = 11;
constexpr int tabFontPixels = 12;
} // namespace RibbonMetrics

// Colours of one ribbon style, shared by the ribbon, its panes and its buttons.
struct RibbonLook {
    // Returns the colours of the given style.
    static RibbonLook forStyle(RibbonStyle style);

    RibbonStyle style = RibbonStyle::MetroDark;
    bool gradients = false; // Office looks shade their surfaces, Metro looks are flat

    QColor bodyTop, bodyBottom, bodyBorder; // the area holding the panes
    QColor tabTop, tabText;                 // the current tab's header
    QColor tabHover, tabTextInactive;       // the other tab headers
    QColor separatorDark, separatorLight;   // lines between panes (light is unused when invalid)
    QColor captionBandTop, captionBandBottom, captionText;
    QColor itemText, itemTextDisabled;
    QColor hoverTop, hoverBottom, hoverBorder;
    QColor pressedTop, pressedBottom, pressedBorder;
    QColor checkBase, checkBorder; // indicator of check boxes and radio buttons
    QColor accent;                 // check marks and focus
};
