#pragma once

#include <QAbstractTableModel>

class RecordTable;
class SelectedRows;

// The record table as rows (shown records, in the table's order and filter) and columns (fields) for the grid.
class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RecordTableModel(RecordTable* table, const SelectedRows* selection, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Tells the views that every title is to be read again (after a language switch).
    void refreshTitles();
    // Tells the views that the selection marks changed.
    void refreshMarks();

private:
    RecordTable* table_;
    const SelectedRows* selection_;
    int columns_ = 0;
};
