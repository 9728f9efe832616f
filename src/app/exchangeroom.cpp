/*
 * Connects the ribbon's exchange buttons to handlers that move the records of Main between the
 * table and files or other programs. Most handlers ask for a file through DialogService and keep
 * it in lastFileName_, so the next dialog starts in its folder. Long work runs inside guarded and
 * a Detached scope while the frame shows the activity and hands its progress reporter on. Success
 * is known from a flag set as the guarded lambda's last step, or from guarded's return value; only
 * then is a viewer or closing message offered.
 */
#include "exchangeroom.h"

#include "bibtexreader.h"
#include "bibtexwriter.h"
#include "csvexport.h"
#include "csvimport.h"
#include "dialogservice.h"
#include "form_preambel.h"
#include "form_strings.h"
#include "form_werte.h"
#include "gridexport.h"
#include "guard.h"
#include "helpers.h"
#include "htmlbibliography.h"
#include "libreofficeexport.h"
#include "lyxpipe.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "tablewalk.h"
#include "usererror.h"
#include "wordsourcelist.h"
#include "wordstylesheet.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QToolButton>

ExchangeRoom::ExchangeRoom(AppState& state, Frame& frame, Ribbon& ribbon, const Parts& parts)
    : Room(state, frame), parts_(parts) {
    // Each button is looked up in the ribbon by its object name, and its clicked signal goes
    // straight to the member handler.
    const auto connectButton = [&](const char* name, void (ExchangeRoom::*handler)()) {
        connect(ribbon.button(name), &QToolButton::clicked, this, handler);
    };
    connectButton("BibTeXImportieren", &ExchangeRoom::BtnBibImportClick);
    connectButton("ExportNachBibTeX", &ExchangeRoom::ExportNachBibTeXClick);
    connectButton("BtStrings", &ExchangeRoom::BtStringsClick);
    connectButton("BtnPreamble", &ExchangeRoom::BtnPreambleClick);
    connectButton("SpreadsheetImportieren", &ExchangeRoom::SpreadsheetImportierenClick);
    connectButton("SpreadsheetEx", &ExchangeRoom::SpreadsheetExClick);
    connectButton("BtPDF", &ExchangeRoom::PDFClick);
    connectButton("Tab_Spreadsheet", &ExchangeRoom::SpreadsheetClick);
    connectButton("Libre_Open", &ExchangeRoom::Libre_OpenClick);
    connectButton("WordXML", &ExchangeRoom::WordXMLExportClick);
    connectButton("LyXEx", &ExchangeRoom::LyXClick);
    connectButton("HTMLEx", &ExchangeRoom::HTMLExClick);
    connectButton("WordStyleSheet", &ExchangeRoom::BCButtonWord1ButtonClick);
    connectButton("WerteErmitteln", &ExchangeRoom::WerteErmittelnClick);

    // Both copy tools work on the grid and Main and are set up once here; each click only sets the
    // file name and runs them.
    PDFTabelle = std::make_unique<PdfTableExport>(&parts_.grid, &Main);
    PDFTabelle->options.titleRow = true;
    PDFTabelle->options.landscape = true;
    PDFTabelle->options.margins.setRight(0);
    PDFTabelle->options.creator = QStringLiteral("Quorix");
    PDFTabelle->options.author = QStringLiteral("Quorix");
    ExportTabelle = std::make_unique<SpreadsheetTableExport>(&parts_.grid, &Main);
    ExportTabelle->caption = QStringLiteral("Export to speadsheet");
    ExportTabelle->sheetName = QStringLiteral("Quorix");
    ExportTabelle->titleRow = true;
    ExportTabelle->showSetupForm = true;
}

ExchangeRoom::~ExchangeRoom() = default;

// ---------------------------------------------------------------- BibTeX import and export, @string list, preamble

