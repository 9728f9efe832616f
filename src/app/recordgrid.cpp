/*
 * Shows the record table in a table view whose highlight and the table's current record follow
 * each other both ways. Table signals call followCurrent, which moves the view's current index
 * while following_ is set, and the view's currentChanged moves the table unless following_ is set.
 * Row selection is kept outside Qt's selection model, as bookmarks in selection_, which the model
 * reads to colour rows, so every change to it ends with refreshMarks. Mouse and key handlers move
 * the table through guarded calls. The column helpers translate between a field (the logical
 * index) and its position (the visual index), and widths_ keeps a width for hidden columns.
 */
#include "recordgrid.h"

#include "asciitext.h"
#include "guard.h"
#include "recordtablemodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

RecordGrid::RecordGrid(RecordTable* table, QWidget* parent) : QTableView(parent), table_(table) {
    // The model reads selection_ for its background and foreground roles; this is why each method
    // below that changes the selection ends with refreshMarks.
    model_ = new RecordTableModel(table, &selection_, this);
    setModel(model_);
    // Qt's own selection stays off, so clicks and keys only move the current index; rows are
    // marked through selection_ and the model's colours.
    setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab leave the grid for the next and previous control; the arrow keys move between cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->hide();
    // Every row has the same fixed height, the font height plus 6 pixels (for example 18 + 6 =
    // 24), and keyPressEvent counts a page with this size.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fitting the widths measures the rows in view and the rows nearest them, up to this many: enough to fit what
    // the user sees and scrolls to, where measuring more texts costs more than the import of a large file.
    horizontalHeader()->setResizeContentsPrecision(FitSampleRows);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setDefaultSectionSize(100);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { emit titleClicked(logical); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Hiding a column resizes it to 0, so sizes of 0 are skipped; widths_ therefore keeps the
        // last width the column had while it was shown.
        if (size > 0) widths_.insert(logical, size);
    });
    // A reset of the model (a change of fields) renumbers the columns, so widths keyed by the old
    // logical indexes are dropped.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { widths_.clear(); });
    connect(table_, &RecordTable::currentChanged, this, &RecordGrid::followCurrent);
    connect(table_, &RecordTable::recordsReset, this, [this] {
        // The selection is pruned against the table before the highlight is moved to the table's
        // current record again.
        selection_.prune(*table_);
        followCurrent();
    });
}

// Puts the view's current index on the row of the table's current record, keeping the column the
// user was in. It does nothing while the table's controls are disabled, and it sets following_
// around each setCurrentIndex so that currentChanged does not send the move back to the table.
void RecordGrid::followCurrent() {
    if (table_->controlsDisabled()) return;
    const int row = table_->visibleRowOf(table_->bookmark());
    if (row < 0) {
        // A new record that is not stored yet has no row: no other row may look like the editor's record.
        if (table_->state() == RecordTable::State::Insert && currentIndex().isValid()) {
            following_ = true;
            // An invalid index removes the highlight; NoUpdate leaves the selection model's
            // selection alone.
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
            following_ = false;
        }
        return;
    }
    // Uses the current column, or lastColumn_ when the view has no current index (for example
    // after the highlight was cleared during an insert), and never less than 0.
    const int column = currentIndex().isValid() ? currentIndex().column() : qMax(0, lastColumn_);
    const QModelIndex idx = model_->index(row, column);
    // Only a change of row moves the index and scrolls. If the record is already in the
    // highlighted row, the highlight keeps the column the user chose and the view is not scrolled.
    if (currentIndex().row() != row) {
        following_ = true;
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
        following_ = false;
        scrollTo(idx);
    }
}

void RecordGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // lastColumn_ is recorded before the early returns, so moves made by followCurrent itself also
    // keep the column for later.
    if (current.isValid()) lastColumn_ = current.column();
    if (following_ || !current.isValid() || table_->controlsDisabled()) return;
    const RecordTable::Bookmark bm = table_->visibleBookmark(current.row());
    // When the row already holds the table's record (for example the move came from
    // followCurrent), the table is not asked to move.
    if (bm == table_->bookmark()) return;
    // A move the table refuses (a record that cannot be posted) puts the highlight back on the table's record.
    if (!moveTo(bm)) followCurrent();
}

