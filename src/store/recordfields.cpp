/*
 * Lays down the record table's layout and maps its fields to BibTeX names and interface captions.
 * The Standard table of 47 fields, with German names, kinds, sizes and caption ids, drives three
 * things: creating a table, checking an opened one, and looking up captions in both directions.
 * CreateNewRecordTable combines DefineRecordFields and KeyIndexDef, creates the table, and then
 * fills the BibTeX name table. That name table is one static list shared by every caller and
 * indexed by field position.
 */
#include "recordfields.h"

#include "language.h"
#include "recordtable.h"
#include "resourcestrings.h"
#include "utf8text.h"

namespace {

// One row per standard field. Size is the byte size passed to addFieldDef and is 0 for the date
// and number kinds.
struct StandardField {
    const char* name;
    FieldKind kind;
    int size;
    int caption; // RsId, or -1 when the caption is the name
};

// Rows must stay in Fld order: CheckRecordFields compares row i with table field i, and
// StandardFieldName indexes the array by Fld value. Status has caption -1, so FieldCaption returns
// its bare name.
const StandardField Standard[Fld::StandardCount] = {
    {"Kuerzel", FieldKind::Text, 50, rs_kuerzel},
    {"Autor", FieldKind::Text, 500, rs_autor},
    {"Titel", FieldKind::Text, 500, rs_titel},
    {"Jahr", FieldKind::Text, 10, rs_jahr},
    {"Buchtitel", FieldKind::Text, 500, rs_buchtitel},
    {"Typ", FieldKind::Text, 20, rs_typ},
    {"Zeitschrift", FieldKind::Text, 250, rs_zeitschrift},
    {"Seiten", FieldKind::Text, 10, rs_seiten},
    {"Volumen", FieldKind::Text, 10, rs_volumen},
    {"Nummer", FieldKind::Text, 10, rs_nummer},
    {"Abstrakt", FieldKind::Text, 10000, rs_abstrakt},
    {"Anmerkungen", FieldKind::Text, 5000, rs_anmerkung},
    {"Monat", FieldKind::Text, 20, rs_monat},
    {"Kreuzreferenz", FieldKind::Text, 150, rs_kreuzreferenz},
    {"Ablagecode", FieldKind::Text, 20, rs_ablagecode},
    {"URL", FieldKind::Text, 500, rs_url},
    {"Verlag", FieldKind::Text, 250, rs_verlag},
    {"Ort", FieldKind::Text, 250, rs_ort},
    {"Herausgeber", FieldKind::Text, 250, rs_herausgeber},
    {"Auflage", FieldKind::Text, 20, rs_auflage},
    {"ArtVeroeff", FieldKind::Text, 50, rs_artveroeff},
    {"Sprache", FieldKind::Text, 50, rs_sprache},
    {"Serie", FieldKind::Text, 10, rs_serie},
    {"Hochschule", FieldKind::Text, 150, rs_hochschule},
    {"Organisation", FieldKind::Text, 150, rs_organisation},
    {"Kapitel", FieldKind::Text, 150, rs_kapitel},
    {"Art", FieldKind::Text, 50, rs_art},
    {"Notiz", FieldKind::Text, 500, rs_notiz},
    {"Institution", FieldKind::Text, 150, rs_institution},
    {"Kurztitel", FieldKind::Text, 50, rs_kurztitel},
    {"Kurzautor", FieldKind::Text, 50, rs_kurzautor},
    {"Geschlecht", FieldKind::Text, 20, rs_geschlecht},
    {"Titelzusatz", FieldKind::Text, 250, rs_titelzusatz},
    {"Wiezitiert", FieldKind::Text, 50, rs_wiezitiert},
    {"ISBN", FieldKind::Text, 20, rs_isbn},
    {"ISSN", FieldKind::Text, 20, rs_issn},
    {"EAN", FieldKind::Text, 50, rs_ean},
    {"Textausgabe", FieldKind::Text, 150, rs_textausgabe},
    {"SAusgabe", FieldKind::Text, 150, rs_sonderausgabe},
    {"Buchtitelzusatz", FieldKind::Text, 250, rs_buchtitelzusatz},
    {"Preis", FieldKind::Text, 20, rs_preis},
    {"Status", FieldKind::SmallInt, 0, -1},
    {"Erwerbsdatum", FieldKind::DateTime, 0, rs_erwerbsdatum},
    {"Schlagworte", FieldKind::Text, 500, rs_schlagworte},
    {"Datum", FieldKind::DateTime, 0, rs_datum},
    {"Bewertung", FieldKind::Integer, 0, rs_bewertung},
    {"Kategorie", FieldKind::Integer, 0, rs_kategorie},
};

// A name with its own caption but no row in Standard. FieldCaptionId and CaptionToFieldName handle
// it separately.
const char ErworbenName[] = "Erworben";

} // namespace

