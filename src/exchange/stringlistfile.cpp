/*
 * Reads, queries and rewrites the @string list of the configuration folder through TextFileStore,
 * which reads a missing file as no lines. nameOf, textOf and valueOf split a line at its first
 * "="; definitions and sortedUnique build on them, and addDefinitions merges new lines into the
 * file's through sortedUnique.
 */
#include "stringlistfile.h"

#include "bibtexvalue.h"
#include "textfilestore.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

StringListFile::StringListFile(const QString& configDir) : fileName_(configDir + QStringLiteral("strings.qrx")) {}

bool StringListFile::exists() const {
    return QFileInfo::exists(fileName_);
}

QStringList StringListFile::lines() const {
    return TextFileStore::readLines(fileName_);
}

QHash<QString, QString> StringListFile::definitions() const {
    QHash<QString, QString> definitions;
    for (const QString& line : lines())
        if (line.contains(u'=')) definitions.insert(nameOf(line).toLower(), valueOf(line));
    return definitions;
}

QStringList StringListFile::sortedLines() const {
    QStringList list = lines();
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return list;
}

void StringListFile::addDefinitions(const QStringList& definitions) {
    const QStringList before = lines();
    // The result is compared with the lines as read: adding only duplicates to a sorted file
    // writes nothing, while an unsorted file is rewritten even when nothing new is added.
    const QStringList after = sortedUnique(before + definitions);
    if (after != before) save(after);
}

void StringListFile::save(const QStringList& lines) {
    TextFileStore::writeLines(fileName_, lines);
}

QString StringListFile::nameOf(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    return (eq < 0 ? line : line.left(eq)).trimmed();
}

QString StringListFile::textOf(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1).trimmed();
}

QString StringListFile::valueOf(const QString& line) {
    const QString text = textOf(line);
    // For "x = {a}" textOf gives "{a}", and when BibTeXValue::isOneGroup accepts it the outer
    // braces are cut, giving "a".
    return BibTeXValue::isOneGroup(text) ? text.mid(1, text.size() - 2) : text;
}

QStringList StringListFile::sortedUnique(const QStringList& lines) {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Lines are compared as definitions: "jgr=X", "jgr = X" and "jgr = {X}" are one, written apart only by the
    // blanks around "=" (our own export writes " = ") or the braces around the text.
    QList<QPair<QString, QString>> list; // definition, line
    for (const QString& line : lines)
        if (!line.isEmpty()) list.append({nameOf(line) + u'=' + valueOf(line), line});
    // Stable, so that of lines equal for the collator the one already in the file stays.
    std::stable_sort(list.begin(), list.end(),
                     [&](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
    QStringList out;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (i == 0 || collator.compare(list.at(i - 1).first, list.at(i).first) != 0) out.append(list.at(i).second);
    return out;
}
