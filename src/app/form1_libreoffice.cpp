// LibreOffice's bibliography table.
#include "dialogservice.h"
#include "form1.h"
#include "guard.h"
#include "libreofficeexport.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "statusbar.h"
#include "tablewalk.h"

#include <QDir>
#include <QFileInfo>
#include <QToolButton>

// Ties the ribbon button named "Libre_Open" to the export below.
void Form1::connectLibreOffice() {
    connect(ribbonButton("Libre_Open"), &QToolButton::clicked, this, &Form1::Libre_OpenClick);
}

// Before any file has been chosen, only the bare name goes to the dialog. After that, the name is
// put into the folder of the last file. For example, last file "/home/u/x/biblio.dbf" and name
// "biblio.dbf" give "/home/u/x/biblio.dbf".
QString Form1::saveDialogStart(const QString& name) const {
    return lastFileName_.isEmpty() ? name : QFileInfo(lastFileName_).absoluteDir().filePath(name);
}

QList<RecordTable::Bookmark> Form1::selectedOrAllRecords() {
    // A record still being edited belongs to the export with its key and time stamp.
    if (Main.active()) Main.checkBrowseMode();
    SelectedRows& rows = Tabelle->selectedRows();
    // Selection entries that no longer match a record of the table are dropped before counting.
    rows.prune(Main);
    // A single selected row is just the current record, so the export takes the shown records, as
    // it does with none.
    if (rows.count() < 2) return ShownRecords(Main);
    QList<RecordTable::Bookmark> list;
    for (int i = 0; i < rows.count(); ++i)
        list.append(rows.at(i));
    return list;
}

void Form1::Libre_OpenClick() {
    klang(QStringLiteral("open.wav"));
    DialogService& dialogs = DialogService::instance();
    dialogs.showMessage(this, rs(rs_navigierezulibreoffice));
    const QString file = dialogs.saveFileName(this, rs(rs_woistbiblio), saveDialogStart(QStringLiteral("biblio.dbf")),
                                              QStringLiteral("(biblio.dbf) (biblio.dbf biblio.DBF)"), true);
    if (file.isEmpty()) return;
    // Remembered before the export runs, so the next dialog starts in this folder even if writing
    // fails.
    lastFileName_ = file;
    LibreOfficeExport exporter(Main);
    // The success message depends only on what guarded returns for this block.
    const bool written = guarded(this, [&] {
        switch (exporter.open(file)) {
        case LibreOfficeExport::Target::Existing:
            klang(QStringLiteral("frage.wav"));
            // Declining keeps the records already there, and the export still goes on into the
            // same table.
            if (dialogs.askBeforeLoss(this, rs(rs_vorhandenedatensaetzeloeschen))) exporter.deleteExisting();
            break;
        case LibreOfficeExport::Target::Foreign:
            klang(QStringLiteral("frage.wav"));
            if (!dialogs.askBeforeLoss(
                    this, rs(rs_x_biblio_new_ersetzen).arg(QDir::toNativeSeparators(exporter.tableFile()))))
                throw AbortOperation();
            exporter.replaceForeign();
            break;
        case LibreOfficeExport::Target::New:
            break;
        }
        // The records are gathered before the detach, while the table still answers for its
        // selection and current record.
        const QList<RecordTable::Bookmark> records = selectedOrAllRecords();
        Detached detached(this);
        showActivity(rs(rs_exportiere));
        exporter.setProgress(progressReporter());
        exporter.write(records);
    });
    if (written) dialogs.showMessage(this, rs(rs_erfolgreichexportiert) + u'\n' + rs(rs_verschiebenzulibreoffice));
}
