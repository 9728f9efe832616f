/*
 * Shows to accessibility clients the items a widget paints itself. PaintedItemsAccessible is the
 * widget's interface: its children are first the painted items, then the widget's child widgets
 * that are not windows. It makes one PaintedItemAccessible per position on first request,
 * registers it with QAccessible and keeps the id, so later requests return the same object. Each
 * item asks the shared Source for its name, rectangle, state and press action by position, and
 * answers empty once its owner widget is gone.
 */
#include "accessibleitem.h"

PaintedItemAccessible::PaintedItemAccessible(QWidget* owner, int position, QAccessible::Role role, const Source* source)
    : owner_(owner), position_(position), role_(role), source_(source) {}

QWindow* PaintedItemAccessible::window() const {
    // The QPointer is null once the owner is destroyed, so an item outliving its widget reports no
    // window.
    return owner_ ? owner_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* PaintedItemAccessible::parent() const {
    return QAccessible::queryAccessibleInterface(owner_.data());
}

QString PaintedItemAccessible::text(QAccessible::Text t) const {
    return owner_ && t == QAccessible::Name ? source_->name(position_) : QString();
}

QRect PaintedItemAccessible::rect() const {
    if (!owner_) return {};
    const QRect r = source_->rect(position_);
    // The Source gives the rectangle in owner coordinates, and only its corner is mapped to the
    // screen: (10, 4, 20×12) in a widget at screen (300, 200) gives (310, 204, 20×12).
    return QRect(owner_->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::State PaintedItemAccessible::state() const {
    QAccessible::State s;
    if (!owner_) return s;
    // The state function is optional; the owner's visibility and enabled state are set on top of
    // what it returns.
    if (source_->state) s = source_->state(position_);
    if (!owner_->isVisible()) s.invisible = true;
    if (!owner_->isEnabled()) s.disabled = true;
    return s;
}

void* PaintedItemAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Only items whose Source has a press function expose the action interface.
    return type == QAccessible::ActionInterface && source_->press ? static_cast<QAccessibleActionInterface*>(this)
                                                                  : nullptr;
}

QStringList PaintedItemAccessible::actionNames() const {
    return source_->press ? QStringList{pressAction()} : QStringList();
}

void PaintedItemAccessible::doAction(const QString& actionName) {
    if (owner_ && source_->press && actionName == pressAction()) source_->press(position_);
}

PaintedItemsAccessible::PaintedItemsAccessible(QWidget* owner, QAccessible::Role role, QAccessible::Role itemRole,
                                               std::function<int()> itemCount, PaintedItemAccessible::Source source)
    : QAccessibleWidget(owner, role), itemRole_(itemRole), itemCount_(std::move(itemCount)),
      source_(std::move(source)) {}

PaintedItemsAccessible::~PaintedItemsAccessible() {
    // Each item made by item() is registered, so it is deleted here through its id.
    for (const QAccessible::Id id : std::as_const(items_))
        QAccessible::deleteAccessibleInterface(id);
}

QList<QWidget*> PaintedItemsAccessible::childWidgets() const {
    QList<QWidget*> list;
    for (QObject* o : widget()->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) list << w;
    return list;
}

int PaintedItemsAccessible::childCount() const {
    return itemCount_() + int(childWidgets().size());
}

QAccessibleInterface* PaintedItemsAccessible::item(int position) const {
    // Positions outside the current count give null, so the count may shrink without stale items
    // being handed out.
    if (position < 0 || position >= itemCount_()) return nullptr;
    auto it = items_.constFind(position);
    if (it != items_.constEnd()) return QAccessible::accessibleInterface(*it);
    auto* iface = new PaintedItemAccessible(widget(), position, itemRole_, &source_);
    items_.insert(position, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

QAccessibleInterface* PaintedItemsAccessible::child(int index) const {
    const int items = itemCount_();
    if (index < items) return item(index);
    const QList<QWidget*> widgets = childWidgets();
    // Example: with 3 items and 2 child widgets, index 3 gives the first widget, 4 the second, and
    // 5 null.
    return index - items < widgets.size() ? QAccessible::queryAccessibleInterface(widgets.at(index - items)) : nullptr;
}

int PaintedItemsAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child) return -1;
    // Items are found by comparing the registered interface of each cached id.
    for (auto it = items_.constBegin(); it != items_.constEnd(); ++it)
        if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
    const int at = int(childWidgets().indexOf(qobject_cast<QWidget*>(child->object())));
    return at < 0 ? -1 : itemCount_() + at;
}

QAccessibleInterface* PaintedItemsAccessible::childAt(int x, int y) const {
    // The screen point is mapped into the owner's coordinates to compare with the Source's
    // rectangles; the first item that contains it wins, otherwise the child widgets are searched.
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < itemCount_(); ++i)
        if (source_.rect(i).contains(local)) return item(i);
    return QAccessibleWidget::childAt(x, y);
}
