#pragma once

#include "columnlayoutstore.h"
#include "recordtable.h"
#include "selectedrows.h"

#include <QHash>
#include <QTableView>

class RecordTableModel;

// The record grid: one row per shown record, one column per field (the column's logical index is the field
// index), whole-row selection held as bookmarks, sorting and layout left to the window.
class RecordGrid : public QTableView {
    Q_OBJECT
public:
    // How many rows fitting the column widths measures at most: those in view, then those nearest them.
    static constexpr int FitSampleRows = 200;

    explicit RecordGrid(RecordTable* table, QWidget* parent = nullptr);

    RecordTableModel* recordModel() const { return model_; }
    // The selected rows (bookmarks, in the order of selection).
    SelectedRows& selectedRows() { return selection_; }
    // Marks the current record's row as selected.
    void selectCurrentRow();
    // Selects every shown record.
    void selectAll() override;
    // Clears the selection.
    void clearSelectedRows();
    // Inverts the selection over the shown records.
    void invertSelection();

    // The position (from 0) of the column of a field, or -1.
    int columnPosition(int field) const;
    // Moves the column of a field to a position.
    void moveColumnTo(int field, int position);
    // The field whose column is at a position, or -1.
    int fieldAtPosition(int position) const;
    // The field of the first column (in display order) whose title equals the text, ignoring ASCII case; -1.
    int fieldByTitle(const QString& title) const;
    // The title of a field's column.
    QString columnTitle(int field) const;
    // Fits every column's width to its contents.
    void fitColumns();
    // The width of a field's column, hidden columns included (their width for when they are shown again).
    int knownColumnWidth(int field) const;
    // Sets the width of a field's column, hidden or not.
    void setKnownColumnWidth(int field, int width);
    // Every column in display order: its title, known width, position and whether it is shown.
    QList<ColumnLayoutItem> columnLayout() const;

signals:
    // A column title was clicked (the column's field).
    void titleClicked(int field);
    // A cell was clicked (after the grid has handled the click).
    void cellClicked();
    // A mouse button was released over the grid's cells.
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // A double click on a cell.
    void gridDoubleClicked();
    // Ctrl+W: the column chooser was asked for.
    void columnChooserRequested();
    // The mouse entered the grid.
    void mouseEntered();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    // Whatever moves the highlight (keys of the view included) moves the record table with it.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followCurrent();
    bool moveTo(RecordTable::Bookmark bm);
    RecordTable* table_;
    RecordTableModel* model_;
    SelectedRows selection_;
    QHash<int, int> widths_; // last width of each column that was not hidden
    bool pressedOnCell_ = false;
    bool following_ = false; // the highlight follows the table, not the other way round
    int lastColumn_ = 0;
};
