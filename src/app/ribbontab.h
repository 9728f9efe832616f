#pragma once

#include "ribbonlook.h"

#include <QWidget>

class QHBoxLayout;
class RibbonPane;

// One tab of the ribbon: its caption goes into the ribbon's header row, its panes below it.
class RibbonTab : public QWidget {
    Q_OBJECT
public:
    // Creates an empty tab drawn in the colours of look (owned by the ribbon).
    explicit RibbonTab(const RibbonLook* look, QWidget* parent = nullptr);

    // Adds a pane to the right of the existing ones.
    RibbonPane* addPane(const QString& objectName);
    // Returns the panes from left to right.
    QList<RibbonPane*> panes() const { return paneList_; }
    // Sets the caption shown in the tab's header.
    void setCaption(const QString& caption);
    // Returns the caption.
    QString caption() const { return caption_; }

signals:
    // The caption changed, so the ribbon lays out its header row again.
    void captionChanged();

private:
    const RibbonLook* look_;
    QHBoxLayout* panes_;
    QList<RibbonPane*> paneList_;
    QString caption_;
};
