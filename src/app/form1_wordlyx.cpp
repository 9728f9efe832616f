// Word bibliography source lists and citations sent to LyX.
#include "dialogservice.h"
#include "form1.h"
#include "guard.h"
#include "lyxpipe.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "wordsourcelist.h"

#include <QToolButton>

void Form1::connectWordLyX() {
    connect(ribbonButton("WordXML"), &QToolButton::clicked, this, &Form1::WordXMLExportClick);
    connect(ribbonButton("LyXEx"), &QToolButton::clicked, this, &Form1::LyXClick);
}

void Form1::WordXMLExportClick() {
    klang(QStringLiteral("open.wav"));
    DialogService& dialogs = DialogService::instance();
    if (!dialogs.askBeforeLoss(this, rs(rs_wordxml))) return;
    QString file = dialogs.saveFileName(this, rs(rs_exportierennach) + QStringLiteral(" Word-XML"),
                                        saveDialogStart(QStringLiteral("Sources.xml")),
                                        QStringLiteral("(*.xml) (*.xml *.XML)"), false);
    if (file.isEmpty()) return;
    // The name that is written is the one asked about.
    file = WordSourceList::fileNameFor(file);
    if (!confirmOverwrite(file)) return;
    lastFileName_ = file;
    guarded(this, [&] {
        // A record still being edited is posted with the table attached, so it gets its key and time stamp.
        if (Main.active()) Main.checkBrowseMode();
        Detached detached(this);
        WordSourceList(Main, state_.proseText()).write(file);
    });
}

void Form1::LyXClick() {
    klang(QStringLiteral("click.wav"));
    SelectedRows& rows = Tabelle->selectedRows();
    rows.prune(Main);
    if (rows.count() != 1) {
        DialogService::instance().showMessage(this, rs(rs_bittegenaueinendatensatz));
        return;
    }
    guarded(this, [&] { LyXPipe::send(LyXPipe::defaultPath(), LyXPipe::citationLine(Main.asUtf8(Fld::Kuerzel))); });
}
