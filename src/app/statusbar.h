#pragma once

#include <QPixmap>
#include <QStringList>
#include <QWidget>

// The window's status line: three panels side by side (record position, filter symbol, activity or selection);
// the middle panel shows a picture instead of text. Screen readers see the panels as texts of a status bar, the
// picture by what it means.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
    // The text of a panel (panel 1: what its picture says).
    QString panelText(int panel) const { return texts_.value(panel); }
    void setPanelText(int panel, const QString& text);
    // The picture of panel 1 and where it is drawn, relative to the panel's top-left corner.
    void setSymbol(const QPixmap& picture, const QPoint& offset);
    // What the picture of panel 1 says, for screen readers.
    void setSymbolText(const QString& text);
    QPixmap symbol() const { return symbol_; }
    QPoint symbolOffset() const { return offset_; }
    // The rectangle of a panel.
    QRect panelRect(int panel) const;
    QSize sizeHint() const override;

signals:
    // Asks the owner to set the picture of panel 1 before it is drawn.
    void drawPanel(int panel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int panelWidth(int panel) const;
    void tellNameChanged(int panel);
    QStringList texts_{QString(), QString(), QString()};
    QPixmap symbol_;
    QPoint offset_;
};
