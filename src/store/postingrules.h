#pragma once

#include <QString>

class RecordTable;

// The automatic citation key of a record without one: last names of the authors (else editors) joined with "_"
// and followed by the year, lower-cased; without a year the lower-cased name text followed by the day number of
// now; without names "Auto_" and the day number. Lower-casing touches only A to Z.
QString AutomaticKey(const QString& autor, const QString& herausgeber, const QString& jahr, double now);

// The rule that runs before a record is stored: a record whose key editor shows no key gets the automatic key;
// every stored record gets the time stamp now in Datum. The table must be in edit or insert state.
void ApplyBeforePostRule(RecordTable& table, const QString& keyEditorText, double now);
