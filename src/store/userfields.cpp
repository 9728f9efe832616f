#include "userfields.h"

#include "recordfields.h"
#include "recordtable.h"
#include "resourcestrings.h"
#include "tableerror.h"

#include <algorithm>

namespace {

// Characters a BibTeX field name cannot carry besides white space.
const QString BibTeXForbidden = QStringLiteral("\"#%'(),={}");

// The standard fields followed by the user fields of those names.
std::vector<FieldDef> fieldsWithUserFields(const QStringList& names) {
    RecordTable scratch;
    DefineRecordFields(scratch, names);
    return scratch.fieldDefs();
}

// Rebuilds the table; the BibTeX names follow its fields whether or not the rebuild succeeded.
void rebuild(RecordTable& table, const QStringList& userFields, const std::vector<int>& source,
             const QList<IndexDef>& indexDefs, const UserFieldProgress& progress) {
    try {
        const QString order = indexDefs.isEmpty() ? QString() : indexDefs.first().name;
        table.restructure(fieldsWithUserFields(userFields), source, indexDefs, order, progress);
    } catch (...) {
        BuildBibTeXNameTable(table);
        throw;
    }
    BuildBibTeXNameTable(table);
}

} // namespace

int UserFieldCount(const RecordTable& table) {
    return qMax(0, table.fieldCount() - Fld::StandardCount);
}

QStringList UserFieldNames(const RecordTable& table) {
    QStringList names;
    for (int i = Fld::StandardCount; i < table.fieldCount(); ++i)
        names << table.field(i).name;
    return names;
}

QString UserFieldNameError(const RecordTable& table, const QString& name) {
    if (name.trimmed().isEmpty()) return rs(rs_x_feldname_leer);
    for (const QChar c : name)
        if (c.isSpace() || BibTeXForbidden.contains(c)) return rs(rs_x_feldname_zeichen);
    // Case is ignored for every letter, so that «Länge» and «LÄNGE» cannot both be fields.
    const QString folded = name.toCaseFolded();
    for (int i = 0; i < table.fieldCount(); ++i)
        if (table.field(i).name.toCaseFolded() == folded) return rs(rs_existiertschon);
    // The BibTeX export and import find a field by this name, so it must name one field only.
    const QString bibName = UserFieldBibTeXName(name);
    const QStringList& names = BibTeXNameTableFor(table);
    for (int i = 1; i < names.size(); ++i)
        if (names[i] == bibName) return rs(rs_x_feldname_bibtex).arg(bibName, FieldCaption(table.field(i).name));
    return QString();
}

void AddUserField(const QString& name, int userFieldCount, RecordTable& table, const UserFieldProgress& progress) {
    if (userFieldCount != UserFieldCount(table))
        throw TableError(
            QStringLiteral("The table has %1 user fields, not %2.").arg(UserFieldCount(table)).arg(userFieldCount));
    if (userFieldCount >= MaxUserFields) throw TableError(rs(rs_maxbenutzerfelder) + QString::number(MaxUserFields));
    const QString refusal = UserFieldNameError(table, name);
    if (!refusal.isEmpty()) throw TableError(refusal);
    QStringList names = UserFieldNames(table);
    std::vector<int> source;
    for (int i = 0; i < table.fieldCount(); ++i)
        source.push_back(i);
    source.push_back(-1);
    rebuild(table, names << name, source, {}, progress);
}

void DeleteUserFields(const QStringList& keep, RecordTable& table, const UserFieldProgress& progress) {
    std::vector<int> source;
    for (int i = 0; i < Fld::StandardCount; ++i)
        source.push_back(i);
    for (const QString& name : keep) {
        const int from = table.findField(name);
        if (from < Fld::StandardCount || std::find(source.begin(), source.end(), from) != source.end())
            throw TableError(QStringLiteral("\"%1\" is no user field, or named twice.").arg(name));
        source.push_back(from);
    }
    rebuild(table, keep, source, {KeyIndexDef()}, progress);
}
