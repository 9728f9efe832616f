#pragma once

#include "entrypiece.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QWidget>
#include <functional>

class QPainter;

// The panel below the template editor that shows the current record formatted by the shown template. Until an
// example is drawn it shows its caption, centred; its paint handler draws the example.
class ExamplePanel : public QWidget {
    Q_OBJECT
public:
    // One piece as it is drawn: its text, its font and the rectangle it takes (top left at the pen).
    struct Placed {
        QString text;
        QFont font;
        QRect rect;
    };

    explicit ExamplePanel(QWidget* parent = nullptr);

    // The text shown while no example is drawn; an empty caption shows nothing.
    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }

    // Draws the example on the painter (the background is filled already) and returns true, or returns false to
    // leave the panel showing what it showed before.
    std::function<bool(QPainter&)> onPaint;

    // Where the pieces go in a panel of that size in that font: the pen starts at (10, 10); a piece that would
    // pass the right edge starts a new line, the font's height + 10 lower, unless the pen is at the left margin
    // already, so an over-wide piece stands whole on its own line; drawing stops once the pen is below the
    // panel. Each piece takes exactly its own bold, underline and italic.
    static QList<Placed> place(const QList<EntryPiece>& pieces, const QFont& font, const QSize& size);
    // Draws placed pieces and keeps them as the panel's example.
    void drawPieces(QPainter& painter, const QList<Placed>& pieces);
    // The pieces drawn by the last example.
    const QList<Placed>& drawn() const { return drawn_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    QList<Placed> drawn_;
};
