/*
 * Holds the fixed tables of the entry types, each indexed by type 0 to 19: the stored names, the
 * caption ids, the panel fields and each type's field mask. The captions are a process-wide list
 * that FillEntryTypeCaptions must fill from the current language before anything reads it, and
 * fill again after the language changes. The other functions only read the constant tables.
 */
#include "entrytypes.h"

#include "recordfields.h"
#include "resourcestrings.h"
#include "utf8text.h"

const char* const EntryTypeNames[EntryTypeCount] = {
    "article",     "book",          "inbook",     "incollection", "unpublished", "phdthesis", "mastersthesis",
    "proceedings", "inproceedings", "techreport", "booklet",      "misc",        "commented", "manual",
    "periodical",  "conference",    "www",        "audio",        "video",       "data",
};

namespace {
// Parallel to EntryTypeNames: entry i is the caption of type i, so both lists must keep the same
// order.
const RsId Captions[EntryTypeCount] = {
    rs_artikel,     rs_buch,         rs_buchreihe,  rs_sammelband, rs_unveroeff, rs_disshabil, rs_diplomarbeit,
    rs_bericht,     rs_berichtreihe, rs_techreport, rs_booklet,    rs_sonstiges, rs_kommentar, rs_handbuch,
    rs_zeitschrift, rs_konferenz,    rs_www,        rs_audio,      rs_video,     rs_daten,
};
}

QStringList& EntryTypeCaptions() {
    static QStringList captions;
    return captions;
}

void FillEntryTypeCaptions() {
    QStringList& captions = EntryTypeCaptions();
    // Clearing first makes a second call replace the captions instead of appending 20 more.
    captions.clear();
    for (RsId id : Captions)
        captions.append(QString::fromUtf8(Utf8Text::cut(rs(id).toUtf8(), 50)));
}

int EntryTypeIndex(const QString& typeName) {
    // A linear, case-sensitive scan: "Book" gives -1 while "book" gives 1.
    for (int i = 0; i < EntryTypeCount; ++i)
        if (typeName == QLatin1String(EntryTypeNames[i])) return i;
    return -1;
}

const int TypeEditorFields[TypeEditorFieldCount] = {
    Fld::Autor,      Fld::Titel,        Fld::Buchtitel, Fld::Zeitschrift, Fld::Seiten,  Fld::Volumen,
    Fld::Nummer,     Fld::Verlag,       Fld::Ort,       Fld::Herausgeber, Fld::Auflage, Fld::Serie,
    Fld::Hochschule, Fld::Organisation, Fld::Kapitel,   Fld::Institution, Fld::Art,     Fld::ArtVeroeff};

const unsigned EntryTypeFieldMask[EntryTypeCount] = {0x7b,   0xfb3,  0x14fb3, 0x14ff7, 0x3,     0x11107, 0x11107,
                                                     0x2bc2, 0x2bd7, 0x18143, 0x20103, 0x20003, 0x1fa3,  0x2503,
                                                     0x7b,   0x2bf7, 0x3,     0x383,   0x383,   0x83};

const char* const MonthAbbreviations[12] = {"jan", "feb", "mar", "apr", "mai", "jun",
                                            "jul", "aug", "sep", "oct", "nov", "dec"};

QList<int> EntryTypeEditorFields(int type) {
    QList<int> fields;
    if (type < 0 || type >= EntryTypeCount) return fields;
    for (int j = 0; j < TypeEditorFieldCount; ++j)
        if ((EntryTypeFieldMask[type] >> j) & 1) fields.append(TypeEditorFields[j]);
    return fields;
}

EntryTypeIdentifiers IdentifiersOf(int type) {
    // Any index outside the listed cases, including -1 and numbers past 19, falls to the default:
    // only EAN, no lookup.
    switch (type) {
    case 1:  // book
    case 2:  // inbook
    case 3:  // incollection
    case 13: // manual
        return {true, true, false, true};
    case 4:  // unpublished
    case 5:  // phdthesis
    case 6:  // mastersthesis
    case 11: // misc
        return {false, false, false, false};
    case 7:  // proceedings
    case 8:  // inproceedings
    case 9:  // techreport
    case 12: // commented
    case 15: // conference
        return {false, false, true, false};
    default:
        return {true, false, false, false};
    }
}
