#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;
class RecordGrid;

// The column chooser of the record grid: one row per column (visible, title, width) that the user ticks,
// reorders and sizes; "Anwenden" and OK apply the list to the grid.
class RxDBGridColumsForm : public QDialog {
    Q_OBJECT
public:
    explicit RxDBGridColumsForm(RecordGrid* grid, QWidget* parent = nullptr);

    // Fills the list from the grid's columns in their current order.
    void FillColumnsGrid();
    // Applies the list to the grid: visibility, order and width of every column the list names.
    void ApplyColumnsGrid();
    // The list (for tests).
    QTableWidget* list() const { return StringGrid1; }

    // Opens the chooser for the grid, applies it on OK and frees it.
    static void ShowColumnsChooserForm(RecordGrid* grid, QWidget* parent);

    // Dialog handlers.
    void AlleOn();
    void AlleOff();
    void sbUpClick();
    void sbDownClick();
    void btnApplyClick();
    void btnOKClick();

private:
    void swapRows(int a, int b);
    void validateWidth(QTableWidgetItem* item);
    RecordGrid* grid_;
    QTableWidget* StringGrid1;
    QCheckBox* Alle;
    QToolButton* sbUp;
    QToolButton* sbDown;
    QPushButton* btnApply;
    QPushButton* btnOK;
    bool filling_ = false;
};
