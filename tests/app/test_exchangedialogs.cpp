/*
 * Checks the dialog that edits the abbreviation file strings.qrx or the category names, and the
 * dialog that edits the preamble file quorix.pre or shows any other file, by driving their buttons
 * and table cells and then reading back the files and lists. Each test builds its dialog on the
 * stack against a fresh temporary directory, so the dialog is destroyed when the test returns.
 * Form_Strings chooses its mode from the caption set before show: the strings caption loads the
 * file, the category caption shows CategoryList, and any other caption shows nothing. Where a
 * dialog must run modally, a zero timer queued before exec does the clicking inside exec's own
 * event loop. ScriptedDialogs collects the messages a dialog would show, so a failed write can be
 * counted without a window.
 */
#include "form_preambel.h"
#include "form_strings.h"
#include "resourcestrings.h"
#include "scripteddialogs.h"
#include "testfiles.h"

#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// Texts of the first two column headers; both header items must exist, as they do in the dialog's
// table.
QStringList headers(QTableWidget* t) {
    return {t->horizontalHeaderItem(0)->text(), t->horizontalHeaderItem(1)->text()};
}
} // namespace

class TestExchangeDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Ends with a slash, so file names are appended directly; the dialogs take it the same way as
    // a directory prefix.
    QString cfg_;

