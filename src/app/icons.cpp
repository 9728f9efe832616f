/*
 * Draws the application's pictures in code. get returns a QIcon for an id, built once from 16, 32
 * and 64 pixel pixmaps and kept in a cache. pixmap paints one size into a transparent image,
 * scaled so the 32-unit grid fills it. draw picks the shapes for the id from shared helpers such
 * as pages, badges, arrows, labels, stars and flags. Each helper sets the pen and brush it needs
 * and leaves them set, so each step in draw sets its own before painting. Canvas carries the
 * painter and its scale, which lets every pen stay at least one device pixel wide.
 */
#include "icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

// Every picture is drawn on a 32 x 32 grid and scaled to the size asked for. Lines never get thinner than
// one device pixel, so the 16 pixel versions keep their outlines.

namespace {

using Id = Icons::Id;

struct Canvas {
    QPainter& p;
    qreal scale; // device pixels per grid unit

    // A pen of width grid units, at least one device pixel wide.
    QPen pen(const QColor& colour, qreal width = 1.0) const {
        // Example: at 16 pixels the scale is 0.5, so 1/scale is 2 grid units, and a pen asked for
        // at 1 unit becomes 2 units, which is one device pixel. At 64 pixels the scale is 2, so
        // the 1-unit pen stays 1 unit, which is 2 pixels.
        QPen pen(colour, qMax(width, 1.0 / scale));
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        return pen;
    }
};

// The shared palette. Shapes filled with a colour are mostly outlined with its dark partner, for
// example green with greenDark and gold with goldDark.
const QColor outline(0x4A, 0x55, 0x63);
const QColor paper(0xFF, 0xFF, 0xFF);
const QColor paperShade(0xE6, 0xEC, 0xF2);
const QColor textLine(0x9A, 0xA8, 0xB8);
const QColor green(0x3C, 0xA5, 0x3C);
const QColor greenDark(0x23, 0x73, 0x23);
const QColor red(0xD8, 0x3B, 0x32);
const QColor redDark(0x99, 0x22, 0x1C);
const QColor blue(0x3C, 0x7F, 0xD0);
const QColor blueDark(0x1F, 0x4E, 0x8C);
const QColor gold(0xF5, 0xC5, 0x3A);
const QColor goldDark(0xA6, 0x7C, 0x12);

QLinearGradient vertical(const QRectF& r, const QColor& top, const QColor& bottom) {
    // The gradient runs from the top edge of r to its bottom edge, so top is the colour at the top
    // of the shape whatever its height.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// A sheet of paper with its top right corner folded.
void drawPage(Canvas& c, const QRectF& r, const QColor& fill = paper, const QColor& edge = outline) {
    // The fold is 30% of the page width. For the 19-wide page of NewRecord that is 5.7 units, so
    // the outline cuts the corner from 5.7 units left of the right edge to 5.7 units below the
    // top.
    const qreal fold = r.width() * 0.3;
    QPainterPath page;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    c.p.setPen(c.pen(edge));
    // Plain paper shades down to paperShade; any other fill shades to itself darkened by a factor
    // of 1.12.
    c.p.setBrush(vertical(r, fill, fill == paper ? paperShade : fill.darker(112)));
    c.p.drawPath(page);
    // The ear is an open path with three points. It is filled as if closed, and its missing
    // diagonal side is the page outline already drawn, so the pen only adds the two inner edges.
    QPainterPath ear;
    ear.moveTo(r.right() - fold, r.top());
    ear.lineTo(r.right() - fold, r.top() + fold);
    ear.lineTo(r.right(), r.top() + fold);
    c.p.setBrush(fill.darker(118));
    c.p.drawPath(ear);
}

// Lines of text on a page, count lines from top spaced by gap.
void drawTextLines(Canvas& c, qreal left, qreal right, qreal top, int count, qreal gap = 3.5,
                   const QColor& colour = textLine) {
    c.p.setPen(c.pen(colour, 1.4));
    for (int i = 0; i < count; ++i) {
        // Every third line (i = 2, 5, ...) is 35% shorter. With left 8.5 and right 20.5 the span
        // is 12, so those lines end at 16.3 instead of 20.5.
        const qreal shorten = (i % 3 == 2) ? (right - left) * 0.35 : 0;
        c.p.drawLine(QPointF(left, top + i * gap), QPointF(right - shorten, top + i * gap));
    }
}

// A round badge with a white rim, as used for plus, cross and minus marks.
void drawBadge(Canvas& c, QPointF centre, qreal radius, const QColor& fill, const QColor& edge) {
    c.p.setPen(c.pen(Qt::white, 1.6));
    c.p.setBrush(Qt::white);
    // A white disc 0.8 units larger is drawn first, with a thick white pen. It stays visible
    // around the coloured disc as a rim over whatever lies beneath.
    c.p.drawEllipse(centre, radius + 0.8, radius + 0.8);
    c.p.setPen(c.pen(edge));
    c.p.setBrush(
        vertical(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), fill.lighter(125), fill));
    c.p.drawEllipse(centre, radius, radius);
}

void drawPlus(Canvas& c, QPointF centre, qreal arm) {
    c.p.setPen(c.pen(Qt::white, 2.4));
    c.p.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
    c.p.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
}

void drawCross(Canvas& c, QPointF centre, qreal arm, const QColor& colour = Qt::white, qreal width = 2.4) {
    c.p.setPen(c.pen(colour, width));
    // Two diagonals through the centre, each reaching arm units out along both axes, form an X of
    // side 2 * arm.
    c.p.drawLine(centre - QPointF(arm, arm), centre + QPointF(arm, arm));
    c.p.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
}

// A thick arrow from from to to, with a white rim so it stands out on what lies beneath.
void drawArrow(Canvas& c, QPointF from, QPointF to, qreal width, const QColor& fill, const QColor& edge) {
    // The arrow is built lying along the x axis, from 0 to its length, then moved to from and
    // turned. QLineF::angle counts anticlockwise with y up, so it is negated for Qt's y-down
    // rotate.
    const QLineF line(from, to);
    const qreal length = line.length();
    // The head is 1.9 shaft widths long and reaches head / 1.6 to each side. For width 4.5 that is
    // 8.55 long and about ±5.34 wide, against the shaft's ±2.25.
    const qreal head = width * 1.9;
    QPainterPath arrow;
    arrow.moveTo(0, -width / 2);
    arrow.lineTo(length - head, -width / 2);
    arrow.lineTo(length - head, -head / 1.6);
    arrow.lineTo(length, 0);
    arrow.lineTo(length - head, head / 1.6);
    arrow.lineTo(length - head, width / 2);
    arrow.lineTo(0, width / 2);
    arrow.closeSubpath();
    QTransform t;
    t.translate(from.x(), from.y());
    t.rotate(-line.angle());
    const QPainterPath shape = t.map(arrow);
    // The white outline is drawn first without a fill. The filled shape drawn over it covers the
    // inner half, leaving a white rim outside the edge.
    c.p.setPen(c.pen(Qt::white, 2.2));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawPath(shape);
    c.p.setPen(c.pen(edge));
    c.p.setBrush(vertical(shape.boundingRect(), fill.lighter(130), fill));
    c.p.drawPath(shape);
}

// Text centred in r, in a bold face of pixelSize grid units.
void drawLabel(Canvas& c, const QRectF& r, const QString& text, const QColor& colour, qreal pixelSize, bool bold = true,
               bool serif = false) {
    // The named fonts are requested, and the style hint picks a sans or serif face when they are
    // absent. The size is in grid units because the painter is scaled; it is rounded and kept at
    // least 1. Hinting is turned off so glyphs follow the scaled grid.
    QFont f(serif ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
    f.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    c.p.setFont(f);
    c.p.setPen(colour);
    c.p.drawText(r, Qt::AlignCenter, text);
}

// The arrows that tell import (into the picture from the left) from export (out of it to the right).
void drawImportArrow(Canvas& c) {
    // Both arrows run along y = 21. The import arrow ends mid-picture from the left edge, and the
    // export arrow starts mid-picture and reaches the right edge; the pictures put their page on
    // the side the arrow does not cover.
    drawArrow(c, QPointF(1, 21), QPointF(17, 21), 4.5, green, greenDark);
}
void drawExportArrow(Canvas& c) {
    drawArrow(c, QPointF(14, 21), QPointF(31, 21), 4.5, blue, blueDark);
}

// The blue "W" tile that marks the pictures made for Word, over a page whose top shows mark.
void drawWordPage(Canvas& c, const QString& mark, const QColor& colour, bool serif) {
    // The page sits at the right and the W tile, drawn last, overlaps its lower left. Serif marks
    // are drawn larger (10 against 8.5 units).
    drawPage(c, QRectF(9, 2, 20, 26));
    drawLabel(c, QRectF(11, 6, 17, 10.5), mark, colour, serif ? 10 : 8.5, true, serif);
    drawTextLines(c, 18, 26, 20, 2, 3.5);
    const QRectF tile(2, 13, 15, 15);
    c.p.setPen(c.pen(blueDark));
    c.p.setBrush(vertical(tile, QColor(0x4E, 0x8C, 0xE0), QColor(0x1F, 0x5A, 0xB0)));
    c.p.drawRoundedRect(tile, 2, 2);
    drawLabel(c, tile, QStringLiteral("W"), Qt::white, 11);
}

// A spreadsheet: a sheet with a green header row and a grid of cells.
void drawSheet(Canvas& c, const QRectF& r, const QColor& head = QColor(0x2E, 0x9A, 0x4E)) {
    c.p.setPen(c.pen(outline));
    c.p.setBrush(paper);
    c.p.drawRect(r);
    // The header is a fifth of the height. Column lines fall at each quarter of the width below
    // the header, and row lines at two, three and four fifths. For a sheet 22 high, the header is
    // 4.4 and the rows sit 8.8, 13.2 and 17.6 below the top.
    const qreal headHeight = r.height() / 5;
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(head);
    c.p.drawRect(QRectF(r.left(), r.top(), r.width(), headHeight));
    c.p.setPen(c.pen(QColor(0x9C, 0xB8, 0xA4), 1.0));
    for (int i = 1; i < 4; ++i) {
        const qreal x = r.left() + r.width() * i / 4;
        c.p.drawLine(QPointF(x, r.top() + headHeight), QPointF(x, r.bottom()));
    }
    for (int i = 2; i < 5; ++i) {
        const qreal y = r.top() + headHeight * i;
        c.p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
    // The border is drawn again last, so the header fill and the grid lines do not cover it.
    c.p.setPen(c.pen(outline));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawRect(r);
}

// The BibTeX page: an "@" on paper, the mark that opens every BibTeX entry.
void drawBibPage(Canvas& c, const QRectF& r) {
    drawPage(c, r, QColor(0xFF, 0xF8, 0xE8), QColor(0x8A, 0x5A, 0x2B));
    // The label box starts 3 units lower than the page, which moves the centred "@" down from the
    // folded corner.
    drawLabel(c, QRectF(r.left(), r.top() + 3, r.width(), r.height() - 3), QStringLiteral("@"),
              QColor(0xA0, 0x3A, 0x1A), 17);
}

// A five-pointed star around centre.
void drawStar(Canvas& c, QPointF centre, qreal radius, const QColor& fill, const QColor& edge) {
    QPolygonF star;
    // Ten points alternate between the full radius and 0.42 of it, 36° apart. The first point is
    // at -90°, which in y-down coordinates is straight up, so the star stands on two points.
    for (int i = 0; i < 10; ++i) {
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        const qreal r = (i % 2 == 0) ? radius : radius * 0.42;
        star << QPointF(centre.x() + r * qCos(angle), centre.y() + r * qSin(angle));
    }
    c.p.setPen(c.pen(edge));
    c.p.setBrush(vertical(star.boundingRect(), fill.lighter(120), fill));
    c.p.drawPolygon(star);
}

// A circular arrow turning anticlockwise, the sign for going back to a former state.
void drawTurnBack(Canvas& c, QPointF centre, qreal radius, qreal width, const QColor& fill, const QColor& edge) {
    const QRectF outer(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const QRectF inner = outer.adjusted(width, width, -width, -width);
    const qreal start = 120, span = -290; // degrees, anticlockwise in Qt terms is positive
    QPainterPath ring;
    ring.arcMoveTo(outer, start);
    // The band runs along the outer circle from 120° with a negative span, which sweeps clockwise
    // on screen to -170°. It comes back along the inner circle and is closed into a ring width
    // wide, leaving a 70° gap.
    ring.arcTo(outer, start, span);
    ring.arcTo(inner, start + span, -span);
    ring.closeSubpath();
    // Arrow head at the start of the ring, pointing along the turn.
    const qreal mid = radius - width / 2;
    const qreal a = qDegreesToRadians(start);
    // y is subtracted because screen y grows downward, while the angle is measured the
    // mathematical way.
    const QPointF tip(centre.x() + mid * qCos(a), centre.y() - mid * qSin(a));
    const QPointF radial(qCos(a), -qSin(a));
    // along is the derivative of the screen position with respect to the angle, so the head points
    // the way the angle grows. That is away from the band, which ran the other way from start, and
    // gives the anticlockwise turn.
    const QPointF along(-qSin(a), -qCos(a)); // tangent, direction of the turn's end
    QPolygonF head;
    // The head's base reaches 1.25 widths to each side of the band's middle, and the tip lies 1.5
    // widths ahead. For width 5 the base is 12.5 across a band 5 wide, and the tip is 7.5 ahead.
    head << tip + radial * (width * 1.25) << tip - radial * (width * 1.25) << tip + along * (width * 1.5);
    // United, the ring and the head become one outline, so the edge pen draws no line where they
    // meet.
    QPainterPath shape = ring.united([&] {
        QPainterPath h;
        h.addPolygon(head);
        h.closeSubpath();
        return h;
    }());
    c.p.setPen(c.pen(edge));
    c.p.setBrush(vertical(outer, fill.lighter(135), fill));
    c.p.drawPath(shape);
}

// A funnel; hollow draws only its outline.
void drawFunnel(Canvas& c, const QRectF& r, const QColor& fill, const QColor& edge, bool hollow = false) {
    // The neck is the middle 20% of the width and starts at 48% of the height. The left side of
    // the spout ends 14% of the height above the right side, which slants the tip.
    const qreal neckLeft = r.left() + r.width() * 0.40, neckRight = r.left() + r.width() * 0.60;
    const qreal neckTop = r.top() + r.height() * 0.48;
    QPainterPath funnel;
    funnel.moveTo(r.topLeft());
    funnel.lineTo(r.topRight());
    funnel.lineTo(neckRight, neckTop);
    funnel.lineTo(neckRight, r.bottom());
    funnel.lineTo(neckLeft, r.bottom() - r.height() * 0.14);
    funnel.lineTo(neckLeft, neckTop);
    funnel.closeSubpath();
    c.p.setPen(c.pen(edge, hollow ? 1.8 : 1.0));
    if (hollow)
        c.p.setBrush(Qt::NoBrush);
    else {
        // A left-to-right gradient, light, then the fill, then dark, gives the funnel a rounded
        // look. The hollow form has no brush and a heavier 1.8-unit pen instead.
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, fill.lighter(140));
        g.setColorAt(0.5, fill);
        g.setColorAt(1, fill.darker(125));
        c.p.setBrush(g);
    }
    c.p.drawPath(funnel);
}

// An archive box, open at the top, for the backup pictures.
void drawBox(Canvas& c) {
    const QRectF body(4, 14, 24, 15);
    c.p.setPen(c.pen(QColor(0x7A, 0x55, 0x25)));
    c.p.setBrush(vertical(body, QColor(0xE3, 0xB5, 0x6E), QColor(0xC4, 0x8E, 0x45)));
    c.p.drawRect(body);
    c.p.setBrush(QColor(0xB0, 0x7C, 0x3A));
    // Two flaps splay outward from the top corners of the box body, and the pale rectangle drawn
    // after them is a label on the front.
    c.p.drawPolygon(QPolygonF() << QPointF(4, 14) << QPointF(1, 10) << QPointF(9, 10) << QPointF(11, 14));
    c.p.drawPolygon(QPolygonF() << QPointF(28, 14) << QPointF(31, 10) << QPointF(23, 10) << QPointF(21, 14));
    c.p.setBrush(QColor(0xF6, 0xE7, 0xC8));
    c.p.drawRect(QRectF(11, 19, 10, 5));
}

// A program window with a title bar.
void drawWindow(Canvas& c, const QRectF& r, const QColor& bar) {
    c.p.setPen(c.pen(outline));
    c.p.setBrush(paper);
    c.p.drawRect(r);
    c.p.setBrush(vertical(r, bar.lighter(120), bar));
    // A 5-unit title bar is drawn over the top of the frame already painted, with its own gradient
    // brush and the same pen.
    c.p.drawRect(QRectF(r.left(), r.top(), r.width(), 5));
}

// A tag with a punched hole, as hung on goods, rotated by angle around its hole.
void drawTag(Canvas& c, QPointF hole, qreal angle, const QColor& fill) {
    QPainterPath tag;
    // The tag is built in its own coordinates with its narrow end near the origin. The transform
    // places and turns it about that origin. The hole is centred 1.5 units from the origin with
    // radius 2.
    tag.moveTo(-4, 0);
    tag.lineTo(3, -7);
    tag.lineTo(20, -7);
    tag.lineTo(20, 7);
    tag.lineTo(3, 7);
    tag.closeSubpath();
    tag.addEllipse(QPointF(1.5, 0), 2, 2);
    // With odd-even filling, the ellipse inside the outline becomes a real hole, so whatever lies
    // beneath shows through it.
    tag.setFillRule(Qt::OddEvenFill);
    QTransform t;
    t.translate(hole.x(), hole.y());
    t.rotate(angle);
    const QPainterPath shape = t.map(tag);
    c.p.setPen(c.pen(fill.darker(170)));
    c.p.setBrush(vertical(shape.boundingRect(), fill.lighter(125), fill));
    c.p.drawPath(shape);
}

// A flag drawn into r on a grid of width x height units.
void flagFrame(Canvas& c, const QRectF& r) {
    // A translucent black pen of 0.8 units is widened to one device pixel at small sizes, like
    // every pen from Canvas.
    c.p.setPen(c.pen(QColor(0, 0, 0, 110), 0.8));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawRect(r);
}

// Every flag shares this 31 × 21 box. It runs from 5.5 to 26.5 vertically on the 32 grid and is
// about 3:2 wide.
const QRectF flagRect(0.5, 5.5, 31, 21);

void drawStripes(Canvas& c, const QList<QColor>& colours, const QList<qreal>& shares, bool verticalStripes) {
    // Shares are weights, not fractions. {1, 2, 1} sums to 4, so the stripes take 25%, 50% and
    // 25%, which on a height of 21 is 5.25, 10.5 and 5.25; pos is the fraction already covered.
    qreal total = 0;
    for (qreal s : shares)
        total += s;
    qreal pos = 0;
    c.p.setPen(Qt::NoPen);
    for (int i = 0; i < colours.size(); ++i) {
        const qreal part = shares[i] / total;
        const QRectF stripe = verticalStripes ? QRectF(flagRect.left() + pos * flagRect.width(), flagRect.top(),
                                                       part * flagRect.width(), flagRect.height())
                                              : QRectF(flagRect.left(), flagRect.top() + pos * flagRect.height(),
                                                       flagRect.width(), part * flagRect.height());
        c.p.setBrush(colours[i]);
        c.p.drawRect(stripe);
        pos += part;
    }
    // The frame is drawn after the stripes, so it lies on top of them.
    flagFrame(c, flagRect);
}

void drawUnionFlag(Canvas& c) {
    const QColor flagBlue(0x01, 0x21, 0x69), flagRed(0xC8, 0x10, 0x2E);
    // save and restore bracket the clip and the flag's own transform, so flagFrame and the later
    // drawing use the plain grid again.
    c.p.save();
    c.p.setClipRect(flagRect);
    // Drawn on the flag's own 60 x 30 grid, stretched to the common flag shape.
    c.p.translate(flagRect.topLeft());
    // The 60 × 30 grid is stretched by about 0.517 across (31/60) and 0.7 down (21/30), so
    // distances along the diagonals differ from those along the axes.
    c.p.scale(flagRect.width() / 60.0, flagRect.height() / 30.0);
    c.p.fillRect(QRectF(0, 0, 60, 30), flagBlue);
    // This pen is built directly, not through Canvas. It is 6 flag-grid units wide with flat caps,
    // and its lines reach past the corners, where the clip cuts them off.
    QPen white(Qt::white, 6);
    white.setCapStyle(Qt::FlatCap);
    c.p.setPen(white);
    c.p.drawLine(QPointF(-2, -1), QPointF(62, 31));
    c.p.drawLine(QPointF(-2, 31), QPointF(62, -1));
    // The red diagonals lie off the white ones' centre lines, each arm turned the same way round.
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(flagRed);
    const QPointF centre(30, 15);
    const QPointF corners[4] = {{0, 0}, {60, 0}, {60, 30}, {0, 30}};
    // Each red band is a strip 2 units wide. It runs from the centre to 4 units past a corner,
    // laid along one side of that diagonal by the normal, the unit vector turned a quarter turn.
    for (const QPointF& corner : corners) {
        const QPointF d = corner - centre;
        const qreal len = std::hypot(d.x(), d.y());
        const QPointF unit = d / len;
        QPointF normal(unit.y(), -unit.x());
        if (d.x() * normal.y() - d.y() * normal.x() > 0) normal = -normal;
        const QPointF far = centre + unit * (len + 4);
        c.p.drawPolygon(QPolygonF() << centre << far << far + normal * 2 << centre + normal * 2);
    }
    // A white cross 10 wide is painted first and a red cross 6 wide over it, leaving 2 units of
    // white on each side of the red.
    c.p.fillRect(QRectF(25, 0, 10, 30), Qt::white);
    c.p.fillRect(QRectF(0, 10, 60, 10), Qt::white);
    c.p.fillRect(QRectF(27, 0, 6, 30), flagRed);
    c.p.fillRect(QRectF(0, 12, 60, 6), flagRed);
    c.p.restore();
    flagFrame(c, flagRect);
}

void draw(Canvas& c, Id id) {
    QPainter& p = c.p;
    // Every case paints on the 32-unit grid. Count draws nothing, so its pixmap stays fully
    // transparent.
    switch (id) {
    case Id::NewRecord:
        drawPage(c, QRectF(5, 2, 19, 25));
        drawTextLines(c, 8.5, 20.5, 9, 4);
        drawBadge(c, QPointF(23, 23), 7, green, greenDark);
        drawPlus(c, QPointF(23, 23), 3.8);
        break;
    case Id::DeleteRecord:
        drawPage(c, QRectF(5, 2, 19, 25));
        drawTextLines(c, 8.5, 20.5, 9, 4);
        drawBadge(c, QPointF(23, 23), 7, red, redDark);
        drawCross(c, QPointF(23, 23), 3);
        break;
    case Id::PreviousRecord:
    case Id::NextRecord: {
        QPolygonF arrow;
        arrow << QPointF(3, 16) << QPointF(15, 4) << QPointF(15, 11) << QPointF(29, 11) << QPointF(29, 21)
              << QPointF(15, 21) << QPointF(15, 28);
        // The matrix maps x to 32 − x, mirroring the left-pointing arrow whose tip is at x = 3
        // into a right-pointing one whose tip is at x = 29.
        if (id == Id::NextRecord) arrow = QTransform(-1, 0, 0, 1, 32, 0).map(arrow);
        p.setPen(c.pen(blueDark));
        p.setBrush(vertical(arrow.boundingRect(), QColor(0x8C, 0xC0, 0xF5), blue));
        p.drawPolygon(arrow);
        break;
    }
    case Id::Search:
        // The handle is drawn twice, a wide dark stroke and then a narrower lighter stroke inside
        // it. The lens drawn next covers the handle's inner end.
        p.setPen(c.pen(QColor(0x4A, 0x38, 0x28), 5.5));
        p.drawLine(QPointF(19.5, 19.5), QPointF(28, 28));
        p.setPen(c.pen(QColor(0x9A, 0x70, 0x48), 3));
        p.drawLine(QPointF(20.5, 20.5), QPointF(27.5, 27.5));
        p.setPen(c.pen(outline, 2.6));
        p.setBrush(vertical(QRectF(4, 4, 18, 18), QColor(0xF2, 0xF8, 0xFF), QColor(0xB8, 0xD8, 0xF5)));
        p.drawEllipse(QPointF(13, 13), 8.5, 8.5);
        p.setPen(c.pen(Qt::white, 1.8));
        // drawArc takes angles in 1/16 degree. This is a 70° arc starting at 100° (just left of
        // straight up) and sweeping anticlockwise, a highlight on the lens's upper left.
        p.drawArc(QRectF(8, 8, 10, 10), 100 * 16, 70 * 16);
        break;
    case Id::RemoveDuplicates:
        drawPage(c, QRectF(3, 2, 16, 21));
        drawTextLines(c, 5.5, 14.5, 8, 3, 3.5);
        // The second page is drawn after the first and covers its lower right. The white bar on
        // the red badge drawn after that is a minus sign.
        drawPage(c, QRectF(11, 8, 16, 21));
        drawTextLines(c, 13.5, 22.5, 14, 3, 3.5);
        drawBadge(c, QPointF(24.5, 25), 6.5, red, redDark);
        p.setPen(c.pen(Qt::white, 2.6));
        p.drawLine(QPointF(21, 25), QPointF(28, 25));
        break;
    case Id::DeleteAll: {
        QPolygonF can;
        // The can tapers from 16 units across at the top to 13 at the bottom. The rounded lid and
        // its handle, drawn after the ribs, lie over the can's top.
        can << QPointF(8, 10) << QPointF(24, 10) << QPointF(22.5, 29) << QPointF(9.5, 29);
        p.setPen(c.pen(outline));
        p.setBrush(vertical(can.boundingRect(), QColor(0xE4, 0xE8, 0xED), QColor(0xA9, 0xB2, 0xBD)));
        p.drawPolygon(can);
        p.setPen(c.pen(QColor(0x6E, 0x7A, 0x88), 1.4));
        for (qreal x : {12.5, 16.0, 19.5})
            p.drawLine(QPointF(x, 13.5), QPointF(x, 26));
        p.setPen(c.pen(outline));
        p.setBrush(vertical(QRectF(5, 6, 22, 4), red.lighter(120), red));
        p.drawRoundedRect(QRectF(5, 6, 22, 4), 1, 1);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(12.5, 3, 7, 3), 1, 1);
        break;
    }
    case Id::Values: {
        auto coin = [&](qreal x, qreal y) {
            // Each coin is an edge band and a lower ellipse, with a gradient face ellipse on top.
            // The stacks are drawn from the bottom coin upward, 3.6 units apart, so each coin
            // covers the one below: five coins on the left from y 22 up to 7.6, three on the
            // right.
            const QRectF face(x, y, 14, 5);
            p.setPen(c.pen(goldDark));
            p.setBrush(QColor(0xD9, 0xA5, 0x1E));
            p.drawRect(QRectF(x, y + 2.5, 14, 2.5));
            p.drawEllipse(face.translated(0, 2.5));
            p.setBrush(vertical(face, QColor(0xFF, 0xE8, 0x8A), gold));
            p.drawEllipse(face);
        };
        for (int i = 0; i < 5; ++i)
            coin(3, 22 - i * 3.6);
        for (int i = 0; i < 3; ++i)
            coin(15, 23 - i * 3.6);
        break;
    }
    case Id::ImportBibTeX:
        // For import the page sits at the right, and for export at the left, so the arrow drawn
        // afterwards lies over the page's empty side.
        drawBibPage(c, QRectF(11, 2, 19, 26));
        drawImportArrow(c);
        break;
    case Id::ExportBibTeX:
        drawBibPage(c, QRectF(2, 2, 19, 26));
        drawExportArrow(c);
        break;
    case Id::ImportSpreadsheet:
        drawSheet(c, QRectF(10, 4, 20, 22));
        drawImportArrow(c);
        break;
    case Id::ExportSpreadsheet:
        drawSheet(c, QRectF(2, 4, 20, 22));
        drawExportArrow(c);
        break;
    case Id::TableSpreadsheet:
        drawSheet(c, QRectF(3, 4, 26, 24), QColor(0x3B, 0x6E, 0xB4));
        p.setPen(Qt::NoPen);
        // Alpha 150 of 255 lets the sheet's grid lines show through the highlighted block, which
        // then gets an opaque outline.
        p.setBrush(QColor(0x2E, 0x9A, 0x4E, 150));
        p.drawRect(QRectF(9.5, 13.6, 13, 4.8));
        p.setPen(c.pen(QColor(0x2E, 0x9A, 0x4E), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(9.5, 13.6, 13, 4.8));
        break;
    case Id::ExportWordXml:
        drawWordPage(c, QStringLiteral("</>"), QColor(0xD0, 0x6A, 0x10), false);
        break;
    case Id::WordStyleSheet:
        drawWordPage(c, QStringLiteral("Aa"), QColor(0x8A, 0x2B, 0x8E), true);
        break;
    case Id::ExportHtml:
        drawWindow(c, QRectF(2, 4, 28, 24), QColor(0xE8, 0x7A, 0x1E));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Three white dots sit on the 5-unit title bar, at x 5, 8 and 11.
        for (qreal x : {5.0, 8.0, 11.0})
            p.drawEllipse(QPointF(x, 6.5), 1, 1);
        drawLabel(c, QRectF(2, 10, 28, 16), QStringLiteral("</>"), QColor(0xD0, 0x5A, 0x00), 11);
        break;
    case Id::ExportLibreOffice: {
        drawPage(c, QRectF(8, 2, 21, 26), paper, QColor(0x1E, 0x7A, 0x3E));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x18, 0xA3, 0x03));
        // The page is 21 wide, so its fold is 6.3 units: the ear spans x 22.7 to 29 and y 2 to
        // 8.3. This triangle fills that ear, set in half a unit from the edge and the top.
        p.drawPolygon(QPolygonF() << QPointF(22.7, 2.5) << QPointF(28.5, 8.3) << QPointF(22.7, 8.3));
        drawTextLines(c, 15, 25, 12, 4, 3.5, QColor(0x7C, 0xB8, 0x8A));
        // A database drum in front: the table is handed over as a database file.
        const QRectF drum(2, 14, 13, 15);
        p.setPen(c.pen(blueDark));
        p.setBrush(vertical(drum, QColor(0x7E, 0xB2, 0xEE), blue));
        QPainterPath body;
        body.moveTo(drum.left(), drum.top() + 2.5);
        body.lineTo(drum.left(), drum.bottom() - 2.5);
        // arcTo starts at 180° (the left side) and sweeps +180°. In Qt's angle convention that
        // passes through the bottom to the right side, giving the drum's rounded base.
        body.arcTo(QRectF(drum.left(), drum.bottom() - 5, drum.width(), 5), 180, 180);
        body.lineTo(drum.right(), drum.top() + 2.5);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(QColor(0xB8, 0xD6, 0xF8));
        p.drawEllipse(QRectF(drum.left(), drum.top(), drum.width(), 5));
        p.setBrush(Qt::NoBrush);
        // The bottom half of an ellipse 4.5 units under the lid draws the rim line just below the
        // top.
        p.drawArc(QRectF(drum.left(), drum.top() + 4.5, drum.width(), 5), 180 * 16, 180 * 16);
        break;
    }
    case Id::ExportLyX:
        drawPage(c, QRectF(4, 2, 23, 27));
        drawLabel(c, QRectF(4, 7, 23, 12), QStringLiteral("LyX"), QColor(0x1F, 0x4E, 0x8C), 10);
        drawTextLines(c, 8, 23, 21, 2, 3.5);
        break;
    case Id::ColumnChooser: {
        // The picture is a table with a header band and one highlighted column, x 16 to 23. The
        // grid lines come next, then an outline around the whole highlighted column including the
        // header, and finally the table border again so it lies on top.
        const QRectF table(2, 5, 28, 23);
        p.setPen(c.pen(outline));
        p.setBrush(paper);
        p.drawRect(table);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3B, 0x6E, 0xB4));
        p.drawRect(QRectF(2, 5, 28, 5));
        p.setBrush(QColor(0xFF, 0xD8, 0x5A));
        p.drawRect(QRectF(16, 10, 7, 18));
        p.setPen(c.pen(QColor(0x9C, 0xAA, 0xBA)));
        for (qreal x : {9.0, 16.0, 23.0})
            p.drawLine(QPointF(x, 5), QPointF(x, 28));
        for (qreal y : {14.5, 19.0, 23.5})
            p.drawLine(QPointF(2, y), QPointF(30, y));
        p.setPen(c.pen(QColor(0xC8, 0x8A, 0x00), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(16, 5, 7, 23));
        p.setPen(c.pen(outline));
        p.drawRect(table);
        break;
    }
    case Id::Pdf:
        drawPage(c, QRectF(5, 2, 22, 27));
        drawTextLines(c, 9, 23, 9, 2, 3.5);
        p.setPen(c.pen(redDark));
        // The band runs from x 2 to 27, so it overhangs the page, which starts at x 5, on the
        // left.
        p.setBrush(vertical(QRectF(2, 16, 25, 10), QColor(0xF0, 0x4A, 0x3A), QColor(0xC0, 0x1E, 0x14)));
        p.drawRoundedRect(QRectF(2, 16, 25, 10), 1.5, 1.5);
        drawLabel(c, QRectF(2, 16, 25, 10), QStringLiteral("PDF"), Qt::white, 8.5);
        break;
    case Id::Filter:
        drawFunnel(c, QRectF(3, 4, 26, 25), blue, blueDark);
        p.setPen(c.pen(QColor(0xC8, 0xE0, 0xFA), 1.2));
        // A light line just under the funnel's top edge.
        p.drawLine(QPointF(6, 5.8), QPointF(26, 5.8));
        break;
    case Id::Ranking:
        // One large star above and two smaller ones below, the small ones drawn last.
        drawStar(c, QPointF(16, 11), 10, gold, goldDark);
        drawStar(c, QPointF(7.5, 23), 6.5, gold, goldDark);
        drawStar(c, QPointF(24.5, 23), 6.5, gold, goldDark);
        break;
    case Id::Reset:
        drawTurnBack(c, QPointF(16, 16.5), 12.5, 5, blue, blueDark);
        break;
    case Id::LoadTemplate: {
        p.setPen(c.pen(goldDark));
        p.setBrush(QColor(0xE0, 0xA8, 0x30));
        // The folder's back with its tab is drawn first, then a page standing in it, then the
        // slanted front flap, which covers the page's lower part.
        p.drawPolygon(QPolygonF() << QPointF(2, 8) << QPointF(10, 8) << QPointF(12, 10.5) << QPointF(26, 10.5)
                                  << QPointF(26, 28) << QPointF(2, 28));
        drawPage(c, QRectF(8, 3, 16, 19));
        drawTextLines(c, 10.5, 18.5, 9, 2, 3.5);
        p.setPen(c.pen(goldDark));
        p.setBrush(vertical(QRectF(2, 15, 29, 13), QColor(0xFF, 0xDC, 0x6E), QColor(0xF0, 0xB8, 0x38)));
        p.drawPolygon(QPolygonF() << QPointF(5.5, 15) << QPointF(31, 15) << QPointF(26, 28) << QPointF(2, 28));
        break;
    }
    case Id::Preset: {
        drawPage(c, QRectF(3, 2, 20, 26));
        drawTextLines(c, 6.5, 17.5, 9, 4);
        // A magic wand: the ready-made template.
        p.setPen(c.pen(QColor(0x20, 0x20, 0x20), 3.2));
        // A dark shaft is drawn first, then a white stroke over its top end as the tip, then a
        // star beyond the tip and two short sparkle strokes.
        p.drawLine(QPointF(14, 29), QPointF(25, 16));
        p.setPen(c.pen(Qt::white, 3.2));
        p.drawLine(QPointF(23.2, 18.1), QPointF(25, 16));
        drawStar(c, QPointF(26.5, 10), 5, gold, goldDark);
        p.setPen(c.pen(gold, 1.4));
        p.drawLine(QPointF(29, 17), QPointF(31, 18));
        p.drawLine(QPointF(20, 10), QPointF(18.5, 8.5));
        break;
    }
    case Id::SaveTemplate: {
        const QRectF disk(4, 4, 24, 24);
        p.setPen(c.pen(blueDark));
        p.setBrush(vertical(disk, QColor(0x5A, 0x8E, 0xD6), QColor(0x2A, 0x5C, 0xA8)));
        // The body's top right corner is cut at 45°. The grey shutter with its dark slot and the
        // paper label with two lines are drawn over it.
        QPainterPath body;
        body.moveTo(4, 4);
        body.lineTo(25, 4);
        body.lineTo(28, 7);
        body.lineTo(28, 28);
        body.lineTo(4, 28);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(QColor(0xD8, 0xDE, 0xE6));
        p.drawRect(QRectF(9, 4, 14, 8.5));
        p.setBrush(QColor(0x2A, 0x5C, 0xA8));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(18, 5.5, 3, 5.5));
        p.setPen(c.pen(blueDark));
        p.setBrush(paper);
        p.drawRect(QRectF(8, 16, 16, 12));
        drawTextLines(c, 10.5, 21.5, 19.5, 2, 3.5);
        break;
    }
    case Id::Language: {
        const QRectF globe(3, 3, 26, 26);
        // The radial gradient is centred up and to the left of the globe's middle (16, 16), and
        // its radius of 18 reaches past the globe's edge, so the light side falls at the top left.
        QRadialGradient sea(QPointF(12, 11), 18);
        sea.setColorAt(0, QColor(0x9C, 0xD0, 0xFF));
        sea.setColorAt(1, QColor(0x1E, 0x62, 0xC0));
        p.setPen(c.pen(blueDark));
        p.setBrush(sea);
        p.drawEllipse(globe);
        p.setPen(c.pen(QColor(255, 255, 255, 200), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(10, 3, 12, 26));
        p.drawLine(QPointF(16, 3), QPointF(16, 29));
        p.drawLine(QPointF(3, 16), QPointF(29, 16));
        p.drawLine(QPointF(5.5, 9.5), QPointF(26.5, 9.5));
        p.drawLine(QPointF(5.5, 22.5), QPointF(26.5, 22.5));
        p.setPen(c.pen(blueDark));
        // The outline is drawn again after the white grid lines, so they do not cover the globe's
        // edge.
        p.drawEllipse(globe);
        break;
    }
    case Id::Preamble: {
        // A scroll: the text that stands before everything else.
        const QColor parchment(0xF6, 0xE6, 0xB8), edge(0x8A, 0x64, 0x28);
        p.setPen(c.pen(edge));
        p.setBrush(vertical(QRectF(6, 5, 20, 22), parchment, QColor(0xE8, 0xCF, 0x8C)));
        p.drawRect(QRectF(6, 6, 20, 20));
        p.setBrush(QColor(0xD9, 0xB8, 0x6A));
        // Both rollers are drawn after the sheet and cover its top and bottom edges.
        p.drawRoundedRect(QRectF(3, 3, 26, 5), 2.5, 2.5);
        p.drawRoundedRect(QRectF(3, 24, 26, 5), 2.5, 2.5);
        drawTextLines(c, 9, 23, 12, 3, 4, QColor(0x9A, 0x74, 0x3A));
        break;
    }
    case Id::Strings: {
        const QRectF card(2, 6, 28, 20);
        p.setPen(c.pen(outline));
        p.setBrush(vertical(card, paper, paperShade));
        p.drawRoundedRect(card, 2, 2);
        // The label box is raised by one unit, which moves the centred text up.
        drawLabel(c, card.adjusted(0, -1, 0, 0), QStringLiteral("\"ab\""), QColor(0x7A, 0x2E, 0x8E), 10.5);
        break;
    }
    case Id::Style: {
        QPainterPath palette;
        palette.addEllipse(QRectF(2, 5, 28, 22));
        QPainterPath hole;
        hole.addEllipse(QRectF(18, 17, 6, 5));
        QPainterPath notch;
        notch.addEllipse(QRectF(22, 20, 10, 9));
        // Subtracting the thumb hole and a large ellipse overlapping the lower right leaves a real
        // hole and a notch in the palette's outline.
        palette = palette.subtracted(hole).subtracted(notch);
        p.setPen(c.pen(QColor(0x8A, 0x62, 0x2E)));
        p.setBrush(vertical(palette.boundingRect(), QColor(0xF2, 0xD7, 0xA6), QColor(0xD9, 0xB0, 0x6C)));
        p.drawPath(palette);
        const QList<QPair<QPointF, QColor>> paints = {{{8, 12}, QColor(0xE0, 0x30, 0x30)},
                                                      {{14, 9}, QColor(0xF5, 0xC0, 0x20)},
                                                      {{21, 10}, QColor(0x30, 0xA0, 0x40)},
                                                      {{7, 19}, QColor(0x30, 0x70, 0xE0)},
                                                      {{12.5, 22.5}, QColor(0x9A, 0x40, 0xC0)}};
        for (const auto& paint : paints) {
            p.setPen(c.pen(paint.second.darker(140), 0.8));
            p.setBrush(paint.second);
            p.drawEllipse(paint.first, 2.4, 2.4);
        }
        break;
    }
    case Id::Categories:
        // Both tags hang near x = 6, turned 35° and 20°. The second is drawn over the first.
        drawTag(c, QPointF(6, 5), 35, QColor(0xF0, 0x8A, 0x24));
        drawTag(c, QPointF(6, 15), 20, QColor(0x3C, 0x8E, 0xDA));
        break;
    case Id::Backup:
        drawBox(c);
        // For Backup the arrow points down into the box, and for Restore up out of it. Either way
        // the arrow is drawn after the box and lies over it.
        drawArrow(c, QPointF(16, 1), QPointF(16, 19), 5, green, greenDark);
        break;
    case Id::Restore:
        drawBox(c);
        drawArrow(c, QPointF(16, 19), QPointF(16, 1), 5, blue, blueDark);
        break;
    case Id::ResetProgram:
        drawWindow(c, QRectF(2, 3, 24, 21), QColor(0x3B, 0x6E, 0xB4));
        drawTextLines(c, 5, 21, 12, 3, 3.5);
        // A small red turn-back drawn last covers the window's lower right corner.
        drawTurnBack(c, QPointF(22.5, 22.5), 8.5, 3.6, red, redDark);
        break;
    case Id::Help:
    case Id::About: {
        const QRectF circle(2, 2, 28, 28);
        // Help and About share the circle. Help gets a sans "?" on blue, About a serif "i" on its
        // own colour; both labels sit one unit lower.
        const QColor fill = id == Id::Help ? blue : QColor(0x2F, 0x9A, 0x8A);
        p.setPen(c.pen(fill.darker(160)));
        p.setBrush(vertical(circle, fill.lighter(140), fill.darker(110)));
        p.drawEllipse(circle);
        drawLabel(c, circle.adjusted(0, 1, 0, 0), id == Id::Help ? QStringLiteral("?") : QStringLiteral("i"), Qt::white,
                  20, true, id == Id::About);
        break;
    }
    case Id::FlagGermany:
        // All three stripe flags use drawStripes. Here the stripes are three equal horizontal
        // bands; the next flag uses vertical bands, and the one after weights the middle band
        // double with {1, 2, 1}.
        drawStripes(c, {Qt::black, QColor(0xDD, 0x00, 0x00), QColor(0xFF, 0xCE, 0x00)}, {1, 1, 1}, false);
        break;
    case Id::FlagUnitedKingdom:
        drawUnionFlag(c);
        break;
    case Id::FlagFrance:
        drawStripes(c, {QColor(0x00, 0x23, 0x95), Qt::white, QColor(0xED, 0x29, 0x39)}, {1, 1, 1}, true);
        break;
    case Id::FlagSpain:
        drawStripes(c, {QColor(0xAA, 0x15, 0x1B), QColor(0xF1, 0xBF, 0x00), QColor(0xAA, 0x15, 0x1B)}, {1, 2, 1},
                    false);
        break;
    case Id::NotFiltered:
        // The hollow form draws only the funnel's outline, so the transparent fill passed here is
        // never painted.
        drawFunnel(c, QRectF(4, 5, 24, 23), Qt::transparent, QColor(0x80, 0x88, 0x92), true);
        break;
    case Id::Filtered:
        drawFunnel(c, QRectF(4, 5, 24, 23), QColor(0xF0, 0x8A, 0x10), QColor(0x9A, 0x4E, 0x00));
        break;
    case Id::AddField:
        // AddField and TakeKeyword share the same 8-unit-wide arrow, pointing right and left.
        // ItemUp and ItemDown turn it vertical.
        drawArrow(c, QPointF(4, 16), QPointF(28, 16), 8, green, greenDark);
        break;
    case Id::AddText:
        drawLabel(c, QRectF(1, 2, 22, 22), QStringLiteral("Ab"), outline, 15, true, true);
        drawBadge(c, QPointF(23, 23), 7, green, greenDark);
        drawPlus(c, QPointF(23, 23), 3.8);
        break;
    case Id::ItemUp:
        drawArrow(c, QPointF(16, 28), QPointF(16, 4), 8, blue, blueDark);
        break;
    case Id::ItemDown:
        drawArrow(c, QPointF(16, 4), QPointF(16, 28), 8, blue, blueDark);
        break;
    case Id::DeleteItem:
        drawBadge(c, QPointF(16, 16), 12, red, redDark);
        drawCross(c, QPointF(16, 16), 5.5, Qt::white, 3.2);
        break;
    case Id::TakeKeyword:
        drawArrow(c, QPointF(28, 16), QPointF(4, 16), 8, green, greenDark);
        break;
    case Id::Calendar: {
        // A leaf of a wall calendar: red head with two rings, a grid of days, one of them marked.
        const QRectF leaf(4, 6, 24, 22);
        p.setPen(c.pen(outline));
        p.setBrush(vertical(leaf, paper, paperShade));
        p.drawRoundedRect(leaf, 2, 2);
        p.setBrush(vertical(QRectF(4, 6, 24, 6), red.lighter(115), red));
        p.drawRoundedRect(QRectF(4, 6, 24, 6), 2, 2);
        p.setPen(c.pen(outline, 2));
        for (qreal x : {11.0, 21.0})
            p.drawLine(QPointF(x, 3), QPointF(x, 8.5));
        p.setPen(Qt::NoPen);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.fillRect(QRectF(7.5 + col * 5, 14.5 + row * 4.3, 3, 2.6), row == 1 && col == 2 ? blue : textLine);
        break;
    }
    case Id::Count:
        break;
    }
}

} // namespace

QPixmap Icons::pixmap(Id id, int size) {
    // Premultiplied ARGB filled with transparent leaves every unpainted pixel see-through.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The painter and Canvas get the same scale, so draw works in grid units while pens know the
    // device pixel size: 16 pixels gives 0.5, 64 pixels gives 2.
    p.scale(size / 32.0, size / 32.0);
    Canvas c{p, size / 32.0};
    draw(c, id);
    // The painter is ended before the image is converted, so the conversion reads the finished
    // pixels.
    p.end();
    return QPixmap::fromImage(image);
}

QIcon Icons::get(Id id) {
    // A function-local static cache keyed by the id's integer value. Each id is drawn on its first
    // request, and every later call returns the stored icon.
    static QHash<int, QIcon> cache;
    auto it = cache.find(int(id));
    if (it != cache.end()) return *it;
    QIcon icon;
    // Each size is painted separately rather than scaled from one image, so the one-pixel minimum
    // line width holds at 16, 32 and 64 pixels alike.
    for (int size : {16, 32, 64})
        icon.addPixmap(pixmap(id, size));
    cache.insert(int(id), icon);
    return icon;
}
