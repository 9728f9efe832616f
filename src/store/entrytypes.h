#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Number of entry types a record can have.
constexpr int EntryTypeCount = 20;

// The lower-case type names stored in the field Typ, index 0 to 19.
extern const char* const EntryTypeNames[EntryTypeCount];

// The captions of the entry types in the current language (filled by FillEntryTypeCaptions).
QStringList& EntryTypeCaptions();

// Fills EntryTypeCaptions from the current language, each cut to 50 bytes.
void FillEntryTypeCaptions();

// The index of a type name (exact comparison), or -1.
int EntryTypeIndex(const QString& typeName);

// The number of fields an entry type can show on the type-dependent panel of the record editor.
constexpr int TypeEditorFieldCount = 18;

// Those fields (field indexes); bit j of a type's mask stands for entry j.
extern const int TypeEditorFields[TypeEditorFieldCount];

// Per entry type, the mask of the TypeEditorFields it shows.
extern const unsigned EntryTypeFieldMask[EntryTypeCount];

// The month choices of the record editor (the fifth is "mai").
extern const char* const MonthAbbreviations[12];

// The fields an entry type shows on the type-dependent panel, in the order they are laid out; none for an index that
// names no type.
QList<int> EntryTypeEditorFields(int type);

// Which identifier editors an entry type allows, and whether the online lookup is offered.
struct EntryTypeIdentifiers {
    bool ean, isbn, issn, lookup;
};
EntryTypeIdentifiers IdentifiersOf(int type);
