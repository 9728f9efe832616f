#pragma once

#include <QWidget>

// A horizontal bar between the editor pages and the record table that the user drags up and down.
class SplitterBar : public QWidget {
    Q_OBJECT
public:
    explicit SplitterBar(QWidget* parent = nullptr);

signals:
    // The user dragged the bar; top is the wished top position in the parent's coordinates.
    void dragged(int top);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int grabOffset_ = 0;
};