bool RecordGrid::moveTo(RecordTable::Bookmark bm) {
    bool moved = false;
    // The result is true when the table is already on bm or gotoBookmark succeeds; moved stays
    // false unless the lambda run by guarded sets it.
    guarded(this, [&] { moved = bm == table_->bookmark() || table_->gotoBookmark(bm); });
    return moved;
}

void RecordGrid::selectCurrentRow() {
    selection_.add(table_->bookmark());
    model_->refreshMarks();
}

void RecordGrid::selectAll() {
    // Only the rows the table shows are visited, so records hidden by the table's filter are not
    // selected.
    for (int row = 0; row < table_->visibleCount(); ++row)
        selection_.add(table_->visibleBookmark(row));
    model_->refreshMarks();
}

void RecordGrid::clearSelectedRows() {
    selection_.clear();
    model_->refreshMarks();
}

void RecordGrid::invertSelection() {
    SelectedRows inverted;
    // Only shown rows are visited, so selected bookmarks of records not shown are dropped. For
    // example, with A, B and C shown and B plus a hidden D selected, the result is A and C.
    for (int row = 0; row < table_->visibleCount(); ++row) {
        const RecordTable::Bookmark bm = table_->visibleBookmark(row);
        if (!selection_.contains(bm)) inverted.add(bm);
    }
    selection_ = inverted;
    model_->refreshMarks();
}

int RecordGrid::columnPosition(int field) const {
    // The field is the header's logical index and visualIndex gives its place after the user has
    // moved columns; a field out of range gives -1 without asking the header.
    return field >= 0 && field < model_->columnCount() ? horizontalHeader()->visualIndex(field) : -1;
}

void RecordGrid::moveColumnTo(int field, int position) {
    const int from = columnPosition(field);
    if (from < 0) return;
    // The position is clamped to the columns there are; with 5 columns, 9 becomes 4 and -2 becomes
    // 0.
    position = qBound(0, position, model_->columnCount() - 1);
    horizontalHeader()->moveSection(from, position);
}

int RecordGrid::fieldAtPosition(int position) const {
    return horizontalHeader()->logicalIndex(position);
}

int RecordGrid::fieldByTitle(const QString& title) const {
    // The columns are walked in display order, so when two titles match, the one further left
    // wins; hidden columns are compared too.
    for (int pos = 0; pos < model_->columnCount(); ++pos) {
        const int field = fieldAtPosition(pos);
        if (AsciiText::equalFolded(columnTitle(field), title)) return field;
    }
    return -1;
}

QString RecordGrid::columnTitle(int field) const {
    return model_->headerData(field, Qt::Horizontal, Qt::DisplayRole).toString();
}

void RecordGrid::fitColumns() {
    // Measures at most FitSampleRows rows, as set in the constructor; each new size passes through
    // sectionResized and so also updates widths_.
    resizeColumnsToContents();
}

int RecordGrid::knownColumnWidth(int field) const {
    // A shown column reports its header size. A hidden one, whose section size is 0, reports the
    // width last recorded in widths_, or the header's default of 100 when it never had one.
    const int shown = horizontalHeader()->sectionSize(field);
    if (!isColumnHidden(field) && shown > 0) return shown;
    return widths_.value(field, horizontalHeader()->defaultSectionSize());
}

QList<ColumnLayoutItem> RecordGrid::columnLayout() const {
    QList<ColumnLayoutItem> items;
    for (int pos = 0; pos < model()->columnCount(); ++pos) {
        const int field = fieldAtPosition(pos);
        ColumnLayoutItem item;
        item.caption = columnTitle(field);
        item.width = knownColumnWidth(field);
        // index is the display position, not the field.
        item.index = pos;
        item.visible = !isColumnHidden(field);
        items << item;
    }
    return items;
}