QString ExchangeRoom::pickAbbreviation() {
    // The form is switched to pick mode before exec, and the choice is read from it after exec
    // returns.
    Form_Strings picker(state_.ConfigDir, window());
    picker.setPickMode();
    picker.exec();
    return picker.chosenAbbreviation();
}

void ExchangeRoom::BtnBibImportClick() {
    klang(QStringLiteral("open.wav"));
    const QString file = DialogService::instance().openFileName(window(), rs(rs_ausbibteximportieren), lastFileName_,
                                                                rs(rs_bibtexdatenbank_lang));
    // An empty name means the dialog was cancelled; nothing changes then, not even the remembered
    // file.
    if (file.isEmpty()) return;
    lastFileName_ = file;
    parts_.pages.hide();
    parts_.gridPanel.hide();
    // Declared outside the block so it outlives the Detached scope and can be reported after the
    // panels show again.
    BibTeXReader::Result result;
    {
        Detached detached(&frame_);
        frame_.showActivity(rs(rs_importiere));
        guarded(window(), [&] {
            BibTeXReader reader(Main, state_.ConfigDir);
            reader.setProgress(frame_.progressReporter());
            result = reader.readFile(file);
        });
    }
    // The panels come back only after the block above has ended, whether the read succeeded or
    // not.
    parts_.pages.show();
    parts_.gridPanel.show();
    parts_.grid.fitColumns();
    // Moving to the first record is guarded apart from the import, and the result's messages
    // follow it.
    guarded(window(), [this] { Main.first(); });
    // A positive duplicateRecNo adds a general hint first; the reader's own summary follows when
    // it has one.
    if (result.duplicateRecNo > 0) DialogService::instance().showMessage(window(), rs(rs_hinweis));
    const QString message = BibTeXReader::message(result);
    if (!message.isEmpty()) DialogService::instance().showMessage(window(), message);
}

void ExchangeRoom::ExportNachBibTeXClick() {
    // With no open table or no records there is nothing to export, and no sound or dialog comes
    // up.
    if (!Main.active() || Main.isEmpty()) return;
    klang(QStringLiteral("open.wav"));
    frame_.showActivity(rs(rs_exportiere));
    QString file = DialogService::instance().saveFileName(window(), rs(rs_exportierennach) + QStringLiteral(" BibTeX"),
                                                          lastFileName_, rs(rs_bibtexdatenbank_kurz), true);
    if (file.isEmpty()) return;
    // The name passes through withBibExtension before it is remembered, so lastFileName_ holds the
    // name that is actually written.
    file = BibTeXWriter::withBibExtension(file);
    lastFileName_ = file;
    // A record still being edited is posted with the table attached, so it gets its key and time stamp.
    if (!frame_.postOpenEdit()) return;
    bool written = false;
    // Kept outside the block, as in the import, so the adjusted-entries message can be shown after
    // the Detached scope ends.
    BibTeXWriter::Result result;
    {
        Detached detached(&frame_);
        guarded(window(), [&] {
            BibTeXWriter writer(Main, state_.ConfigDir);
            writer.setProgress(frame_.progressReporter());
            writer.setAbstractToText(abstractToText);
            result = writer.write(file);
            // Set as the lambda's last step, so it stays false when the writer throws.
            written = true;
        });
    }
    if (!written) return; // a failed export is reported and never offered for viewing
    // An empty message means the writer has nothing adjusted to report.
    const QString adjusted = BibTeXWriter::adjustedMessage(result);
    if (!adjusted.isEmpty()) DialogService::instance().showMessage(window(), adjusted);
    klang(QStringLiteral("frage.wav"));
    if (!DialogService::instance().askYesNo(window(), rs(rs_erzeugtedateiansehen))) return;
    // The viewer is the preamble form opened on the written file; opening it is guarded apart from
    // the export.
    guarded(window(), [&] {
        Form_preambel viewer(state_.ConfigDir, window());
        viewer.openFile(file);
        viewer.exec();
    });
}

