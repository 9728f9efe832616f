/*
 * Holds a tab's panes in a horizontal layout that ends in a stretch, and reports caption changes
 * so the ribbon can redo its header row.
 */
#include "ribbontab.h"

#include "ribbonpane.h"

#include <QHBoxLayout>

RibbonTab::RibbonTab(const RibbonLook* look, QWidget* parent)
    : QWidget(parent), look_(look), panes_(new QHBoxLayout(this)) {
    panes_->setContentsMargins(2, 0, 0, 0);
    panes_->setSpacing(0);
    panes_->addStretch(1);
}

RibbonPane* RibbonTab::addPane(const QString& objectName) {
    auto* pane = new RibbonPane(look_, this);
    pane->setObjectName(objectName);
    // Keep the stretch last so the panes line up on the left.
    panes_->insertWidget(panes_->count() - 1, pane);
    paneList_.append(pane);
    return pane;
}

void RibbonTab::setCaption(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    emit captionChanged();
}
