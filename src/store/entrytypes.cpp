#include "entrytypes.h"

#include "resourcestrings.h"
#include "utf8text.h"

const char* const EntryTypeNames[EntryTypeCount] = {
    "article",     "book",          "inbook",     "incollection", "unpublished", "phdthesis", "mastersthesis",
    "proceedings", "inproceedings", "techreport", "booklet",      "misc",        "commented", "manual",
    "periodical",  "conference",    "www",        "audio",        "video",       "data",
};

namespace {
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
    captions.clear();
    for (RsId id : Captions)
        captions.append(QString::fromUtf8(Utf8Text::cut(rs(id).toUtf8(), 50)));
}

int EntryTypeIndex(const QString& typeName) {
    for (int i = 0; i < EntryTypeCount; ++i)
        if (typeName == QLatin1String(EntryTypeNames[i])) return i;
    return -1;
}
