/*
 * Switches a table's order for one field between an ascending and a descending index, defining
 * each named index the first time it is needed.
 */
#include "columnsort.h"

#include "recordtable.h"

bool ToggleColumnSort(RecordTable& table, const QString& fieldName) {
    const int f = table.findField(fieldName);
    if (f < 0) return false;
    const QString name = table.field(f).name;
    const QString ascending = name + QStringLiteral("__IdxA");
    const QString descending = name + QStringLiteral("__IdxD");
    // Any other current index, including another field's, leads to ascending.
    const QString next = table.indexName() == ascending ? descending : ascending;
    bool defined = false;
    for (const IndexDef& d : table.indexDefs())
        defined = defined || d.name == next;
    if (!defined) {
        if (next == ascending)
            table.addIndex(ascending, name, 0);
        else
            table.addIndex(descending, name, IxDescending, name);
    }
    table.setIndexName(next);
    return true;
}
