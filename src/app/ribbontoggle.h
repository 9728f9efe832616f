#pragma once

#include "ribbonlook.h"

#include <QCheckBox>
#include <QPainter>
#include <QRadioButton>

// Paints the indicator and caption of a ribbon check box or radio button.
void paintRibbonToggle(QPainter& p, const QAbstractButton* button, const RibbonLook& look, bool round);
// Returns the size indicator and caption of a ribbon check box or radio button need.
QSize ribbonToggleSize(const QAbstractButton* button);

// A check box or radio button of the ribbon. It draws itself in the ribbon's colours, so that it reads well
// in every style whatever the desktop's widget style makes of a dark background, and the whole item,
// caption included, takes the click.
template <class Button, bool Round> class RibbonToggle : public Button {
public:
    // Creates the item drawn in the colours of look (owned by the ribbon).
    explicit RibbonToggle(const RibbonLook* look, QWidget* parent = nullptr) : Button(parent), look_(look) {
        this->setFocusPolicy(Qt::NoFocus);
        this->setAttribute(Qt::WA_Hover);
    }
    // Returns the size indicator and caption need.
    QSize sizeHint() const override { return ribbonToggleSize(this); }
    // Returns the same as sizeHint.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintRibbonToggle(p, this, *look_, Round);
    }
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }

private:
    const RibbonLook* look_;
};

using RibbonCheckBox = RibbonToggle<QCheckBox, false>;
using RibbonRadioButton = RibbonToggle<QRadioButton, true>;
