#pragma once

#include <QDialog>
#include <QLocale>

class QDialogButtonBox;
class QTableWidget;
class RecordTable;

// The collection values: one row with the sum of the prices for each status (acquired, ordered, lent, wish list),
// and an OK button.
// Use: Form_Werte dlg(this); dlg.ComputeValues(Main, QLocale()); dlg.exec();
class Form_Werte : public QDialog {
    Q_OBJECT
public:
    explicit Form_Werte(QWidget* parent = nullptr);

    // Titles the grid's columns with the status names and fills its value row with the sums of the records the
    // table's filter shows, formatted for the locale; the table's cursor does not move. Throws TableError when
    // the table lacks the price or status field.
    void ComputeValues(const RecordTable& table, const QLocale& locale);

private:
    QTableWidget* StringGrid1;
    QDialogButtonBox* ButtonPanel1;
};