void ExchangeRoom::BtStringsClick() {
    Form_Strings dialog(state_.ConfigDir, window());
    dialog.setCaption(rs(rs_bibtexstrings));
    klang(QStringLiteral("open.wav"));
    dialog.exec();
}

void ExchangeRoom::BtnPreambleClick() {
    Form_preambel dialog(state_.ConfigDir, window());
    dialog.setCaption(rs(rs_bibtexpraeambel));
    klang(QStringLiteral("open.wav"));
    dialog.exec();
}

// ---------------------------------------------------------------- CSV import and export, PDF and spreadsheet copies

QString ExchangeRoom::lastFolder() const {
    // Empty until a file has been chosen; otherwise the absolute folder of that file, e.g.
    // "/home/u/lib" for "/home/u/lib/books.csv".
    return lastFileName_.isEmpty() ? QString() : QFileInfo(lastFileName_).absolutePath();
}

QString ExchangeRoom::saveFileWithSuffix(const QString& title, const QString& filter, const char* suffix) {
    QString file = DialogService::instance().saveFileName(window(), title, lastFolder(), filter, true);
    if (file.isEmpty()) return file;
    // Only a name with no suffix at all is changed: "books" becomes "books.csv", while "books.txt"
    // keeps its own suffix.
    if (QFileInfo(file).suffix().isEmpty()) file += QLatin1Char('.') + QLatin1String(suffix);
    // Remembered only after a name was chosen, so a cancelled dialog leaves the last folder as it
    // was.
    lastFileName_ = file;
    return file;
}

void ExchangeRoom::SpreadsheetExClick() {
    klang(QStringLiteral("open.wav"));
    const QString file = saveFileWithSuffix(rs(rs_exportimcsvformat), rs(rs_csv), "csv");
    if (file.isEmpty()) return;
    // A record still being edited is posted with the table attached, so it gets its key and time stamp.
    if (!frame_.postOpenEdit()) return;
    bool written = false;
    {
        Detached detached(&frame_);
        frame_.showActivity(rs(rs_exportiere));
        guarded(window(), [&] {
            CsvExport exporter(Main);
            exporter.setProgress(frame_.progressReporter());
            exporter.write(file);
            written = true;
        });
    }
    if (!written) return; // a failed export is reported and never offered for viewing
    klang(QStringLiteral("frage.wav"));
    if (DialogService::instance().askYesNo(window(), rs(rs_erzeugtedateiansehen)))
        DialogService::instance().openUrl(file);
}

