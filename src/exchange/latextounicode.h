#pragma once

#include <QString>

// Replaces the LaTeX accent commands of the import's table (\"u, {\"a}, \'e, \v{c}, \ss{}, \l and others) by their
// letters, in the table's order. A command is replaced only as a whole: \l does not touch \ldots or \label, and a
// command escaped by a backslash (\\"u) stays.
QString LatexToUnicode(const QString& text);