void RecordGrid::setKnownColumnWidth(int field, int width) {
    // The width is stored in widths_ as well, because knownColumnWidth reads a hidden column's
    // width from there.
    widths_.insert(field, width);
    horizontalHeader()->resizeSection(field, width);
}

void RecordGrid::mousePressEvent(QMouseEvent* event) {
    // Presses outside the cells go to QTableView. A press on a cell does not reach the base class,
    // so the view's own press handling does not run for cells.
    const QModelIndex idx = indexAt(event->position().toPoint());
    pressedOnCell_ = idx.isValid();
    if (!idx.isValid()) {
        QTableView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const RecordTable::Bookmark bm = table_->visibleBookmark(idx.row());
    // The table moves first; if it refuses (a record that cannot be posted), the press ends with
    // the selection and highlight unchanged.
    if (!moveTo(bm)) return;
    // Only Ctrl and Shift are kept, so Ctrl+Alt counts as Ctrl, while Ctrl+Shift differs from Ctrl
    // and replaces the selection.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (event->button() == Qt::RightButton) {
        // The right button adds the row without clearing the others. Other buttons besides left
        // and right only move the table.
        selection_.add(bm);
    } else if (event->button() == Qt::LeftButton) {
        if (mods == Qt::ControlModifier) {
            if (selection_.contains(bm))
                selection_.remove(bm);
            else
                selection_.add(bm);
        } else {
            selection_.clear();
            selection_.add(bm);
        }
    }
    // The table is already on bm by now, so currentChanged finds the bookmarks equal and does not
    // move the table again.
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    model_->refreshMarks();
}

void RecordGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    // The signals are sent only for a press that began on a cell; the flag is reset so that a
    // later release after a press elsewhere sends nothing.
    if (!pressedOnCell_) return;
    pressedOnCell_ = false;
    emit mouseUp(event->button(), event->modifiers());
    emit cellClicked();
}

void RecordGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class is not called, so a double click does not reach QTableView's own double-click
    // handling.
    if (indexAt(event->position().toPoint()).isValid()) emit gridDoubleClicked();
}

void RecordGrid::enterEvent(QEnterEvent* event) {
    QTableView::enterEvent(event);
    emit mouseEntered();
}

void RecordGrid::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is removed, so Ctrl with the keypad's +, - or * works like the main keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_A:
            selectAll();
            return;
        case Qt::Key_Minus:
            clearSelectedRows();
            return;
        case Qt::Key_Asterisk:
            invertSelection();
            return;
        case Qt::Key_Plus:
            fitColumns();
            return;
        case Qt::Key_W:
            emit columnChooserRequested();
            return;
        default:
            break;
        }
    }
    if (mods == Qt::NoModifier) {
        // A page is the number of rows that fit the viewport, less one, and at least 1. For
        // example, 400 pixels / 24 per row = 16 rows, so the move is 15.
        const int page = qMax(1, viewport()->height() / qMax(1, verticalHeader()->defaultSectionSize()) - 1);
        switch (event->key()) {
        // These keys move the table, not the view; the highlight then follows through the table's
        // currentChanged connection to followCurrent.
        case Qt::Key_Up:
            guarded(this, [this] { table_->prior(); });
            return;
        case Qt::Key_Down:
            guarded(this, [this] { table_->next(); });
            return;
        case Qt::Key_PageUp:
            guarded(this, [&] { table_->moveBy(-page); });
            return;
        case Qt::Key_PageDown:
            guarded(this, [&] { table_->moveBy(page); });
            return;
        case Qt::Key_Home:
            guarded(this, [this] { table_->first(); });
            return;
        case Qt::Key_End:
            guarded(this, [this] { table_->last(); });
            return;
        default:
            break;
        }
    }
    // Other keys, Left and Right among them, go to QTableView; a move to another row made there
    // reaches the table through currentChanged.
    QTableView::keyPressEvent(event);
}
