#pragma once

#include "gridsnapshot.h"

#include <QByteArray>
#include <QString>

// An OpenDocument spreadsheet of a grid snapshot: one sheet of string cells, the titles as its first row when asked,
// a line break inside a cell starting a new paragraph. The package holds "mimetype" (first and stored),
// "META-INF/manifest.xml" and "content.xml".
class OdsSpreadsheet {
public:
    static constexpr const char* MimeType = "application/vnd.oasis.opendocument.spreadsheet";

    // The content.xml of the sheet.
    static QByteArray contentXml(const GridSnapshot& grid, const QString& sheetName, bool titleRow);
    // The package's manifest.
    static QByteArray manifestXml();
    // Writes the spreadsheet as the whole new content of the file; throws IoError and keeps the old file on failure.
    static void write(const GridSnapshot& grid, const QString& fileName, const QString& sheetName, bool titleRow);
    // True when a spreadsheet program takes the text as a sheet name: not empty, none of []*?:/\ and no
    // apostrophe at either end.
    static bool validSheetName(const QString& name);
};
