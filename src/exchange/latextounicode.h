#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <string>

// Replaces the LaTeX accent commands of the import's table (\"u, {\"a}, \'e, \v{c}, \ss{}, \l and others) by their
// letters, in the table's order. A command is replaced only as a whole: \l does not touch \ldots or \label, and a
// command escaped by a backslash (\\"u) stays. Works on UTF-8: returns the text itself when there is nothing to
// replace, else the replaced text, written into buffer (which must not hold the text).
QByteArrayView LatexToUnicode(QByteArrayView text, std::string& buffer);
// The same for a text in UTF-16.
QString LatexToUnicode(const QString& text);
