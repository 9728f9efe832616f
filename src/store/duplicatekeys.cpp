#include "duplicatekeys.h"

#include "recordfields.h"
#include "recordtable.h"

#include <QCollator>
#include <set>

int FindDuplicateKey(RecordTable& table) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    auto less = [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; };
    std::set<QString, decltype(less)> keys(less);
    table.first();
    while (!table.eof()) {
        if (!keys.insert(table.asString(Fld::Kuerzel)).second)
            return table.recNo();
        table.next();
    }
    return -1;
}
