#pragma once

#include <QString>
#include <QStringList>

// The rows of the category dialog for the five names: "A = name" to "E = name".
QStringList CategoryRows(const QStringList& names);

// The category name a row of the category dialog gives: the text after its first "=" without the blanks around it.
QString CategoryNameOfRow(const QString& row);