void ExchangeRoom::SpreadsheetImportierenClick() {
    klang(QStringLiteral("frage.wav"));
    // The warning joins three resource strings, one per line; refusing it ends the import before
    // any file dialog opens.
    if (!DialogService::instance().askBeforeLoss(window(), rs(rs_sicherstellendatenbank) + QLatin1Char('\n') +
                                                               rs(rs_zunaechstcsv) + QLatin1Char('\n') +
                                                               rs(rs_aktuelledatenwerdengeloescht)))
        return;
    const QString file =
        DialogService::instance().openFileName(window(), rs(rs_importauscsvformat), lastFolder(), rs(rs_csv));
    // A name without a file part, such as a path ending in a folder separator, is treated like a
    // cancel.
    if (file.isEmpty() || QFileInfo(file).fileName().isEmpty()) return;
    lastFileName_ = file;
    // The shown page is remembered and restored after the import, which runs with page 2 in front
    // and the grid panel hidden.
    const int page = frame_.currentPage();
    frame_.showPage(2);
    parts_.gridPanel.hide();
    klang(QStringLiteral("open.wav"));
    // The import makes the grid's columns anew; the user's arrangement of them is kept.
    const QList<ColumnLayoutItem> layout = parts_.grid.columnLayout();
    // The outcome starts as WrongStructure, but a caught exception is checked before it below, so
    // a failed read reports its own message and not the structure error.
    CsvImport::Outcome outcome = CsvImport::Outcome::WrongStructure;
    qsizetype nulBytes = 0;
    QString failure;
    {
        Detached detached(&frame_);
        frame_.showActivity(rs(rs_importiere));
        // Exceptions are caught here rather than in guarded, so the message waits until the panels
        // and page are restored and is prefixed with the loading error's text.
        try {
            CsvImport importer(Main);
            importer.setProgress(frame_.progressReporter());
            outcome = importer.readFile(file);
            nulBytes = importer.nulBytes();
        } catch (const UserError& e) {
            failure = e.message();
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        }
    }
    // Emitted whether or not the import succeeded, so the grid always gets back the layout read at
    // the start.
    emit columnsMadeAnew(layout);
    parts_.gridPanel.show();
    frame_.showPage(page);
    parts_.grid.fitColumns();
    // A failure is checked first and a structure error next; only a good import moves to the first
    // record and reports the NUL bytes it left out.
    if (!failure.isEmpty()) {
        DialogService::instance().showError(window(), rs(rs_fehlerbeimladen) + QLatin1Char('\n') + failure);
    } else if (outcome == CsvImport::Outcome::WrongStructure) {
        DialogService::instance().showError(window(), rs(rs_csv_struktur_falsch));
    } else {
        guarded(window(), [this] { Main.first(); });
        // What the import left out is said, as every import says it.
        if (nulBytes > 0) DialogService::instance().showMessage(window(), rs(rs_x_nullbytes).arg(nulBytes));
    }
}

void ExchangeRoom::PDFClick() {
    // A cancelled dialog stores an empty file name, and the export is then skipped.
    PDFTabelle->fileName = saveFileWithSuffix(rs(rs_exportpdf), rs(rs_pdf_filter), "pdf");
    if (!PDFTabelle->fileName.isEmpty()) guarded(window(), [this] { PDFTabelle->execute(); });
}

void ExchangeRoom::SpreadsheetClick() {
    // Same pattern as the PDF copy, with the CSV title and filter; this tool is given the window,
    // and its setup form was switched on in the constructor.
    ExportTabelle->fileName = saveFileWithSuffix(rs(rs_exportimcsvformat), rs(rs_csv), "csv");
    if (!ExportTabelle->fileName.isEmpty()) guarded(window(), [this] { ExportTabelle->execute(window()); });
}

// ---------------------------------------------------------------- LibreOffice's bibliography table

QString ExchangeRoom::saveDialogStart(const QString& name) const {
    // The name is put into the last file's folder: "biblio.dbf" with last file "/data/a.bib" gives
    // "/data/biblio.dbf". With no last file, the bare name is the start.
    return lastFileName_.isEmpty() ? name : QFileInfo(lastFileName_).absoluteDir().filePath(name);
}

QList<RecordTable::Bookmark> ExchangeRoom::selectedOrAllRecords() {
    // A record still being edited belongs to the export with its key and time stamp.
    if (Main.active()) Main.checkBrowseMode();
    SelectedRows& rows = parts_.grid.selectedRows();
    rows.prune(Main);
    // With zero or one selected row the export covers every record the grid shows, so a single
    // selected row does not limit it.
    if (rows.count() < 2) return ShownRecords(Main);
    QList<RecordTable::Bookmark> list;
    // Two or more rows are copied one by one, in the selection's own order.
    for (int i = 0; i < rows.count(); ++i)
        list.append(rows.at(i));
    return list;
}

