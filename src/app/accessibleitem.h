#pragma once

#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

// An item that a widget paints itself (a ribbon tab's header, a panel of the status line), shown to screen readers
// as a child of the widget with a name, a role, a place and a state; an item with a press action can be pressed
// through the accessibility bus.
class PaintedItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // What the owner tells about its item at a position.
    struct Source {
        std::function<QString(int)> name;
        std::function<QRect(int)> rect; // in the owner's coordinates
        std::function<QAccessible::State(int)> state;
        std::function<void(int)> press; // empty: no action
    };

    PaintedItemAccessible(QWidget* owner, int position, QAccessible::Role role, const Source* source);

    bool isValid() const override { return !owner_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return role_; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QWidget> owner_;
    int position_;
    QAccessible::Role role_;
    const Source* source_;
};

// The accessible object of a widget whose first children are items it paints itself, followed by its child widgets.
class PaintedItemsAccessible : public QAccessibleWidget {
public:
    PaintedItemsAccessible(QWidget* owner, QAccessible::Role role, QAccessible::Role itemRole,
                           std::function<int()> itemCount, PaintedItemAccessible::Source source);
    ~PaintedItemsAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // The item at a position as an accessible object, made once.
    QAccessibleInterface* item(int position) const;

private:
    QList<QWidget*> childWidgets() const;

    QAccessible::Role itemRole_;
    std::function<int()> itemCount_;
    PaintedItemAccessible::Source source_;
    mutable QHash<int, QAccessible::Id> items_;
};
