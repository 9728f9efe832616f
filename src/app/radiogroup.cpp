#include "radiogroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(int columns, QWidget* parent) : QGroupBox(parent), columns_(qMax(1, columns)) {
    buttons_ = new QButtonGroup(this);
    buttons_->setExclusive(true);
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(6, 2, 6, 2);
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(0);
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) {
        const bool differs = id != index_;
        index_ = id;
        setTabStop(id);
        if (differs) emit changed(id);
        emit clicked(id);
    });
}

void RadioGroup::setItems(const QStringList& items) {
    for (QAbstractButton* b : buttons_->buttons()) {
        buttons_->removeButton(b);
        delete b;
    }
    items_ = items;
    const int rows = (int(items.size()) + columns_ - 1) / columns_;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        buttons_->addButton(b, i);
        b->installEventFilter(this);
        // Items run down the columns, as a radio group of several columns fills them.
        grid_->addWidget(b, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
    }
    index_ = -1;
    setTabStop(0);
}

void RadioGroup::setItemIndex(int index) {
    if (index < -1 || index >= items_.size()) index = -1;
    if (index == index_) return;
    if (index < 0) {
        buttons_->setExclusive(false);
        if (QAbstractButton* b = buttons_->button(index_)) b->setChecked(false);
        buttons_->setExclusive(true);
    } else {
        buttons_->button(index)->setChecked(true);
    }
    index_ = index;
    setTabStop(index < 0 ? 0 : index);
    emit changed(index);
}

QList<QAbstractButton*> RadioGroup::buttons() const {
    QList<QAbstractButton*> list;
    for (int i = 0; i < items_.size(); ++i)
        list << buttons_->button(i);
    return list;
}

QAbstractButton* RadioGroup::tabStop() const {
    return buttons_->button(tabStop_);
}

void RadioGroup::setTabStop(int item) {
    // Qt takes Tab from every button but a checked one; with none checked the group would have no stop at all.
    tabStop_ = item;
    for (QAbstractButton* b : buttons_->buttons())
        b->setFocusPolicy(buttons_->id(b) == item ? Qt::StrongFocus : Qt::ClickFocus);
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
    // While nothing is chosen, the button the arrow keys moved to keeps the group's stop.
    if (event->type() == QEvent::FocusIn && index_ < 0)
        if (auto* b = qobject_cast<QAbstractButton*>(watched)) setTabStop(buttons_->id(b));
    return QGroupBox::eventFilter(watched, event);
}
