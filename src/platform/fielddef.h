#pragma once

#include <QString>

// Kinds of field the record table stores; the numbers are the kind codes of the record file.
enum class FieldKind : quint16 { Text = 1, SmallInt = 2, Integer = 3, DateTime = 11 };

// One field of the record table.
struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Text;
    int size = 0; // bytes of UTF-8 for text fields, 0 for the others
    bool required = false;
    bool readOnly = false;
};

// Options of an index definition.
enum IndexOption : unsigned { IxPrimary = 1, IxUnique = 2, IxCaseInsensitive = 4, IxDescending = 8 };

// A named order of the record table over one or more fields (separated by ";").
struct IndexDef {
    QString name;
    QString fields;
    unsigned options = 0;
    QString descFields;
};
