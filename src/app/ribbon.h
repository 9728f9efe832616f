#pragma once

#include "ribbonlook.h"
#include "ribbonpane.h"
#include "ribbontab.h"

#include <QWidget>

// The program's ribbon toolbar: a row of tab headers over the panes of the current tab. Tabs, panes and
// items carry object names so that the window (and tests) find them with findChild; their captions are set
// separately because a language switch sets them again.
class Ribbon : public QWidget {
    Q_OBJECT
public:
    // Creates an empty ribbon in the dark style on the desktop's menu colour.
    explicit Ribbon(QWidget* parent = nullptr);

    // Adds a tab after the existing ones; the first tab added becomes the current one.
    RibbonTab* addTab(const QString& objectName);
    // Returns the number of tabs.
    int count() const { return tabs_.size(); }
    // Returns the tab at index, or nullptr.
    RibbonTab* tab(int index) const;
    // Returns the index of the current tab, -1 while there is none.
    int currentTab() const { return current_; }
    // Makes the tab at index current, unless a handler of tabChanging refuses.
    void setCurrentTab(int index);
    // Returns the header of the tab at index, in the ribbon's coordinates.
    QRect tabRect(int index) const;

    // Gives the tabs, panes and items the look of style; captions stay as they are.
    void setRibbonStyle(RibbonStyle style);
    // Returns the current style.
    RibbonStyle ribbonStyle() const { return look_.style; }
    // Sets the colour of the area behind the tab headers.
    void setBackgroundColor(const QColor& colour);
    // Returns the colour of the area behind the tab headers.
    QColor backgroundColor() const { return background_; }
    // Returns the background colour that belongs to style.
    static QColor backgroundColorOf(RibbonStyle style);

    // Returns the width the widest tab needs at the fixed height.
    QSize sizeHint() const override;

signals:
    // The user clicked the header of tab index, which is now current.
    void tabClicked(int index);
    // Sent before every change of the current tab, by the user or the program; setting *allowed to false
    // keeps the old tab.
    void tabChanging(int oldIndex, int newIndex, bool* allowed);
    // The current tab is now index.
    void currentTabChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool switchTo(int index);
    int tabAt(const QPoint& pos) const;
    QRect bodyRect() const;
    QFont tabFont() const;
    void placeTabs();

    RibbonLook look_;
    QColor background_;
    QList<RibbonTab*> tabs_;
    int current_ = -1;
    int hover_ = -1;
};
