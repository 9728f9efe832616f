#pragma once

#include <QIcon>

// The program's pictures, drawn at run time so that they stay sharp at any size and need no icon theme.
// Every icon carries 16, 32 and 64 pixel versions; ribbon buttons use 32 (large) or 16 (small).
class Icons {
public:
    enum class Id {
        // Ribbon: database tab
        NewRecord,
        DeleteRecord,
        PreviousRecord,
        NextRecord,
        Search,
        RemoveDuplicates,
        DeleteAll,
        Values,
        ImportBibTeX,
        ImportSpreadsheet,
        // Ribbon: output tab
        ExportBibTeX,
        ExportWordXml,
        ExportSpreadsheet,
        ExportHtml,
        ExportLibreOffice,
        ExportLyX,
        ColumnChooser,
        Pdf,
        TableSpreadsheet,
        Filter,
        Ranking,
        Reset,
        // Ribbon: template tab
        LoadTemplate,
        Preset,
        SaveTemplate,
        WordStyleSheet,
        // Ribbon: options and help tabs
        Language,
        Preamble,
        Strings,
        Style,
        Categories,
        Backup,
        Restore,
        ResetProgram,
        Help,
        About,
        // Language menu
        FlagGermany,
        FlagUnitedKingdom,
        FlagFrance,
        FlagSpain,
        // Status line filter symbol
        NotFiltered,
        Filtered,
        // Template editor
        AddField,
        AddText,
        ItemUp,
        ItemDown,
        DeleteItem,
        // Keyword picker
        TakeKeyword,
        // Date editor
        Calendar,
        Count // number of pictures, not a picture
    };

    // Returns the picture id, drawn once and then kept.
    static QIcon get(Id id);
    // Returns the picture id drawn at size x size pixels.
    static QPixmap pixmap(Id id, int size);
};
