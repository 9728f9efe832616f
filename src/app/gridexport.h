#pragma once

#include "gridpdf.h"
#include "gridsnapshot.h"

#include <QString>

class QWidget;
class RecordGrid;
class RecordTable;

// The record grid as it is shown: its shown columns in visual order with their titles and widths, and the records
// in the grid's order, each cell's full text.
GridSnapshot SnapshotOf(const RecordGrid& grid, const RecordTable& table);

// The grid's PDF copy: the caller sets the file name and runs the tool; the file is opened afterwards.
class PdfTableExport {
public:
    PdfTableExport(RecordGrid* grid, RecordTable* table) : grid_(grid), table_(table) {}

    QString fileName;
    GridPdfOptions options;
    bool openAfterExport = true;

    // Writes the copy and hands it to the desktop; throws IoError (nothing is opened then).
    void execute();

private:
    RecordGrid* grid_;
    RecordTable* table_;
};

// The grid's spreadsheet copy: its setup form first, then the file in the format that the file name's suffix names,
// ".ods" an OpenDocument spreadsheet and any other CSV; the file is opened afterwards.
class SpreadsheetTableExport {
public:
    SpreadsheetTableExport(RecordGrid* grid, RecordTable* table) : grid_(grid), table_(table) {}

    QString caption;
    QString fileName;
    QString sheetName;
    bool titleRow = true;
    bool showSetupForm = true;
    bool openAfterExport = true;

    // Shows the setup form (over parent) and writes the copy; false when the form was cancelled. Throws IoError
    // (nothing is opened then).
    bool execute(QWidget* parent);
    // Writes the copy of the snapshot with the current settings; throws IoError.
    void write(const GridSnapshot& grid) const;

private:
    RecordGrid* grid_;
    RecordTable* table_;
};
