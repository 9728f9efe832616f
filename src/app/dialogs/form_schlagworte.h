#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// The keyword picker: puts a record's keywords together from the keywords of all records and from new ones. The
// caller sets the caption, runs Execute and, after OK, stores keywords(). Only OK counts: the close box and Esc
// leave the record's keywords as they were.
class Form_schlagworte : public QDialog {
    Q_OBJECT
public:
    explicit Form_schlagworte(QWidget* parent = nullptr);

    // Shows the record's keywords (split from the keyword text) beside all keywords; true when closed with OK.
    bool Execute(const QStringList& allKeywords, const QString& keywordText);
    // The record's keywords as edited, in the order shown.
    QStringList keywords() const;

    // Adds the text of Edit1, unchanged, at the end of the record's keywords.
    void BitBtn2Click();
    // Adds the entry chosen in the list of all keywords to the record's keywords.
    void BitBtn1Click();
    void GesamtlisteDblClick();
    // Deletes the chosen entry of the record's keywords.
    void BitBtn4Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enter in Edit1 adds its text and leaves the dialog open; true when the key was used.
    bool Edit1KeyDown(int key);

    QLineEdit* Edit1;
    QToolButton* BitBtn2;
    QListWidget* Schlagwortliste;
    QToolButton* BitBtn1;
    QToolButton* BitBtn4;
    QListWidget* Gesamtliste;
    QPushButton* BitBtn3;
};
