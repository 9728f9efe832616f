// CSV import and export of the records, and the PDF and spreadsheet copies of the grid.
#include "csvexport.h"
#include "csvimport.h"
#include "dialogservice.h"
#include "form1.h"
#include "gridexport.h"
#include "guard.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "statusbar.h"

#include <QFileInfo>
#include <QToolButton>

void Form1::connectCsv() {
    connect(ribbonButton("SpreadsheetImportieren"), &QToolButton::clicked, this, &Form1::SpreadsheetImportierenClick);
    connect(ribbonButton("SpreadsheetEx"), &QToolButton::clicked, this, &Form1::SpreadsheetExClick);
    connect(ribbonButton("BtPDF"), &QToolButton::clicked, this, &Form1::PDFClick);
    connect(ribbonButton("Tab_Spreadsheet"), &QToolButton::clicked, this, &Form1::SpreadsheetClick);

    // The PDF export is built once over the grid and the table with fixed options; only its file
    // name is set on each click.
    PDFTabelle = std::make_unique<PdfTableExport>(Tabelle, &Main);
    PDFTabelle->options.titleRow = true;
    PDFTabelle->options.landscape = true;
    PDFTabelle->options.margins.setRight(0);
    PDFTabelle->options.creator = QStringLiteral("Quorix");
    PDFTabelle->options.author = QStringLiteral("Quorix");
    ExportTabelle = std::make_unique<SpreadsheetTableExport>(Tabelle, &Main);
    ExportTabelle->caption = QStringLiteral("Export to speadsheet");
    ExportTabelle->sheetName = QStringLiteral("Quorix");
    ExportTabelle->titleRow = true;
    ExportTabelle->showSetupForm = true;
}

// This is the folder of the last chosen file, or an empty string before any choice, which leaves
// the start folder to the dialog.
QString Form1::lastFolder() const {
    return lastFileName_.isEmpty() ? QString() : QFileInfo(lastFileName_).absolutePath();
}

// A cancelled dialog returns an empty name and leaves lastFileName_ unchanged. A name without a
// suffix gets one: "list" with "csv" becomes "list.csv", while "list.txt" is kept.
QString Form1::saveFileWithSuffix(const QString& title, const QString& filter, const char* suffix) {
    QString file = DialogService::instance().saveFileName(this, title, lastFolder(), filter, true);
    if (file.isEmpty()) return file;
    if (QFileInfo(file).suffix().isEmpty()) file += QLatin1Char('.') + QLatin1String(suffix);
    lastFileName_ = file;
    return file;
}

void Form1::SpreadsheetExClick() {
    klang(QStringLiteral("open.wav"));
    const QString file = saveFileWithSuffix(rs(rs_exportimcsvformat), rs(rs_csv), "csv");
    if (file.isEmpty()) return;
    // A record still being edited is posted with the table attached, so it gets its key and time stamp.
    if (!postOpenEdit()) return;
    bool written = false;
    {
        // The table stays detached only for this block, so it is attached again before the user is
        // asked to view the file.
        Detached detached(this);
        showActivity(rs(rs_exportiere));
        guarded(this, [&] {
            CsvExport exporter(Main);
            exporter.setProgress(progressReporter());
            exporter.write(file);
            // This is reached only when write returns without throwing, so written marks a
            // finished export.
            written = true;
        });
    }
    if (!written) return; // a failed export is reported and never offered for viewing
    klang(QStringLiteral("frage.wav"));
    if (DialogService::instance().askYesNo(this, rs(rs_erzeugtedateiansehen))) DialogService::instance().openUrl(file);
}

void Form1::SpreadsheetImportierenClick() {
    klang(QStringLiteral("frage.wav"));
    if (!DialogService::instance().askBeforeLoss(this, rs(rs_sicherstellendatenbank) + QLatin1Char('\n') +
                                                           rs(rs_zunaechstcsv) + QLatin1Char('\n') +
                                                           rs(rs_aktuelledatenwerdengeloescht)))
        return;
    const QString file =
        DialogService::instance().openFileName(this, rs(rs_importauscsvformat), lastFolder(), rs(rs_csv));
    // The check returns both when the dialog was cancelled and when the chosen path has no file
    // name.
    if (file.isEmpty() || QFileInfo(file).fileName().isEmpty()) return;
    lastFileName_ = file;
    // The page shown is remembered, page 2 is shown and the grid panel is hidden while importing;
    // all three are restored after the block.
    const int page = currentPage();
    showPage(2);
    Panel_Tabelle->hide();
    klang(QStringLiteral("open.wav"));
    // The import makes the grid's columns anew; the user's arrangement of them is kept.
    const QList<ColumnLayoutItem> layout = Tabelle->columnLayout();
    // If readFile never runs because of an exception, the failure text set in the catch is
    // reported ahead of this default.
    CsvImport::Outcome outcome = CsvImport::Outcome::WrongStructure;
    qsizetype nulBytes = 0;
    QString failure;
    {
        Detached detached(this);
        showActivity(rs(rs_importiere));
        // Exceptions are caught here rather than passed on, so the column layout, the grid panel
        // and the page are restored after a failed import as well.
        try {
            CsvImport importer(Main);
            importer.setProgress(progressReporter());
            outcome = importer.readFile(file);
            nulBytes = importer.nulBytes();
        } catch (const UserError& e) {
            failure = e.message();
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        }
    }
    applyColumnLayout(layout);
    Panel_Tabelle->show();
    showPage(page);
    Tabelle->fitColumns();
    // A thrown failure is reported first, then a wrong structure; only a successful import moves
    // to the first record.
    if (!failure.isEmpty()) {
        DialogService::instance().showError(this, rs(rs_fehlerbeimladen) + QLatin1Char('\n') + failure);
    } else if (outcome == CsvImport::Outcome::WrongStructure) {
        DialogService::instance().showError(this, rs(rs_csv_struktur_falsch));
    } else {
        guarded(this, [this] { Main.first(); });
        // What the import left out is said, as every import says it.
        if (nulBytes > 0) DialogService::instance().showMessage(this, rs(rs_x_nullbytes).arg(nulBytes));
    }
}

void Form1::PDFClick() {
    // An empty name from a cancelled dialog skips the export.
    PDFTabelle->fileName = saveFileWithSuffix(rs(rs_exportpdf), rs(rs_pdf_filter), "pdf");
    if (!PDFTabelle->fileName.isEmpty()) guarded(this, [this] { PDFTabelle->execute(); });
}

void Form1::SpreadsheetClick() {
    // The spreadsheet export uses the CSV title, the CSV filter and the "csv" suffix.
    ExportTabelle->fileName = saveFileWithSuffix(rs(rs_exportimcsvformat), rs(rs_csv), "csv");
    if (!ExportTabelle->fileName.isEmpty()) guarded(this, [this] { ExportTabelle->execute(this); });
}
