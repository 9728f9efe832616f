/*
 * Builds the colour set of each ribbon style. forStyle picks one of five builder functions. The
 * two Office looks start from a default RibbonLook and share officeHighlights, and the turquoise
 * look copies the silver one and overrides part of it. The Metro looks leave gradients off and
 * several colours default-constructed. Painting code tells those unset colours apart by
 * QColor::isValid, so an invalid colour means "draw nothing" rather than black.
 */
#include "ribbonlook.h"

namespace {

// The warm hover and press colours shared by the Office looks.
void officeHighlights(RibbonLook& l) {
    // Only the Blue and Silver builders call this. The turquoise look inherits these six colours
    // through office2007Silver and then replaces each of them.
    l.hoverTop = QColor(0xFF, 0xF6, 0xD0);
    l.hoverBottom = QColor(0xFF, 0xDC, 0x7A);
    l.hoverBorder = QColor(0xDB, 0xC2, 0x7A);
    l.pressedTop = QColor(0xFB, 0xC0, 0x7E);
    l.pressedBottom = QColor(0xFF, 0xD9, 0x93);
    l.pressedBorder = QColor(0xC2, 0x8A, 0x45);
}

RibbonLook office2007Blue() {
    RibbonLook l;
    l.gradients = true;
    l.bodyTop = QColor(0xE4, 0xEE, 0xFA);
    l.bodyBottom = QColor(0xC9, 0xDC, 0xF3);
    l.bodyBorder = QColor(0x8D, 0xB2, 0xE3);
    l.tabTop = QColor(0xF3, 0xF8, 0xFE);
    l.tabText = QColor(0x15, 0x42, 0x8B);
    // The fourth argument is alpha, so the hover over inactive tab headers is a translucent tint
    // over whatever lies beneath.
    l.tabHover = QColor(255, 255, 255, 110);
    l.tabTextInactive = QColor(0x15, 0x42, 0x8B);
    l.separatorDark = QColor(0xA3, 0xC0, 0xE4);
    l.separatorLight = QColor(0xF4, 0xF8, 0xFD);
    l.captionBandTop = QColor(0xC8, 0xDA, 0xF1);
    l.captionBandBottom = QColor(0xB9, 0xD0, 0xEE);
    l.captionText = QColor(0x3E, 0x6A, 0xAA);
    l.itemText = QColor(0x15, 0x42, 0x8B);
    l.itemTextDisabled = QColor(0x8D, 0xA4, 0xC4);
    l.checkBase = Qt::white;
    l.checkBorder = QColor(0x6A, 0x8E, 0xC4);
    l.accent = QColor(0x2A, 0x5C, 0xAA);
    officeHighlights(l);
    return l;
}

RibbonLook office2007Silver() {
    RibbonLook l;
    l.gradients = true;
    l.bodyTop = QColor(0xF8, 0xF9, 0xFA);
    l.bodyBottom = QColor(0xE1, 0xE4, 0xE9);
    l.bodyBorder = QColor(0xA6, 0xAC, 0xB4);
    l.tabTop = QColor(0xFF, 0xFF, 0xFF);
    l.tabText = QColor(0x3B, 0x41, 0x49);
    l.tabHover = QColor(0xE8, 0xEB, 0xEF);
    l.tabTextInactive = QColor(0x3B, 0x41, 0x49);
    l.separatorDark = QColor(0xBF, 0xC4, 0xCB);
    l.separatorLight = QColor(0xFF, 0xFF, 0xFF);
    l.captionBandTop = QColor(0xDE, 0xE2, 0xE7);
    l.captionBandBottom = QColor(0xCF, 0xD4, 0xDB);
    l.captionText = QColor(0x4C, 0x53, 0x5C);
    l.itemText = QColor(0x25, 0x29, 0x2E);
    l.itemTextDisabled = QColor(0xA0, 0xA5, 0xAC);
    l.checkBase = Qt::white;
    l.checkBorder = QColor(0x8A, 0x90, 0x99);
    l.accent = QColor(0x3C, 0x43, 0x4C);
    officeHighlights(l);
    return l;
}

RibbonLook office2007SilverTurquoise() {
    // Starting from the silver look keeps its gradients flag, body, tab top, separators, item text
    // and check base; only the fields assigned below differ.
    RibbonLook l = office2007Silver();
    l.bodyBorder = QColor(0x7C, 0xB8, 0xBE);
    l.tabText = QColor(0x1B, 0x66, 0x6D);
    l.tabTextInactive = QColor(0x1B, 0x66, 0x6D);
    l.tabHover = QColor(0xE2, 0xF3, 0xF4);
    l.captionBandTop = QColor(0xD6, 0xEC, 0xEE);
    l.captionBandBottom = QColor(0xBF, 0xE0, 0xE3);
    l.captionText = QColor(0x1B, 0x66, 0x6D);
    l.hoverTop = QColor(0xE3, 0xF6, 0xF7);
    l.hoverBottom = QColor(0xA8, 0xE0, 0xE5);
    l.hoverBorder = QColor(0x5B, 0xB5, 0xBD);
    l.pressedTop = QColor(0x8C, 0xD3, 0xD9);
    l.pressedBottom = QColor(0xB8, 0xE6, 0xEA);
    l.pressedBorder = QColor(0x2F, 0x8E, 0x96);
    l.checkBorder = QColor(0x5B, 0xA7, 0xAE);
    l.accent = QColor(0x1F, 0x8A, 0x93);
    return l;
}

RibbonLook metroLight() {
    RibbonLook l;
    // Equal top and bottom colours give a flat fill even where a gradient is drawn.
    // captionBandTop, captionBandBottom and separatorLight stay invalid here, so panes draw no
    // caption band and only the dark separator line.
    l.bodyTop = l.bodyBottom = QColor(0xF5, 0xF5, 0xF5);
    l.bodyBorder = QColor(0xC6, 0xC6, 0xC6);
    l.tabTop = QColor(0xF5, 0xF5, 0xF5);
    l.tabText = QColor(0x1E, 0x6F, 0xC8);
    l.tabHover = QColor(255, 255, 255, 90);
    l.tabTextInactive = QColor(0x26, 0x26, 0x26);
    l.separatorDark = QColor(0xD4, 0xD4, 0xD4);
    l.captionText = QColor(0x5E, 0x5E, 0x5E);
    l.itemText = QColor(0x26, 0x26, 0x26);
    l.itemTextDisabled = QColor(0xA6, 0xA6, 0xA6);
    l.hoverTop = l.hoverBottom = QColor(0xDC, 0xEC, 0xFC);
    l.hoverBorder = QColor(0x7E, 0xB4, 0xEA);
    l.pressedTop = l.pressedBottom = QColor(0xC2, 0xDC, 0xF6);
    l.pressedBorder = QColor(0x56, 0x9D, 0xE5);
    l.checkBase = Qt::white;
    l.checkBorder = QColor(0x8A, 0x8A, 0x8A);
    l.accent = QColor(0x1E, 0x6F, 0xC8);
    return l;
}

RibbonLook metroDark() {
    RibbonLook l;
    l.bodyTop = l.bodyBottom = QColor(0x3A, 0x3A, 0x3C);
    l.bodyBorder = QColor(0x24, 0x24, 0x26);
    l.tabTop = QColor(0x3A, 0x3A, 0x3C);
    l.tabText = QColor(0xF2, 0xF2, 0xF2);
    l.tabHover = QColor(128, 128, 128, 70);
    l.tabTextInactive = QColor(0xF2, 0xF2, 0xF2);
    l.separatorDark = QColor(0x5A, 0x5A, 0x5E);
    l.captionText = QColor(0xC4, 0xC4, 0xC8);
    l.itemText = QColor(0xF2, 0xF2, 0xF2);
    l.itemTextDisabled = QColor(0x84, 0x84, 0x88);
    l.hoverTop = l.hoverBottom = QColor(0x52, 0x52, 0x56);
    l.hoverBorder = QColor(0x6E, 0x6E, 0x74);
    l.pressedTop = l.pressedBottom = QColor(0x2A, 0x2A, 0x2C);
    l.pressedBorder = QColor(0x7A, 0x7A, 0x80);
    // Unlike the other four looks, the indicator base here is not Qt::white.
    l.checkBase = QColor(0x2A, 0x2A, 0x2C);
    l.checkBorder = QColor(0xA8, 0xA8, 0xAE);
    l.accent = QColor(0x5A, 0xA9, 0xF0);
    return l;
}

} // namespace

RibbonLook RibbonLook::forStyle(RibbonStyle style) {
    // A style value that matches no case leaves l default-constructed, with every colour invalid
    // and gradients false.
    RibbonLook l;
    switch (style) {
    case RibbonStyle::Office2007Blue:
        l = office2007Blue();
        break;
    case RibbonStyle::Office2007Silver:
        l = office2007Silver();
        break;
    case RibbonStyle::Office2007SilverTurquoise:
        l = office2007SilverTurquoise();
        break;
    case RibbonStyle::MetroLight:
        l = metroLight();
        break;
    case RibbonStyle::MetroDark:
        l = metroDark();
        break;
    }
    // The builders never set style, so without this line every look would report the member's
    // default, MetroDark.
    l.style = style;
    return l;
}
