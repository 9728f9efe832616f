#pragma once

#include "ribbonlook.h"
#include "ribbonpane.h"
#include "ribbontab.h"

#include <QPointer>
#include <QWidget>

class QToolButton;

// The program's ribbon toolbar: a row of tab headers over the panes of the current tab. Tabs, panes and
// items carry object names so that the window (and tests) find them with findChild; their captions are set
// separately because a language switch sets them again. Screen readers see the headers as page tabs.
//
// By keyboard, as desktop ribbons work: the window hands the ribbon the focus (enterKeyboard); the arrow keys move
// between the tab headers and from a header into its tab's items and among them, Enter or Space runs an item (a
// menu button opens its menu), and Esc gives the focus back to where it was.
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
    // The tool button among the ribbon's items with that object name (none when there is none).
    QToolButton* button(const char* name) const;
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

    // Takes the keyboard focus onto the current tab's header; leaving gives it back to returnTo.
    void enterKeyboard(QWidget* returnTo);
    // Gives the focus back to the control that had it before; when that is gone, asks for a place (focusWanted).
    void leaveKeyboard();
    // True while the focus is on the ribbon after enterKeyboard.
    bool inKeyboardMode() const { return keyboard_; }
    // The tab whose header has the keyboard focus (the current tab), -1 when the focus is not on a header.
    int focusedTab() const;
    // The items of a tab that the keyboard moves through, in order: pane by pane, item by item.
    QList<QWidget*> keyboardItems(int tab) const;
    // Makes a tab current as a click on its header does.
    void clickTab(int index);

signals:
    // The user clicked the header of tab index, which is now current.
    void tabClicked(int index);
    // Sent before every change of the current tab, by the user or the program; setting *allowed to false
    // keeps the old tab.
    void tabChanging(int oldIndex, int newIndex, bool* allowed);
    // The current tab is now index.
    void currentTabChanged(int index);
    // The keyboard left the ribbon and the control that had the focus before is gone: the owner gives it a place.
    void focusWanted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Handles a key while the focus is on an item; false for keys the item keeps.
    bool itemKey(QWidget* item, QKeyEvent* event);
    // Moves the focus onto an item, or onto the current header for nullptr.
    void focusItem(QWidget* item);
    // Runs an item as Enter or Space does.
    void activate(QWidget* item);
    // The current tab's items that can take the focus, in keyboard order.
    QList<QWidget*> usableItems() const;
    // The item above or below one in its column, or nullptr.
    QWidget* itemBeside(QWidget* item, bool below) const;
    void tellFocusedHeader();
    void focusChanged(QWidget* now);
    void menuCommandChosen();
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
    bool keyboard_ = false;
    QPointer<QWidget> returnTo_;
};
