#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QPushButton;
class QTableWidget;

// The two-column list dialog. Its caption chooses what it edits:
// - rs_bibtexstrings ("BibTeX Strings einfügen/bearbeiten"): the @string list "strings.qrx" of the configuration
//   folder, shown sorted without regard to case; OK writes the rows back (name=text, in the order shown).
// - rs_kategorienaendern ("Kategorien ändern"): the rows of CategoryList ("A = name" ...); OK puts the edited rows
//   back into CategoryList. Nothing is written to disk.
// - any other caption: nothing is shown and nothing written.
// setPickMode() makes it a chooser of an @string name instead (double click on a field editor): OK or a double click
// on a row sets chosenAbbreviation().
// Use: Form_Strings dlg(ConfigDir, this); dlg.setCaption(rs(rs_bibtexstrings)); dlg.exec();
class Form_Strings : public QDialog {
    Q_OBJECT
public:
    enum class Mode { None, Strings, Categories, Pick };

    // The dialog for the configuration folder (its path ends with "/").
    explicit Form_Strings(const QString& configDir, QWidget* parent = nullptr);

    // Sets the caption, which chooses the mode (see above).
    void setCaption(const QString& caption);
    // Shows the @string list to pick a name from (caption rs_bibtexstrings).
    void setPickMode();
    // The mode the caption chose.
    Mode mode() const { return mode_; }
    // The @string name chosen in pick mode; empty when none was chosen.
    QString chosenAbbreviation() const { return chosen_; }
    // The rows as name=text lines, in the order shown.
    QStringList rows() const;

    // The rows the category mode shows and, after OK, the edited rows.
    QStringList CategoryList;

public slots:
    // Fills the list for the mode (runs when the dialog is shown).
    void FormShow();
    // OK: keeps the rows as the mode says; a file that cannot be written is reported and the dialog stays open.
    void BitBtn4Click();
    // "+": adds an empty row and starts editing its name.
    void addRow();
    // "-": removes the current row.
    void removeRow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill(const QStringList& lines, const QString& nameTitle, const QString& textTitle);
    void pickRow(int row);

    QString configDir_;
    Mode mode_ = Mode::None;
    QString chosen_;
    bool filled_ = false;
    QTableWidget* ValueListEditor1;
    QPushButton* BtnPlus;
    QPushButton* BtnMinus;
    QPushButton* BitBtn4;
};
