// The HTML bibliography and the Word bibliography style sheet.
#include "dialogservice.h"
#include "form1.h"
#include "guard.h"
#include "helpers.h"
#include "htmlbibliography.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "statusbar.h"
#include "wordstylesheet.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>

void Form1::connectBibliography() {
    connect(ribbonButton("HTMLEx"), &QToolButton::clicked, this, &Form1::HTMLExClick);
    connect(ribbonButton("WordStyleSheet"), &QToolButton::clicked, this, &Form1::BCButtonWord1ButtonClick);
}

bool Form1::confirmOverwrite(const QString& file) {
    if (!QFileInfo::exists(file)) return true;
    klang(QStringLiteral("frage.wav"));
    return DialogService::instance().askBeforeLoss(this,
                                                   rs(rs_x_datei_ueberschreiben).arg(QDir::toNativeSeparators(file)));
}

void Form1::HTMLExClick() {
    SelectedRows& rows = Tabelle->selectedRows();
    rows.prune(Main);
    if (rows.count() == 0) return;
    klang(QStringLiteral("open.wav"));
    DialogService& dialogs = DialogService::instance();
    QString file = dialogs.saveFileName(this, rs(rs_exportierennach) + QStringLiteral(" HTML"),
                                        saveDialogStart(QString()), QStringLiteral("(*.htm) (*.htm *.HTM)"), false);
    if (file.isEmpty()) return;
    // The name that is written is the one asked about.
    file = WithDefaultExtension(file, QStringLiteral(".htm"));
    if (!confirmOverwrite(file)) return;
    lastFileName_ = file;

    QList<RecordTable::Bookmark> records;
    const bool written = guarded(this, [&] {
        // One selected row stands for every record the grid shows.
        records = selectedOrAllRecords();
        Detached detached(this);
        showActivity(rs(rs_literaturverzeichniswirderstellt));
        HtmlBibliography bibliography(Main, BibliographyTemplate, state_.proseText());
        bibliography.setProgress(progressReporter());
        bibliography.write(file, rs(rs_literaturverzeichnis), records);
    });
    if (!written) return; // a failed export is reported and never offered for viewing
    // The record written last becomes the current one, with the table attached so that the editor follows.
    if (!records.isEmpty()) Main.gotoBookmark(records.last());
    klang(QStringLiteral("frage.wav"));
    if (dialogs.askYesNo(this, rs(rs_erzeugtedateiansehen))) dialogs.openUrl(file);
}

void Form1::BCButtonWord1ButtonClick() {
    klang(QStringLiteral("knock.wav"));
    DialogService& dialogs = DialogService::instance();
    QString file = dialogs.saveFileName(this, rs(rs_formatvorlageerstellen), saveDialogStart(QString()),
                                        QStringLiteral("(*.xsl) (*.xsl *.XSL)"), false);
    if (file.isEmpty()) return;
    file = WithExtension(file, QStringLiteral(".xsl"));
    if (!confirmOverwrite(file)) return;
    lastFileName_ = file;
    const bool written = guarded(
        this, [&] { WordStyleSheet(Main, CitationTemplate, BibliographyTemplate, QDate::currentDate()).write(file); });
    if (written) dialogs.showMessage(this, rs(rs_msbib));
}
