#pragma once

#include "ribbonlook.h"

#include <QWidget>

class QCheckBox;
class QIcon;
class QMenu;
class QRadioButton;
class QToolButton;

// A group of ribbon items with a caption centred along its bottom edge. Items flow left to right: a large
// item fills a column; small items (small buttons, check boxes) share columns of up to three rows, each
// row holding the items that follow one that begins it; a radio column is a column of its own.
class RibbonPane : public QWidget {
    Q_OBJECT
public:
    // Creates an empty pane drawn in the colours of look (owned by the ribbon).
    explicit RibbonPane(const RibbonLook* look, QWidget* parent = nullptr);

    // Sets the caption shown below the items.
    void setCaption(const QString& caption);
    // Returns the caption.
    QString caption() const { return caption_; }

    // Adds a large button (32x32 icon above its caption).
    QToolButton* addLargeButton(const QString& objectName, const QIcon& icon);
    // Adds a small button (16x16 icon left of its caption); beginsRow starts a new row below the last one.
    QToolButton* addSmallButton(const QString& objectName, const QIcon& icon, bool beginsRow);
    // Adds a large button opening menu. With buttonPartDoesNothing, only its lower part (caption and arrow)
    // opens the menu and a click on the icon part does nothing; otherwise a click anywhere opens it.
    QToolButton* addLargeMenuButton(const QString& objectName, const QIcon& icon, QMenu* menu,
                                    bool buttonPartDoesNothing);
    // Adds a check box; beginsRow starts a new row below the last one.
    QCheckBox* addCheckBox(const QString& objectName, bool beginsRow);
    // Adds a column of radio buttons, exclusive among themselves only.
    QList<QRadioButton*> addRadioColumn(const QStringList& objectNames);

    // Returns the items in the order they were added.
    QList<QWidget*> items() const;

    // Returns the size the items and the caption need.
    QSize sizeHint() const override;
    // Returns the same as sizeHint: panes never squeeze their items.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class Placement { Large, Small, Radio };
    struct Item {
        QWidget* widget;
        Placement placement;
        bool beginsRow; // Small: starts a new row; Radio: starts a new radio column
    };

    void addItem(QWidget* widget, Placement placement, bool beginsRow);
    QList<QRect> itemGeometry(int* contentWidth) const;
    void placeItems();

    const RibbonLook* look_;
    QString caption_;
    QList<Item> items_;
};
