#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

// One translated message of a gettext catalogue.
struct GettextEntry {
    QString context; // msgctxt; empty when the message has none
    QString id;      // msgid, the original text
    QString text;    // msgstr, the translation (the first form for plural messages)
};

// The translations of one GNU gettext catalogue, read from a ".po" text file or a ".mo" binary file. Fuzzy and
// untranslated messages are left out; the header's character set is converted to Unicode.
class GettextCatalog {
public:
    // An empty catalogue.
    GettextCatalog() = default;

    // Reads a catalogue file: a ".mo" file (by its extension) as binary, any other as ".po" text. Throws IoError
    // naming the file (and the line of a ".po" file) when it cannot be read or is malformed.
    static GettextCatalog load(const QString& fileName);
    // Reads ".po" text; fileName only names the source in messages. Throws IoError.
    static GettextCatalog parsePo(const QByteArray& data, const QString& fileName);
    // Reads a ".mo" binary in either byte order; fileName only names the source in messages. Throws IoError.
    static GettextCatalog parseMo(const QByteArray& data, const QString& fileName);

    // The translated messages in file order.
    const QList<GettextEntry>& entries() const { return entries_; }
    // A field of the catalogue's header ("Language", "Content-Type" ...), or an empty text when there is none.
    QString headerField(const QString& name) const;

    // The translation of the message with this context and original text, or a null text when there is none.
    QString translate(const QString& context, const QString& id) const;
    // The translation of the first message with this context, or a null text when there is none.
    QString translateContext(const QString& context) const;
    // The translation of this original text, taken from a message without context when there is one, else from the
    // first message with any context; a null text when there is none.
    QString translateId(const QString& id) const;

    // The translation file for a language: in each folder in turn, "<baseName>.<language>.po" and then
    // "<baseName>.<language>.mo"; the first that exists wins. An empty text when none exists or when the base name or
    // language holds a path separator.
    static QString findFile(const QStringList& folders, const QString& baseName, const QString& language);

private:
    struct RawEntry {
        QByteArray context;
        bool hasContext = false;
        QByteArray id;
        QByteArray text;
        bool fuzzy = false;
        int position = 0; // line of a ".po" file, message number of a ".mo" file
    };

    static GettextCatalog build(const std::vector<RawEntry>& raw, const QString& fileName, bool binary);

    QList<GettextEntry> entries_;
    QMap<QString, QString> header_;
    QHash<QString, qsizetype> byPair_;
    QHash<QString, qsizetype> byContext_;
    QHash<QString, qsizetype> byId_;
};
