#pragma once

#include "templatelist.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The three template slots A, B and C: each a text file "qrxquote_" + letter + ".cfg" in the configuration folder
// holding the citation items, a line "---" and the bibliography items, one item a line, each line ended by LF.
class TemplateSlot {
public:
    // What a slot file holds.
    struct Content {
        QStringList citation;
        QStringList bibliography;
        // False when the file has no line "---": then every item is in citation.
        bool divided = false;
    };
    // What a load found.
    enum class LoadResult {
        Missing,   // no such file: the templates are unchanged
        Undivided, // no line "---": the citation template holds every line, the bibliography template is unchanged
        Loaded,    // both templates replaced
        TooLarge   // more than MaxBytes or MaxItems, so no template: the templates are unchanged
    };
    // The most a slot file may hold to be read as templates; a template of a few dozen items takes a few kilobytes.
    static constexpr qint64 MaxBytes = 1024 * 1024;
    static constexpr int MaxItems = 10000;

    // True for "A", "B" and "C".
    static bool isLetter(const QString& letter);
    // The slot file of a letter in the folder (which ends with "/"); an empty letter gives "qrxquote_.cfg".
    static QString fileName(const QString& configDir, const QString& letter);

    // The bytes of a slot file for the two templates: UTF-8, no byte-order mark.
    static QByteArray toBytes(const TemplateList& citation, const TemplateList& bibliography);
    // Reads the bytes of a slot file: CR, LF and CR LF end lines, empty lines are dropped, a leading byte-order
    // mark is skipped, and the first line "---" divides the templates.
    static Content parse(const QByteArray& bytes);

    // Joins adjacent literal items in both templates and writes them to the file, replacing it whole. Throws
    // IoError with the system's reason and keeps the old file when it cannot be written; the templates stay
    // joined either way.
    static void save(const QString& fileName, TemplateList& citation, TemplateList& bibliography);
    // Replaces the templates by the file's content (see LoadResult); a file too large for templates is not read to
    // its end. Throws IoError and changes nothing when the file exists but cannot be read.
    static LoadResult load(const QString& fileName, TemplateList& citation, TemplateList& bibliography);
};
