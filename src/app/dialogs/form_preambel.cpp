/*
 * A text dialog with two modes chosen by its caption: with the preamble caption it edits the
 * preamble file in the configuration folder, and its restore button loads that file's backup. With
 * the caption BibTeX, set by openFile, it shows a given file and writes it back, with cancel and
 * restore hidden. The memo is filled at the first show, and OK writes the lines and closes the
 * dialog only when writing succeeded.
 */
#include "form_preambel.h"

#include "guard.h"
#include "preamblefile.h"
#include "resourcestrings.h"
#include "textfilestore.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Form_preambel::Form_preambel(const QString& configDir, QWidget* parent) : QDialog(parent), configDir_(configDir) {
    setObjectName(QStringLiteral("Form_preambel"));
    resize(739, 623);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // No wrapping, so each memo line is one line of the file.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setMinimumSize(400, 300);
    auto* box = new QDialogButtonBox(this);
    BtnAbort = box->addButton(QDialogButtonBox::Cancel);
    BtnAbort->setObjectName(QStringLiteral("BtnAbort"));
    BtnRestore = box->addButton(QDialogButtonBox::Retry);
    BtnRestore->setObjectName(QStringLiteral("BtnRestore"));
    BtnOK = box->addButton(rs(rs_ok), QDialogButtonBox::AcceptRole);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addWidget(box);
    connect(BtnAbort, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnRestore, &QPushButton::clicked, this, &Form_preambel::BtnRestoreClick);
    connect(BtnOK, &QPushButton::clicked, this, &Form_preambel::BtnOKClick);
}

void Form_preambel::setCaption(const QString& caption) {
    setWindowTitle(caption);
    // The mode follows from the caption, so the caption must be set before the first show.
    editor_ = caption == rs(rs_bibtexpraeambel);
    viewer_ = caption == QLatin1String("BibTeX");
}

void Form_preambel::openFile(const QString& fileName) {
    setCaption(QStringLiteral("BibTeX"));
    fileName_ = fileName;
    // The text is loaded before the dialog is shown; editor_ is false for this caption, so
    // FormShow leaves it as it is.
    setText(TextFileStore::readLines(fileName).join(u'\n'));
}

QString Form_preambel::text() const {
    return Memo1->toPlainText();
}

void Form_preambel::setText(const QString& text) {
    Memo1->setPlainText(text);
}

void Form_preambel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void Form_preambel::FormShow() {
    // showEvent comes each time the dialog is shown again; the flag keeps the user's edits from
    // being replaced by the file.
    if (filled_) return;
    filled_ = true;
    BtnAbort->setVisible(!viewer_);
    BtnRestore->setVisible(!viewer_);
    if (!editor_) return;
    guarded(this, [&] {
        const PreambleFile preamble(configDir_);
        // A missing preamble file leaves the memo as it was.
        if (preamble.exists()) setText(preamble.lines().join(u'\n'));
    });
}

void Form_preambel::BtnRestoreClick() {
    guarded(this, [&] {
        const PreambleFile preamble(configDir_);
        if (preamble.backupExists()) setText(preamble.backupLines().join(u'\n'));
    });
}

void Form_preambel::BtnOKClick() {
    QStringList lines = text().split(u'\n');
    // A text ending in a newline splits with a trailing empty entry: "a\nb\n" gives a, b and an
    // empty string. Dropping it keeps each save from adding a blank line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    const bool written = guarded(this, [&] {
        if (editor_)
            PreambleFile(configDir_).replace(lines);
        else if (viewer_ && !fileName_.isEmpty())
            TextFileStore::writeLines(fileName_, lines);
    });
    // When writing fails the dialog stays open with the text, so the user can try again or cancel.
    if (written) accept();
}
