#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The setup form of the grid's spreadsheet copy: the sheet's name and whether the column titles head the sheet.
// OK stays off while the name is one a spreadsheet program would refuse, with the reason shown below it.
class SpreadsheetSetupForm : public QDialog {
    Q_OBJECT
public:
    SpreadsheetSetupForm(const QString& caption, const QString& sheetName, bool titleRow, QWidget* parent = nullptr);
    QString sheetName() const;
    bool titleRow() const;

    QLineEdit* EditSheetName = nullptr;
    QCheckBox* CheckTitleRow = nullptr;
    QLabel* LabelHint = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    void nameChanged();
};
