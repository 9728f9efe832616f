#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The search dialog: the search text, the field for the first look at the keys, whole words and backwards. It is
// made once with the main window and keeps what the user entered from one search to the next, whichever button
// closed it; each time it is shown, the field choice starts on its first item again.
class Suchdialog : public QDialog {
    Q_OBJECT
public:
    explicit Suchdialog(QWidget* parent = nullptr);

    // Fills the field choice with the list, shows the dialog modally and keeps its values; true when it was closed
    // with OK.
    bool Execute(const QStringList& fields);
    // Puts the current language's texts on the dialog and selects the first field item.
    void FormShow();

    // What the dialog holds.
    QString searchText() const;
    int fieldItem() const;
    bool wholeWords() const;
    bool backwards() const;

    QLineEdit* EditSuche;
    QLabel* EditSucheLabel;
    QComboBox* Suche_Feldauswahl;
    QLabel* Undzwarhier;
    QCheckBox* CheckBoxGanzeWoerter;
    QCheckBox* CheckBoxRueckwaerts;
    QLabel* Hinweis_Weitersuchen;
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    void showEvent(QShowEvent* event) override;
};