void ExchangeRoom::Libre_OpenClick() {
    klang(QStringLiteral("open.wav"));
    DialogService& dialogs = DialogService::instance();
    // The hint is shown before the save dialog, which starts on biblio.dbf in the last folder.
    dialogs.showMessage(window(), rs(rs_navigierezulibreoffice));
    const QString file =
        dialogs.saveFileName(window(), rs(rs_woistbiblio), saveDialogStart(QStringLiteral("biblio.dbf")),
                             QStringLiteral("(biblio.dbf) (biblio.dbf biblio.DBF)"), true);
    if (file.isEmpty()) return;
    lastFileName_ = file;
    // The exporter lives outside the lambda; open decides from the chosen file which of the three
    // cases below applies.
    LibreOfficeExport exporter(Main);
    const bool written = guarded(window(), [&] {
        switch (exporter.open(file)) {
        case LibreOfficeExport::Target::Existing:
            klang(QStringLiteral("frage.wav"));
            // Declining keeps the existing records and the export goes on; only agreeing deletes
            // them first.
            if (dialogs.askBeforeLoss(window(), rs(rs_vorhandenedatensaetzeloeschen))) exporter.deleteExisting();
            break;
        case LibreOfficeExport::Target::Foreign:
            klang(QStringLiteral("frage.wav"));
            // Declining here throws AbortOperation, which leaves the lambda before any record is
            // written.
            if (!dialogs.askBeforeLoss(
                    window(), rs(rs_x_biblio_new_ersetzen).arg(QDir::toNativeSeparators(exporter.tableFile()))))
                throw AbortOperation();
            exporter.replaceForeign();
            break;
        case LibreOfficeExport::Target::New:
            break;
        }
        // The records are collected, and an open edit settled, before the Detached scope starts.
        const QList<RecordTable::Bookmark> records = selectedOrAllRecords();
        Detached detached(&frame_);
        frame_.showActivity(rs(rs_exportiere));
        exporter.setProgress(frame_.progressReporter());
        exporter.write(records);
    });
    // The success message is shown only when guarded reports that the whole lambda ran.
    if (written) dialogs.showMessage(window(), rs(rs_erfolgreichexportiert) + u'\n' + rs(rs_verschiebenzulibreoffice));
}

// ---------------------------------------------------------------- Word bibliography source lists, citations to LyX

void ExchangeRoom::WordXMLExportClick() {
    klang(QStringLiteral("open.wav"));
    DialogService& dialogs = DialogService::instance();
    // The warning comes before the file dialog; refusing it ends the export.
    if (!dialogs.askBeforeLoss(window(), rs(rs_wordxml))) return;
    QString file = dialogs.saveFileName(window(), rs(rs_exportierennach) + QStringLiteral(" Word-XML"),
                                        saveDialogStart(QStringLiteral("Sources.xml")),
                                        QStringLiteral("(*.xml) (*.xml *.XML)"), false);
    if (file.isEmpty()) return;
    // The name that is written is the one asked about.
    file = WordSourceList::fileNameFor(file);
    // The overwrite question names the adjusted file, and the file is remembered only after the
    // user agrees.
    if (!confirmOverwrite(file)) return;
    lastFileName_ = file;
    guarded(window(), [&] {
        // A record still being edited is posted with the table attached, so it gets its key and time stamp.
        if (Main.active()) Main.checkBrowseMode();
        Detached detached(&frame_);
        // The source list is written from Main with the state's prose text; no activity or
        // progress is shown for it.
        WordSourceList(Main, state_.proseText()).write(file);
    });
}

void ExchangeRoom::LyXClick() {
    klang(QStringLiteral("click.wav"));
    SelectedRows& rows = parts_.grid.selectedRows();
    rows.prune(Main);
    // Exactly one selected row is needed; zero or several rows give the same hint and send
    // nothing.
    if (rows.count() != 1) {
        DialogService::instance().showMessage(window(), rs(rs_bittegenaueinendatensatz));
        return;
    }
    // The citation is built from the Kuerzel field of Main's current record, read as UTF-8, and
    // sent to the default pipe path.
    guarded(window(), [&] { LyXPipe::send(LyXPipe::defaultPath(), LyXPipe::citationLine(Main.asUtf8(Fld::Kuerzel))); });
}

// ---------------------------------------------------------------- the HTML bibliography and the Word style sheet

