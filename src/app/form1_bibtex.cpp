// BibTeX import and export, and the dialogs of the @string list and the preamble.
#include "bibtexreader.h"
#include "bibtexwriter.h"
#include "dialogservice.h"
#include "form1.h"
#include "form_preambel.h"
#include "form_strings.h"
#include "guard.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "statusbar.h"
#include "stringlistfile.h"
#include "usererror.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>

void Form1::connectBibTeX() {
    connect(ribbonButton("BibTeXImportieren"), &QToolButton::clicked, this, &Form1::BtnBibImportClick);
    connect(ribbonButton("ExportNachBibTeX"), &QToolButton::clicked, this, &Form1::ExportNachBibTeXClick);
    connect(ribbonButton("BtStrings"), &QToolButton::clicked, this, &Form1::BtStringsClick);
    connect(ribbonButton("BtnPreamble"), &QToolButton::clicked, this, &Form1::BtnPreambleClick);
    abbreviationPicker = [this] {
        Form_Strings picker(ConfigDir, this);
        picker.setPickMode();
        picker.exec();
        return picker.chosenAbbreviation();
    };
}

std::function<void(int, int)> Form1::progressReporter() {
    // The bar moves by whole percents and is drawn at most every 40 ms (and at the end), so a long file costs no
    // more redrawing than a short one and a fast one no more than a few dozen drawings a second.
    QElapsedTimer clock;
    clock.start();
    // The clock is read only when the percent changes: the reporter is called for every line of a file.
    return [this, seen = -1, drawn = qint64(-1), clock](int done, int total) mutable {
        const int percent = total > 0 ? int(qint64(done) * 100 / total) : 0;
        if (percent == seen && done < total) return;
        seen = percent;
        const qint64 now = clock.elapsed();
        if (drawn >= 0 && now - drawn < 40 && done < total) return;
        drawn = now;
        ProgressBar1->setValue(percent);
        ProgressBar1->repaint();
        StatusBar1->repaint();
    };
}

void Form1::BtnBibImportClick() {
    klang(QStringLiteral("open.wav"));
    const QString file = DialogService::instance().openFileName(this, rs(rs_ausbibteximportieren), lastFileName_,
                                                                rs(rs_bibtexdatenbank_lang));
    if (file.isEmpty()) return;
    lastFileName_ = file;
    KPageControl->hide();
    Panel_Tabelle->hide();
    BibTeXReader::Result result;
    {
        Detached detached(this);
        showActivity(rs(rs_importiere));
        guarded(this, [&] {
            BibTeXReader reader(Main, ConfigDir);
            reader.setProgress(progressReporter());
            result = reader.readFile(file);
        });
    }
    KPageControl->show();
    Panel_Tabelle->show();
    Tabelle->fitColumns();
    guarded(this, [this] { Main.first(); });
    if (result.duplicateRecNo > 0) DialogService::instance().showMessage(this, rs(rs_hinweis));
    const QString message = BibTeXReader::message(result);
    if (!message.isEmpty()) DialogService::instance().showMessage(this, message);
}

void Form1::ExportNachBibTeXClick() {
    if (!Main.active() || Main.isEmpty()) return;
    klang(QStringLiteral("open.wav"));
    showActivity(rs(rs_exportiere));
    QString file = DialogService::instance().saveFileName(this, rs(rs_exportierennach) + QStringLiteral(" BibTeX"),
                                                          lastFileName_, rs(rs_bibtexdatenbank_kurz), true);
    if (file.isEmpty()) return;
    file = BibTeXWriter::withBibExtension(file);
    lastFileName_ = file;
    // A record still being edited is posted with the table attached, so it gets its key and time stamp.
    if (!postOpenEdit()) return;
    bool written = false;
    BibTeXWriter::Result result;
    {
        Detached detached(this);
        guarded(this, [&] {
            BibTeXWriter writer(Main, ConfigDir);
            writer.setProgress(progressReporter());
            writer.setAbstractToText(abstractToText);
            result = writer.write(file);
            written = true;
        });
    }
    if (!written) return; // a failed export is reported and never offered for viewing
    const QString adjusted = BibTeXWriter::adjustedMessage(result);
    if (!adjusted.isEmpty()) DialogService::instance().showMessage(this, adjusted);
    klang(QStringLiteral("frage.wav"));
    if (!DialogService::instance().askYesNo(this, rs(rs_erzeugtedateiansehen))) return;
    guarded(this, [&] {
        Form_preambel viewer(ConfigDir, this);
        viewer.openFile(file);
        viewer.exec();
    });
}

void Form1::BtStringsClick() {
    Form_Strings dialog(ConfigDir, this);
    dialog.setCaption(rs(rs_bibtexstrings));
    klang(QStringLiteral("open.wav"));
    dialog.exec();
}

void Form1::BtnPreambleClick() {
    Form_preambel dialog(ConfigDir, this);
    dialog.setCaption(rs(rs_bibtexpraeambel));
    klang(QStringLiteral("open.wav"));
    dialog.exec();
}
