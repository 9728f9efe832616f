#pragma once

#include "columnlayoutstore.h"
#include "room.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class PdfTableExport;
class QWidget;
class RecordGrid;
class Ribbon;
class SpreadsheetTableExport;
class TemplateList;

// The exports and imports: BibTeX in and out with its @string list and preamble, CSV in and out, the grid's PDF and
// spreadsheet copies, LibreOffice's bibliography table, Word's source list and style sheet, the HTML bibliography,
// citations sent to LyX, and the collection values.
class ExchangeRoom : public Room {
    Q_OBJECT
public:
    // The parts of the window an exchange works with: the record grid (its selection and columns), the panel that
    // holds it and the editor pages (hidden while an import fills the table), and the two templates the
    // bibliography and the Word style sheet are written with.
    struct Parts {
        RecordGrid& grid;
        QWidget& gridPanel;
        QWidget& pages;
        const TemplateList& citationTemplate;
        const TemplateList& bibliographyTemplate;
    };

    // Connects the ribbon's exchange buttons and sets up the grid's copy tools.
    ExchangeRoom(AppState& state, Frame& frame, Ribbon& ribbon, const Parts& parts);
    ~ExchangeRoom() override;

    void BtnBibImportClick();
    void ExportNachBibTeXClick();
    // Lets the user pick an abbreviation of the @string list; empty when none was chosen.
    QString pickAbbreviation();
    // Turns a stored abstract (RTF or plain text) into its plain text, for the BibTeX export.
    std::function<QString(const QString&)> abstractToText;

    // The grid's spreadsheet copy.
    std::unique_ptr<SpreadsheetTableExport> ExportTabelle;

signals:
    // An import made the grid's columns anew: they take back the layout they had before.
    void columnsMadeAnew(const QList<ColumnLayoutItem>& layout);

private:
    // BibTeX
    void BtStringsClick();
    void BtnPreambleClick();

    // CSV import and export, PDF and spreadsheet copies of the grid
    void SpreadsheetExClick();
    void SpreadsheetImportierenClick();
    void PDFClick();
    void SpreadsheetClick();
    // The folder of the last file chosen, for a dialog that starts without a file name.
    QString lastFolder() const;
    // Asks for a file to write, in that folder; the suffix is added when none was typed. Empty when cancelled.
    QString saveFileWithSuffix(const QString& title, const QString& filter, const char* suffix);

    // LibreOffice, Word and LyX
    void Libre_OpenClick();
    void WordXMLExportClick();
    void LyXClick();
    // The save dialog's start: the name in the folder of the last file chosen.
    QString saveDialogStart(const QString& name) const;
    // True when the file does not exist or the user agrees to replace it (the question names it).
    bool confirmOverwrite(const QString& file);
    // The selected rows in the order they were selected, or every shown record when fewer than two are selected.
    QList<RecordTable::Bookmark> selectedOrAllRecords();

    // HTML bibliography and Word style sheet
    // Writes the bibliography of the selected records (of every shown record when one row is selected) as an
    // HTML file the user chooses, and offers to open it.
    void HTMLExClick();
    // Writes the two templates as a Word bibliography style sheet the user chooses.
    void BCButtonWord1ButtonClick();

    // Shows the sums of the prices by status of the records the filter shows.
    void WerteErmittelnClick();

    Parts parts_;
    // The grid's PDF copy.
    std::unique_ptr<PdfTableExport> PDFTabelle;
    QString lastFileName_;
};
