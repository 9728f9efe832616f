/*
 * Builds the five rows "A = name" to "E = name" and reads a name back out of a row.
 */
#include "categorynames.h"

QStringList CategoryRows(const QStringList& names) {
    QStringList rows;
    for (int i = 0; i < 5; ++i)
        rows << QString(QChar(u'A' + i)) + QStringLiteral(" = ") + names.value(i);
    return rows;
}

QString CategoryNameOfRow(const QString& row) {
    // A row without "=" gives -1 from indexOf, so the whole row comes back trimmed.
    return row.mid(row.indexOf(QLatin1Char('=')) + 1).trimmed();
}
