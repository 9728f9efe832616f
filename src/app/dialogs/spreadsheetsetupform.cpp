/*
 * Asks for the sheet name, and whether to add a title row, before the grid is copied as a
 * spreadsheet. Each change to the name runs nameChanged, which asks OdsSpreadsheet::validSheetName
 * and enables OK only for a valid name. For an invalid name it shows the fixed hint. The caller
 * reads sheetName() and titleRow() once the dialog is accepted.
 */
#include "spreadsheetsetupform.h"

#include "odsspreadsheet.h"
#include "resourcestrings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SpreadsheetSetupForm::SpreadsheetSetupForm(const QString& caption, const QString& sheetName, bool titleRow,
                                           QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("SpreadsheetSetupForm"));
    setWindowTitle(caption);
    EditSheetName = new QLineEdit(sheetName, this);
    EditSheetName->setObjectName(QStringLiteral("EditSheetName"));
    EditSheetName->setMinimumWidth(260);
    CheckTitleRow = new QCheckBox(rs(rs_x_titelzeile), this);
    CheckTitleRow->setObjectName(QStringLiteral("CheckTitleRow"));
    CheckTitleRow->setChecked(titleRow);
    // The hint keeps this one text; nameChanged only shows or hides it.
    LabelHint = new QLabel(rs(rs_x_blattname_ungueltig), this);
    LabelHint->setObjectName(QStringLiteral("LabelHint"));
    LabelHint->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    BtnOK = buttons->addButton(rs(rs_ok), QDialogButtonBox::AcceptRole);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = buttons->addButton(rs(rs_x_abbrechen), QDialogButtonBox::RejectRole);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto* form = new QFormLayout;
    form->addRow(rs(rs_x_tabellenblattname), EditSheetName);
    form->addRow(QString(), CheckTitleRow);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(LabelHint);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(EditSheetName, &QLineEdit::textChanged, this, &SpreadsheetSetupForm::nameChanged);
    // textChanged does not fire for the text given to the constructor, so this call checks the
    // starting name and sets OK and the hint before the first show.
    nameChanged();
}

QString SpreadsheetSetupForm::sheetName() const {
    // The text is returned untrimmed, exactly as validSheetName judged it.
    return EditSheetName->text();
}

bool SpreadsheetSetupForm::titleRow() const {
    return CheckTitleRow->isChecked();
}

void SpreadsheetSetupForm::nameChanged() {
    const bool valid = OdsSpreadsheet::validSheetName(EditSheetName->text());
    BtnOK->setEnabled(valid);
    LabelHint->setVisible(!valid);
}
