/*
 * Keeps the grid's column layout in one section of a settings file through IniFile, under keys
 * made of the prefix and "ItemN.Name". save writes a version, a count and the keys of each column,
 * then saves the file. read checks the version, bounds the count and decodes each item. erase
 * drops the section. place matches the items read to grid columns by caption. Captions are stored
 * as hexadecimal UTF-8 text by encodeCaption and turned back by decodeCaption.
 */
#include "columnlayoutstore.h"

#include "asciitext.h"
#include "inifile.h"

#include <algorithm>

namespace {

const QString Section = QStringLiteral("Tabelle");

// Gives the value 0 to 15 of a hexadecimal digit in either case, or -1 for anything else;
// decodeCaption accepts lower-case digits although encodeCaption writes upper case.
int hexDigit(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

} // namespace

ColumnLayoutStore::ColumnLayoutStore(const QString& fileName, const QString& keyPrefix)
    : fileName_(fileName), keyPrefix_(keyPrefix) {}

QString ColumnLayoutStore::key(const QString& name) const {
    return keyPrefix_ + QLatin1Char('.') + name;
}

// With the default prefix, itemKey(2, "Width") gives "Form1.Tabelle.Item2.Width".
QString ColumnLayoutStore::itemKey(int i, const char* name) const {
    return key(QStringLiteral("Item%1.%2").arg(i).arg(QLatin1String(name)));
}

void ColumnLayoutStore::save(const QList<ColumnLayoutItem>& columns) const {
    IniFile ini(fileName_);
    ini.writeInteger(Section, key(QStringLiteral("Version")), Version);
    ini.writeInteger(Section, key(QStringLiteral("Count")), int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnLayoutItem& c = columns.at(i);
        ini.writeString(Section, itemKey(i, "Caption"), encodeCaption(c.caption));
        if (c.width) ini.writeInteger(Section, itemKey(i, "Width"), *c.width);
        // The stored index is the item's place in the list, so the display order is kept even for
        // items whose width or visibility is left out.
        ini.writeInteger(Section, itemKey(i, "Index"), i);
        if (c.visible) ini.writeInteger(Section, itemKey(i, "Visible"), *c.visible ? 1 : 0);
    }
    ini.save();
}

QList<ColumnLayoutItem> ColumnLayoutStore::read() const {
    const IniFile ini(fileName_);
    QList<ColumnLayoutItem> items;
    if (ini.readInteger(Section, key(QStringLiteral("Version")), Version) != Version) return items;
    // Every item needs its own caption key, so a hand-edited huge count cannot make us loop for long.
    const int count =
        std::min(ini.readInteger(Section, key(QStringLiteral("Count")), 0), int(ini.keys(Section).size()));
    // A value the file lacks, or one toWholeNumber does not take, leaves the item's field absent.
    const auto number = [&](int i, const char* name) {
        return IniFile::toWholeNumber(ini.readString(Section, itemKey(i, name), QString()));
    };
    for (int i = 0; i < count; ++i) {
        const std::optional<QString> caption = decodeCaption(ini.readString(Section, itemKey(i, "Caption"), QString()));
        // Skipping goes on with the next item, so one bad caption does not drop the items after
        // it; each item still reads the keys of its own number i.
        if (!caption || caption->isEmpty()) continue;
        ColumnLayoutItem item;
        item.caption = *caption;
        item.width = number(i, "Width");
        item.index = number(i, "Index");
        // Any stored number other than 1 reads as hidden.
        if (const std::optional<int> visible = number(i, "Visible")) item.visible = *visible == 1;
        items << item;
    }
    return items;
}

void ColumnLayoutStore::erase() const {
    IniFile ini(fileName_);
    if (!ini.sectionExists(Section)) return; // nothing to remove: leave the file (or its absence) as it is
    ini.eraseSection(Section);
    ini.save();
}

QList<ColumnPlacement> ColumnLayoutStore::place(const QList<ColumnLayoutItem>& items,
                                                const QList<ColumnNames>& columns) {
    const auto named = [](const QString& caption, const QStringList& names) {
        return std::any_of(names.begin(), names.end(),
                           [&](const QString& n) { return AsciiText::equalFolded(caption, n); });
    };
    // The passes go over all columns. A current title or field name in any column wins before a
    // title in another language is tried, even when that other title belongs to an earlier column.
    const auto fieldOf = [&](const QString& caption) {
        for (const ColumnNames& c : columns)
            if (named(caption, c.names)) return c.field;
        for (const ColumnNames& c : columns)
            if (named(caption, c.otherNames)) return c.field;
        return -1;
    };
    QList<ColumnPlacement> placements;
    for (const ColumnLayoutItem& item : items)
        if (const int field = fieldOf(item.caption); field >= 0) placements << ColumnPlacement{field, item};
    return placements;
}

QString ColumnLayoutStore::encodeCaption(const QString& caption) {
    return QString::fromLatin1(caption.toUtf8().toHex().toUpper());
}

std::optional<QString> ColumnLayoutStore::decodeCaption(const QString& stored) {
    QByteArray bytes;
    // Each pair of characters gives one byte: "4142" becomes the bytes 0x41 0x42, which read as
    // UTF-8 give "AB".
    for (qsizetype i = 0; i + 1 < stored.size(); i += 2) {
        const int high = hexDigit(stored.at(i));
        const int low = hexDigit(stored.at(i + 1));
        if (high < 0 || low < 0) return std::nullopt;
        bytes += char(high * 16 + low);
    }
    // An odd last character is still checked: "41Z" yields nothing, while "414" yields "A".
    if (stored.size() % 2 == 1 && hexDigit(stored.back()) < 0) return std::nullopt;
    return QString::fromUtf8(bytes);
}
