#pragma once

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
