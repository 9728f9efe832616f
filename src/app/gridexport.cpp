/*
 * Copies the record grid into a GridSnapshot and writes that snapshot as a PDF, an OpenDocument
 * spreadsheet or a CSV file. SnapshotOf takes the column order, hidden state, titles and widths
 * from the grid and the cell text from the table. Each export's execute takes the snapshot only
 * when it runs, so the file shows the grid as it stands then.
 */
#include "gridexport.h"

#include "csvdocument.h"
#include "dialogservice.h"
#include "odsspreadsheet.h"
#include "recordgrid.h"
#include "recordtable.h"
#include "spreadsheetsetupform.h"

#include <QFileInfo>

GridSnapshot SnapshotOf(const RecordGrid& grid, const RecordTable& table) {
    GridSnapshot snapshot;
    QList<int> fields;
    // Column widths go from screen pixels to points: at 96 dpi a 120 px column becomes 120 * 72 /
    // 96 = 90 pt.
    const qreal pointsPerPixel = 72.0 / grid.logicalDpiX();
    for (int pos = 0; pos < table.fieldCount(); ++pos) {
        const int field = grid.fieldAtPosition(pos);
        if (field < 0 || grid.isColumnHidden(field)) continue;
        fields << field;
        snapshot.titles << grid.columnTitle(field);
        snapshot.widths << grid.knownColumnWidth(field) * pointsPerPixel;
    }
    const int rows = table.visibleCount();
    snapshot.rows.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        // Rows come by visible bookmark, so the file keeps the grid's filtered and sorted order.
        const RecordTable::Bookmark bm = table.visibleBookmark(row);
        QStringList cells;
        cells.reserve(fields.size());
        for (const int field : fields)
            cells << table.textAt(bm, field);
        snapshot.rows << cells;
    }
    return snapshot;
}

void PdfTableExport::execute() {
    GridPdf::write(SnapshotOf(*grid_, *table_), fileName, options);
    if (openAfterExport) DialogService::instance().openUrl(fileName);
}

bool SpreadsheetTableExport::execute(QWidget* parent) {
    // The form's sheet name and title row are kept only when it is accepted. On cancel nothing is
    // written and false is returned.
    if (showSetupForm) {
        SpreadsheetSetupForm form(caption, sheetName, titleRow, parent);
        if (form.exec() != QDialog::Accepted) return false;
        sheetName = form.sheetName();
        titleRow = form.titleRow();
    }
    write(SnapshotOf(*grid_, *table_));
    if (openAfterExport) DialogService::instance().openUrl(fileName);
    return true;
}

void SpreadsheetTableExport::write(const GridSnapshot& grid) const {
    // The suffix test ignores case, so "list.ODS" gives a spreadsheet, while "list.txt" or a name
    // with no suffix gives CSV.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("ods"), Qt::CaseInsensitive) == 0) {
        OdsSpreadsheet::write(grid, fileName, sheetName, titleRow);
        return;
    }
    CsvDocument doc;
    // Room for every record plus the optional title row.
    doc.reserve(int(grid.rows.size()) + 1);
    if (titleRow) doc.appendRow(grid.titles);
    for (const QStringList& row : grid.rows)
        doc.appendRow(row);
    doc.save(fileName);
}
