#pragma once

#include "gridsnapshot.h"

#include <QMarginsF>
#include <QString>

// How a grid snapshot is laid out as PDF.
struct GridPdfOptions {
    bool titleRow = true;             // the titles, bold, head every page
    bool landscape = true;            // A4 landscape, else portrait
    QMarginsF margins{10, 10, 0, 10}; // page margins in millimetres: left, top, right, bottom
    QString creator;                  // the Creator of the document information
    QString author;                   // the document's author, as dc:creator of its XMP metadata
    qreal fontSize = 8;               // the cells' font size in points
};

// The PDF copy of a grid: the columns with the widths they have on the screen, each cell's text wrapped within its
// column, a row that does not fit the rest of a page moved to the next one (or, taller than a page, continued
// there), and columns that do not fit the page width continued on pages of their own after all the rows. The
// fonts are embedded.
class GridPdf {
public:
    // Writes the PDF as the whole new content of the file; throws IoError and keeps the old file on failure.
    static void write(const GridSnapshot& grid, const QString& fileName, const GridPdfOptions& options);
    // The XMP metadata packet that names the author and creator tool.
    static QByteArray xmpMetadata(const QString& author, const QString& creatorTool);
};
