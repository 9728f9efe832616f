#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

// The text dialog of the preamble. Its caption chooses the mode:
// - rs_bibtexpraeambel ("BibTeX-Präambel einfügen/bearbeiten"): edits "quorix.pre" of the configuration folder. OK
//   saves what was typed (the previous preamble becomes "preambel.bak"); Cancel and Esc save nothing; the restore
//   button loads "preambel.bak" into the editor, to be saved with OK.
// - "BibTeX" (set by openFile): shows a written BibTeX file for editing; OK writes the text back to that file.
// A file that cannot be written is reported and the dialog stays open.
// Use: Form_preambel dlg(ConfigDir, this); dlg.setCaption(rs(rs_bibtexpraeambel)); dlg.exec();
//      or: Form_preambel dlg(ConfigDir, this); dlg.openFile(fileName); dlg.exec();
class Form_preambel : public QDialog {
    Q_OBJECT
public:
    // The dialog for the configuration folder (its path ends with "/").
    explicit Form_preambel(const QString& configDir, QWidget* parent = nullptr);

    // Sets the caption, which chooses the mode.
    void setCaption(const QString& caption);
    // Viewer mode on a file: caption "BibTeX", the file's text in the editor. Throws ExchangeError when the file
    // cannot be read.
    void openFile(const QString& fileName);
    // True in viewer mode.
    bool viewerMode() const { return viewer_; }
    // The editor's text.
    QString text() const;
    // Replaces the editor's text.
    void setText(const QString& text);

public slots:
    // Fills the editor for the mode (runs when the dialog is shown).
    void FormShow();
    // Loads the previous preamble into the editor, when there is one.
    void BtnRestoreClick();
    // OK: saves as the mode says and closes; stays open when the file cannot be written.
    void BtnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString configDir_;
    QString fileName_;
    bool editor_ = false;
    bool viewer_ = false;
    bool filled_ = false;
    QPlainTextEdit* Memo1;
    QPushButton* BtnAbort;
    QPushButton* BtnRestore;
    QPushButton* BtnOK;
};
