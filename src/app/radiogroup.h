#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

// A captioned group of radio buttons in columns, with one chosen item (or none).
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

signals:
    // The chosen item changed, by the user or the program.
    void changed(int index);
    // The user clicked an item.
    void clicked(int index);

private:
    int columns_;
    QStringList items_;
    int index_ = -1;
    QButtonGroup* buttons_;
    QGridLayout* grid_;
};
