#include "wordfields.h"

const QString WordFields::Namespace =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/bibliography");

namespace {

// Each field with the element the source list writes and the path the style sheet reads, nullptr where there is
// none. The two differ for Hochschule and Organisation and for the fields that only one of them has.
struct WordField {
    const char* field;
    const char* element;
    const char* path;
};
constexpr WordField Fields[] = {
    {"Kuerzel", "b:Tag", nullptr},
    {"Titel", "b:Title", "b:Title"},
    {"Jahr", "b:Year", "b:Year"},
    {"Buchtitel", "b:BookTitle", "b:BookTitle"},
    {"Zeitschrift", "b:JournalName", "b:JournalName"},
    {"Seiten", "b:Pages", "b:Pages"},
    {"Volumen", "b:Volume", "b:Volume"},
    {"Nummer", "b:Issue", "b:Issue"},
    {"Monat", "b:Month", "b:Month"},
    {"URL", "b:URL", "b:URL"},
    {"Verlag", "b:Publisher", "b:Publisher"},
    {"Ort", "b:City", "b:City"},
    {"Herausgeber", nullptr, "b:Editor"},
    {"Auflage", "b:Edition", "b:Edition"},
    {"Hochschule", "b:School", "b:Institution"},
    {"Organisation", "b:PeriodicalTitle", "b:Organization"},
    {"Kapitel", "b:ChapterNumber", "b:ChapterNumber"},
    {"Institution", nullptr, "b:Institution"},
    {"Notiz", "b:Comments", nullptr},
    {"Kurztitel", "b:ShortTitle", nullptr},
    {"ISBN", "b:StandardNumber", "b:StandardNumber"},
    {"EAN", nullptr, "b:StandardNumber"},
    {"ISSN", nullptr, "b:StandardNumber"},
};

const WordField* find(const QString& fieldName) {
    for (const WordField& f : Fields)
        if (fieldName == QLatin1String(f.field)) return &f;
    return nullptr;
}

} // namespace

QString WordFields::sourceElement(const QString& fieldName) {
    const WordField* f = find(fieldName);
    return f && f->element ? QString::fromLatin1(f->element) : QString();
}

QString WordFields::styleSheetPath(const QString& fieldName) {
    const WordField* f = find(fieldName);
    return f && f->path ? QString::fromLatin1(f->path) : QString();
}
