#pragma once

#include <QGroupBox>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;
class QGridLayout;

// A captioned group of radio buttons in columns, with one chosen item (or none). Tab stops at one of its buttons,
// the chosen one or, while none is chosen, the first (or the one the arrow keys moved to); the arrow keys move
// between the buttons.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(int columns, QWidget* parent = nullptr);
    // Replaces the items; none is chosen afterwards.
    void setItems(const QStringList& items);
    QStringList items() const { return items_; }
    // The chosen item, -1 for none.
    int itemIndex() const { return index_; }
    // Chooses an item (-1: none); emits changed when the choice differs.
    void setItemIndex(int index);
    // The item buttons in item order.
    QList<QAbstractButton*> buttons() const;
    // The button that Tab stops at, or nullptr when there are no items.
    QAbstractButton* tabStop() const;

signals:
    // The chosen item changed, by the user or the program.
    void changed(int index);
    // The user clicked an item.
    void clicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setTabStop(int item);

    int columns_;
    QStringList items_;
    int index_ = -1;
    int tabStop_ = 0;
    QButtonGroup* buttons_;
    QGridLayout* grid_;
};
