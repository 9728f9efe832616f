#pragma once

#include "ribbonlook.h"

#include <QMenu>
#include <QPointer>
#include <QToolButton>

// A tool button of the ribbon: large (icon above a caption of up to two lines) or small (icon left of a
// one-line caption). Large buttons can open a menu, either with a click anywhere (drop-down) or only with
// a click on their arrow part, the lower half holding caption and arrow, while the icon part stays inert.
class RibbonButton : public QToolButton {
    Q_OBJECT
public:
    enum class Kind { Large, Small, DropDown, InertSplit };

    // Creates a button of the given kind drawn in the colours of look (owned by the ribbon).
    RibbonButton(Kind kind, const RibbonLook* look, QWidget* parent = nullptr);

    // Returns the kind given at creation.
    Kind kind() const { return kind_; }
    // Sets the menu that the arrow part (or the whole button for DropDown) opens.
    void setDropDownMenu(QMenu* menu);
    // Returns the menu set with setDropDownMenu, or nullptr.
    QMenu* dropDownMenu() const { return menu_; }
    // Opens the menu as the keyboard does: its checked item, or else its first enabled one, is the active one.
    void openMenuFromKeyboard();
    // Returns the part that opens the menu, in the button's coordinates (empty for plain buttons).
    QRect arrowPartRect() const;

    // Splits a large button's caption into the lines shown: after "- ", or at the blank that balances the
    // two lines when the caption is too wide for one.
    static QStringList captionLines(const QString& text, const QFontMetrics& fm);

    // Returns the size the button needs for its caption.
    QSize sizeHint() const override;
    // Returns the same as sizeHint: ribbon buttons never shrink.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool opensMenu() const { return kind_ == Kind::DropDown || kind_ == Kind::InertSplit; }
    void openMenu();
    void paintFrame(QPainter& p, const QRect& r, bool pressed, bool faint) const;
    void paintLarge(QPainter& p);
    void paintSmall(QPainter& p);

    Kind kind_;
    const RibbonLook* look_;
    QPointer<QMenu> menu_;
    bool menuOpen_ = false;
    bool hoverArrow_ = false;
};