// Entry i - 1 names field i, so the 46 entries cover fields 1 to 46. Field 0, Kuerzel, gets no
// entry here.
const char* const BibTeXFieldNames[46] = {
    "AUTHOR",     "TITLE",       "YEAR",         "BOOKTITLE",      "DUMMY",    "JOURNAL",      "PAGES",
    "VOLUME",     "NUMBER",      "ABSTRACT",     "ANNOTE",         "MONTH",    "CROSSREF",     "CODE",
    "URL",        "PUBLISHER",   "ADDRESS",      "EDITOR",         "EDITION",  "HOWPUBLISHED", "LANGUAGE",
    "SERIES",     "SCHOOL",      "ORGANIZATION", "CHAPTER",        "TYPE",     "NOTE",         "INSTITUTION",
    "SHORTTITLE", "SHORTAUTHOR", "GENDER",       "TITLEADDON",     "HOWCITED", "ISBN",         "ISSN",
    "EAN",        "TEXTEDITION", "SSEDITION",    "BOOKTITLEADDON", "PRICE",    "STATUS",       "PURCHASEDATE",
    "KEYWORDS",   "TIMESTAMP",   "RANKING",      "CATEGORY",
};

// An index outside 0 to 46, such as -1 or Fld::StandardCount, yields a null string.
QString StandardFieldName(int index) {
    if (index < 0 || index >= Fld::StandardCount) return QString();
    return QString::fromLatin1(Standard[index].name);
}

// A function-local static, so there is one list for the whole program. It starts empty and only
// BuildBibTeXNameTable fills it.
QStringList& BibTeXNameTable() {
    static QStringList table;
    return table;
}

// Standard fields are added first, so their indexes equal their Fld values. User fields follow
// from index 47 and use addFieldDef's default for the fourth argument.
void DefineRecordFields(RecordTable& table, const QStringList& userFields) {
    table.clearFieldDefs();
    for (const StandardField& f : Standard)
        table.addFieldDef(QString::fromLatin1(f.name), f.kind, f.size, false);
    for (const QString& name : userFields)
        table.addFieldDef(name, FieldKind::Text, UserFieldSize);
}

// Only bytes 'a' to 'z' change, so every byte of a multibyte UTF-8 character (0x80 and above)
// stays as it is. For example, "Übersetzung" becomes "ÜBERSETZUNG" before the cut to 20 bytes.
QString UserFieldBibTeXName(const QString& name) {
    QByteArray bytes = name.toUtf8();
    for (char& c : bytes)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return QString::fromUtf8(Utf8Text::cut(bytes, 20));
}

IndexDef KeyIndexDef() {
    return IndexDef{QStringLiteral("index_Kuerzel"), QStringLiteral("Kuerzel"),
                    IxPrimary | IxUnique | IxCaseInsensitive, QString()};
}