private slots:
    // Runs before every test; assigning the new QTemporaryDir deletes the previous one and its
    // files, so no test sees another's files.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        cfg_ = dir_->path() + QLatin1Char('/');
    }

    // The file's lines are out of order and the table lists them sorted without regard to case:
    // acm, IEEE, jgr. The edited acm row is then removed, so its new text never reaches the file.
    // Kept lines are written with their own spacing around "=", while the added row is written as
    // "new=New text".
    void stringsEditorShowsSortedListAndSavesOnOk() {
        ScriptedDialogs dialogs;
        writeFile(cfg_ + "strings.qrx", "jgr = Journal of Geophysical Research\nIEEE = {IEEE Press}\nacm=ACM\n");
        Form_Strings dlg(cfg_);
        dlg.setCaption(rs(rs_bibtexstrings));
        QCOMPARE(dlg.mode(), Form_Strings::Mode::Strings);
        dlg.show();
        auto* table = dlg.findChild<QTableWidget*>("ValueListEditor1");
        QVERIFY(table);
        QCOMPARE(headers(table), (QStringList{"Abkürzung", "Text"}));
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("acm"));
        QVERIFY(dlg.findChild<QPushButton*>("BtnPlus")->isVisible());
        table->item(0, 1)->setText(QStringLiteral("Association for Computing Machinery"));
        dlg.findChild<QPushButton*>("BtnMinus")->click(); // removes the current row, the first
        QCOMPARE(table->rowCount(), 2);
        dlg.findChild<QPushButton*>("BtnPlus")->click();
        table->item(2, 0)->setText(QStringLiteral("new"));
        table->item(2, 1)->setText(QStringLiteral("New text"));
        // BitBtn4 is the OK button: it accepts the dialog and writes the table back.
        dlg.findChild<QPushButton*>("BitBtn4")->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(readFile(cfg_ + "strings.qrx"),
                 QByteArray("IEEE = {IEEE Press}\njgr = Journal of Geophysical Research\nnew=New text\n"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void stringsEditorWritesNothingWithoutOk() {
        writeFile(cfg_ + "strings.qrx", "b=2\na=1\n");
        Form_Strings dlg(cfg_);
        dlg.setCaption(rs(rs_bibtexstrings));
        // Queued before exec, so it runs inside the modal loop; the changed cell is thrown away
        // with the reject.
        QTimer::singleShot(0, &dlg, [&] {
            dlg.findChild<QTableWidget*>("ValueListEditor1")->item(0, 1)->setText("changed");
            dlg.reject();
        });
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
        QCOMPARE(readFile(cfg_ + "strings.qrx"), QByteArray("b=2\na=1\n"));
    }

    void stringsEditorReportsAFailedWrite() {
        ScriptedDialogs dialogs;
        // The directory "missing/" does not exist, so the write fails and produces exactly one
        // message.
        Form_Strings dlg(cfg_ + "missing/");
        dlg.setCaption(rs(rs_bibtexstrings));
        dlg.show();
        dlg.findChild<QPushButton*>("BtnPlus")->click();
        auto* table = dlg.findChild<QTableWidget*>("ValueListEditor1");
        table->item(0, 0)->setText("x");
        dlg.BitBtn4Click();
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dlg.isVisible()); // not closed as if saved
    }

    void categoryMode() {
        Form_Strings dlg(cfg_);
        dlg.setCaption(rs(rs_kategorienaendern));
        // The list is set after the caption and before show, which fills the table from it.
        dlg.CategoryList = QStringList{"A = Bücher", "B = B", "C = C", "D = D", "E = E"};
        QCOMPARE(dlg.mode(), Form_Strings::Mode::Categories);
        dlg.show();
        auto* table = dlg.findChild<QTableWidget*>("ValueListEditor1");
        QCOMPARE(headers(table), (QStringList{"Kategorie", "Bezeichnung"}));
        QCOMPARE(table->rowCount(), 5);
        QVERIFY(!dlg.findChild<QPushButton*>("BtnPlus")->isVisible());
        QVERIFY(!dlg.findChild<QPushButton*>("BtnMinus")->isVisible());
        QVERIFY(!(table->item(1, 0)->flags() & Qt::ItemIsEditable));
        // The leading space does not survive: the stored row is "B = Zeitschriften".
        table->item(1, 1)->setText(QStringLiteral(" Zeitschriften"));
        QTimer::singleShot(0, &dlg, [&] { dlg.findChild<QPushButton*>("BitBtn4")->click(); });
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
        QCOMPARE(dlg.CategoryList, (QStringList{"A = Bücher", "B = Zeitschriften", "C = C", "D = D", "E = E"}));
        // Category mode changes only CategoryList and writes no strings file.
        QVERIFY(!QFile::exists(cfg_ + "strings.qrx"));
    }

    void categoryListKeptWithoutOk() {
        Form_Strings dlg(cfg_);
        dlg.setCaption(rs(rs_kategorienaendern));
        const QStringList rows{"A = A", "B = B", "C = C", "D = D", "E = E"};
        dlg.CategoryList = rows;
        dlg.show();
        dlg.findChild<QTableWidget*>("ValueListEditor1")->item(0, 1)->setText("x");
        dlg.reject();
        QCOMPARE(dlg.CategoryList, rows);
    }

    // A caption that names neither mode leaves the table empty, and OK then writes nothing.
    void otherCaptionShowsAndWritesNothing() {
        writeFile(cfg_ + "strings.qrx", "a=1\n");
        Form_Strings dlg(cfg_);
        dlg.setCaption(QStringLiteral("Something"));
        dlg.show();
        QCOMPARE(dlg.findChild<QTableWidget*>("ValueListEditor1")->rowCount(), 0);
        dlg.BitBtn4Click();
        QCOMPARE(readFile(cfg_ + "strings.qrx"), QByteArray("a=1\n"));
    }

    void pickModeHandsBackTheName() {
        writeFile(cfg_ + "strings.qrx", "jgr = Journal of Geophysical Research\nacm=ACM\n");
        Form_Strings dlg(cfg_);
        dlg.setPickMode();
        dlg.show();
        auto* table = dlg.findChild<QTableWidget*>("ValueListEditor1");
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The signal is emitted directly instead of a mouse double click. Row 1 of the sorted list
        // (acm, jgr) is jgr, and any column of the row picks it.
        emit table->cellDoubleClicked(1, 1);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.chosenAbbreviation(), QStringLiteral("jgr"));
        QCOMPARE(readFile(cfg_ + "strings.qrx"), QByteArray("jgr = Journal of Geophysical Research\nacm=ACM\n"));
    }

    void pickModeCancelledChoosesNothing() {
        writeFile(cfg_ + "strings.qrx", "acm=ACM\n");
        Form_Strings dlg(cfg_);
        dlg.setPickMode();
        QTimer::singleShot(0, &dlg, &QDialog::reject);
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
        QVERIFY(dlg.chosenAbbreviation().isEmpty());
    }

    void preambleEditorSavesWhatWasTypedOnOk() {
        ScriptedDialogs dialogs;
        writeFile(cfg_ + "quorix.pre", "\"\\input old\"\n");
        Form_preambel dlg(cfg_);
        dlg.setCaption(rs(rs_bibtexpraeambel));
        dlg.show();
        // The trailing newline of the file is not shown; saving adds it back.
        QCOMPARE(dlg.text(), QStringLiteral("\"\\input old\""));
        QVERIFY(dlg.findChild<QPushButton*>("BtnAbort")->isVisible());
        QVERIFY(dlg.findChild<QPushButton*>("BtnRestore")->isVisible());
        dlg.findChild<QPlainTextEdit*>("Memo1")->setPlainText("\"\\input new\"\n\"\\input more\"");
        dlg.findChild<QPushButton*>("BtnOK")->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(readFile(cfg_ + "quorix.pre"), QByteArray("\"\\input new\"\n\"\\input more\"\n"));
        // Saving first copies the previous file to preambel.bak.
        QCOMPARE(readFile(cfg_ + "preambel.bak"), QByteArray("\"\\input old\"\n"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void preambleEditorCancelSavesNothing() {
        writeFile(cfg_ + "quorix.pre", "old\n");
        Form_preambel dlg(cfg_);
        dlg.setCaption(rs(rs_bibtexpraeambel));
        QTimer::singleShot(0, &dlg, [&] {
            dlg.setText("typed");
            dlg.findChild<QPushButton*>("BtnAbort")->click();
        });
        QCOMPARE(dlg.exec(), int(QDialog::Rejected));
        QCOMPARE(readFile(cfg_ + "quorix.pre"), QByteArray("old\n"));
        // Cancel neither writes the file nor makes a backup.
        QVERIFY(!QFile::exists(cfg_ + "preambel.bak"));
    }

    // Restore only loads preambel.bak into the editor and leaves the dialog open; quorix.pre
    // changes only when OK is pressed.
    void preambleRestoreLoadsThePreviousVersion() {
        writeFile(cfg_ + "quorix.pre", "current\n");
        writeFile(cfg_ + "preambel.bak", "previous\n");
        Form_preambel dlg(cfg_);
        dlg.setCaption(rs(rs_bibtexpraeambel));
        dlg.show();
        dlg.findChild<QPushButton*>("BtnRestore")->click();
        QCOMPARE(dlg.text(), QStringLiteral("previous"));
        QVERIFY(dlg.isVisible());
        QCOMPARE(readFile(cfg_ + "quorix.pre"), QByteArray("current\n"));
        dlg.BtnOKClick();
        QCOMPARE(readFile(cfg_ + "quorix.pre"), QByteArray("previous\n"));
    }

    void preambleFailedWriteIsReported() {
        ScriptedDialogs dialogs;
        Form_preambel dlg(cfg_ + "missing/");
        dlg.setCaption(rs(rs_bibtexpraeambel));
        dlg.show();
        dlg.setText("x");
        dlg.BtnOKClick();
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dlg.isVisible());
    }

    // openFile switches the dialog to viewer mode for any file. The title becomes BibTeX, the
    // Abort and Restore buttons are hidden, one trailing newline is dropped from the shown text
    // ("\n \n" becomes "\n "), and OK writes the text back with a newline added, leaving
    // quorix.pre alone.
    void viewerShowsAndWritesBackTheFile() {
        const QString file = cfg_ + "out.bib";
        writeFile(file, "@misc{a,\n        TITLE = {T}\n}\n \n");
        Form_preambel dlg(cfg_);
        dlg.openFile(file);
        QVERIFY(dlg.viewerMode());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("BibTeX"));
        QTimer::singleShot(0, &dlg, [&] {
            QVERIFY(!dlg.findChild<QPushButton*>("BtnAbort")->isVisible());
            QVERIFY(!dlg.findChild<QPushButton*>("BtnRestore")->isVisible());
            QCOMPARE(dlg.text(), QStringLiteral("@misc{a,\n        TITLE = {T}\n}\n "));
            dlg.setText(dlg.text().replace("{T}", "{Changed}"));
            dlg.findChild<QPushButton*>("BtnOK")->click();
        });
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
        QCOMPARE(readFile(file), QByteArray("@misc{a,\n        TITLE = {Changed}\n}\n \n"));
        QVERIFY(!QFile::exists(cfg_ + "quorix.pre"));
    }
};

// Creates the application object and runs every private slot as a test, each one preceded by init.
QTEST_MAIN(TestExchangeDialogs)
#include "test_exchangedialogs.moc"
