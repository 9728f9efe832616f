/*
 * Lays out and paints rows of formatted text pieces. place works out each piece's font and
 * rectangle for a given panel size without drawing anything. drawPieces paints such a list and
 * keeps it in drawn_, so a later paint that has no onPaint and no caption repaints the same
 * example.
 */
#include "examplepanel.h"

#include <QPainter>

namespace {
constexpr int Margin = 10;
constexpr int LineGap = 10;
} // namespace

ExamplePanel::ExamplePanel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
}

void ExamplePanel::setCaption(const QString& caption) {
    if (caption == caption_) return; // the paint handler clears it while painting
    caption_ = caption;
    update();
}

QList<ExamplePanel::Placed> ExamplePanel::place(const QList<EntryPiece>& pieces, const QFont& font, const QSize& size) {
    // A font set in pixels gives its pixel size as the line step; otherwise the metrics' height is
    // used.
    const int fontHeight = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
    QList<Placed> placed;
    int x = Margin, y = Margin;
    for (const EntryPiece& piece : pieces) {
        QFont f = font;
        f.setBold(piece.bold);
        f.setUnderline(piece.underline);
        f.setItalic(piece.italic);
        f.setStrikeOut(false);
        const QFontMetrics metrics(f);
        const int width = metrics.horizontalAdvance(piece.text);
        // A piece never splits; one wider than the panel at the line's start stays there and runs past the edge.
        if (x + width > size.width() && x > Margin) {
            // For example, on a panel 200 wide, pieces 120 and 100 wide land at x 10 and, because
            // 130 + 100 > 200, at x 10 one line lower.
            x = Margin;
            y += fontHeight + LineGap;
        }
        // The check comes after the move to a new line, so the first piece whose line starts below
        // the panel is dropped, along with every piece after it.
        if (size.height() < y) break;
        placed.append({piece.text, f, QRect(x, y, width, metrics.height())});
        x += width;
    }
    return placed;
}

void ExamplePanel::drawPieces(QPainter& painter, const QList<Placed>& pieces) {
    painter.setPen(palette().color(QPalette::WindowText));
    for (const Placed& piece : pieces) {
        painter.setFont(piece.font);
        // drawText takes a baseline point, so the rectangle's top is moved down by the font's
        // ascent.
        painter.drawText(piece.rect.topLeft() + QPoint(0, QFontMetrics(piece.font).ascent()), piece.text);
    }
    drawn_ = pieces;
}

void ExamplePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The background is filled before onPaint runs, so onPaint always draws on a cleared panel.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (onPaint && onPaint(painter)) return;
    if (!caption_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(rect().adjusted(Margin, 0, -Margin, 0), Qt::AlignCenter | Qt::TextWordWrap, caption_);
    } else {
        drawPieces(painter, drawn_);
    }
}