// Checks run in order: the count, then each standard field's name and kind, then the number of
// user fields, then their kinds. The first failure throws. Field sizes are never compared.
void CheckRecordFields(const RecordTable& table) {
    const int n = table.fieldCount();
    auto refuse = [](const QString& why) { throw TableError(rs(rs_x_satzdatei_felder).arg(why)); };
    // The unary plus turns the unnamed enum value into an int for arg.
    if (n < Fld::StandardCount) refuse(rs(rs_x_felder_zahl).arg(n).arg(+Fld::StandardCount));
    for (int i = 0; i < Fld::StandardCount; ++i) {
        const FieldDef& f = table.field(i);
        if (f.name != QLatin1String(Standard[i].name) || f.kind != Standard[i].kind)
            refuse(rs(rs_x_feld_falsch).arg(QString::number(i + 1), f.name, QLatin1String(Standard[i].name)));
    }
    if (n > Fld::StandardCount + MaxUserFields)
        refuse(rs(rs_x_benutzerfelder_zahl).arg(n - Fld::StandardCount).arg(MaxUserFields));
    for (int i = Fld::StandardCount; i < n; ++i)
        if (table.field(i).kind != FieldKind::Text) refuse(rs(rs_x_benutzerfeld_kein_text).arg(table.field(i).name));
}

// The resulting list has exactly fieldCount entries: entry 0 is empty, entries 1 to 46 come from
// BibTeXFieldNames, and later entries are derived from the user field names.
void BuildBibTeXNameTable(const RecordTable& table) {
    QStringList& names = BibTeXNameTable();
    names.clear();
    const int n = table.fieldCount();
    for (int i = 0; i < n; ++i) {
        if (i == 0) {
            names.append(QString());
        } else if (i < Fld::StandardCount) {
            names.append(QString::fromLatin1(BibTeXFieldNames[i - 1]));
        } else {
            names.append(UserFieldBibTeXName(table.field(i).name));
        }
    }
}

// The list is rebuilt only when its length differs from the field count. A 49-field table after a
// 47-field one triggers a rebuild. A second 49-field table with other user fields keeps the names
// built earlier.
const QStringList& BibTeXNameTableFor(const RecordTable& table) {
    if (BibTeXNameTable().size() != table.fieldCount()) BuildBibTeXNameTable(table);
    return BibTeXNameTable();
}

bool FieldExists(const RecordTable& table, const QString& name) {
    for (int i = 0; i < table.fieldCount(); ++i)
        if (table.field(i).name == name) return true;
    return false;
}

RsId FieldCaptionId(const QString& name) {
    for (const StandardField& f : Standard)
        if (f.caption >= 0 && name == QLatin1String(f.name)) return RsId(f.caption);
    if (name == QLatin1String(ErworbenName)) return rs_erworben;
    // RsCount stands for "no caption". Status reaches this line, and so does every user field.
    return RsCount;
}

QString FieldCaption(const QString& name) {
    const RsId id = FieldCaptionId(name);
    return id == RsCount ? name : rs(id);
}

QStringList FieldCaptionInAllLanguages(const QString& name, const QStringList& folders) {
    const RsId id = FieldCaptionId(name);
    return id == RsCount ? QStringList() : Language::inAllLanguages(id, folders);
}

// This inverts FieldCaption for the current language. The Erworben caption is tested when the loop
// reaches Preis, so it is preferred over the captions of Preis and every later field. A caption
// that matches nothing comes back unchanged.
QString CaptionToFieldName(const QString& caption) {
    for (int i = 0; i < Fld::StandardCount; ++i) {
        if (i == Fld::Preis && caption == rs(rs_erworben)) return QString::fromLatin1(ErworbenName);
        const StandardField& f = Standard[i];
        if (f.caption >= 0 && caption == rs(RsId(f.caption))) return QString::fromLatin1(f.name);
    }
    return caption;
}

// The cases follow RecordStatus. Any other value, for example 0 or 5, gives an empty string.
QString StatusCaption(int status) {
    switch (status) {
    case StatusAcquired:
        return rs(rs_erworben);
    case StatusOrdered:
        return rs(rs_bestellt);
    case StatusLent:
        return rs(rs_verliehen);
    case StatusWishList:
        return rs(rs_wunschliste);
    default:
        return QString();
    }
}

void CreateNewRecordTable(RecordTable& table, const QStringList& userFields) {
    // An open table is closed before its field and index definitions are replaced. The name table
    // is built last so that it sees the new field count.
    if (table.active()) table.close();
    DefineRecordFields(table, userFields);
    table.clearIndexDefs();
    table.addIndexDef(KeyIndexDef());
    table.setIndexName(KeyIndexDef().name);
    table.createTable();
    BuildBibTeXNameTable(table);
}