bool ExchangeRoom::confirmOverwrite(const QString& file) {
    // A missing file needs no question, and the sound plays only when a question is asked.
    if (!QFileInfo::exists(file)) return true;
    klang(QStringLiteral("frage.wav"));
    return DialogService::instance().askBeforeLoss(window(),
                                                   rs(rs_x_datei_ueberschreiben).arg(QDir::toNativeSeparators(file)));
}

void ExchangeRoom::HTMLExClick() {
    SelectedRows& rows = parts_.grid.selectedRows();
    rows.prune(Main);
    // Without any selected row the click does nothing, not even a sound.
    if (rows.count() == 0) return;
    klang(QStringLiteral("open.wav"));
    DialogService& dialogs = DialogService::instance();
    QString file = dialogs.saveFileName(window(), rs(rs_exportierennach) + QStringLiteral(" HTML"),
                                        saveDialogStart(QString()), QStringLiteral("(*.htm) (*.htm *.HTM)"), false);
    if (file.isEmpty()) return;
    // The name that is written is the one asked about.
    file = WithDefaultExtension(file, QStringLiteral(".htm"));
    if (!confirmOverwrite(file)) return;
    lastFileName_ = file;

    // Declared outside the lambda so the last exported record can be made current after the write.
    QList<RecordTable::Bookmark> records;
    const bool written = guarded(window(), [&] {
        // One selected row stands for every record the grid shows.
        records = selectedOrAllRecords();
        Detached detached(&frame_);
        frame_.showActivity(rs(rs_literaturverzeichniswirderstellt));
        // The bibliography is built from the bibliography template and the state's prose text,
        // under the title rs_literaturverzeichnis.
        HtmlBibliography bibliography(Main, parts_.bibliographyTemplate, state_.proseText());
        bibliography.setProgress(frame_.progressReporter());
        bibliography.write(file, rs(rs_literaturverzeichnis), records);
    });
    if (!written) return; // a failed export is reported and never offered for viewing
    // The record written last becomes the current one, with the table attached so that the editor follows.
    if (!records.isEmpty()) Main.gotoBookmark(records.last());
    klang(QStringLiteral("frage.wav"));
    if (dialogs.askYesNo(window(), rs(rs_erzeugtedateiansehen))) dialogs.openUrl(file);
}

void ExchangeRoom::BCButtonWord1ButtonClick() {
    klang(QStringLiteral("knock.wav"));
    DialogService& dialogs = DialogService::instance();
    QString file = dialogs.saveFileName(window(), rs(rs_formatvorlageerstellen), saveDialogStart(QString()),
                                        QStringLiteral("(*.xsl) (*.xsl *.XSL)"), false);
    if (file.isEmpty()) return;
    // The .xsl extension is applied before the overwrite question, so the question names the file
    // that will be written.
    file = WithExtension(file, QStringLiteral(".xsl"));
    if (!confirmOverwrite(file)) return;
    lastFileName_ = file;
    const bool written = guarded(window(), [&] {
        // Today's date goes into the style sheet together with both templates.
        WordStyleSheet(Main, parts_.citationTemplate, parts_.bibliographyTemplate, QDate::currentDate()).write(file);
    });
    if (written) dialogs.showMessage(window(), rs(rs_msbib));
}

// ---------------------------------------------------------------- the collection values

void ExchangeRoom::WerteErmittelnClick() {
    // The dialog is made outside guarded. Computing and exec share one guarded call, so a throw
    // while computing never reaches exec.
    Form_Werte dialog(window());
    klang(QStringLiteral("open.wav"));
    guarded(window(), [&] {
        // A changed record counts with what the user sees; it is posted with the table attached, so it gets its
        // key and time stamp. The sums are read without moving the cursor, so the current record stays.
        if (Main.active() && Main.modified()) Main.post();
        Detached detached(&frame_);
        dialog.ComputeValues(Main, QLocale());
        dialog.exec();
    });
}
