#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One grid column as kept in the layout section; a value missing from the file is absent, so the caller keeps the
// column's current one.
struct ColumnLayoutItem {
    QString caption;
    std::optional<int> width;
    std::optional<int> index;
    std::optional<bool> visible;
};

// A grid column and the names by which a stored caption finds it.
struct ColumnNames {
    int field = -1;
    QStringList names;      // the column's title now and its field's name
    QStringList otherNames; // its titles in the other languages
};

// A stored column with the field of the grid column its caption names.
struct ColumnPlacement {
    int field = -1;
    ColumnLayoutItem item;
};

// The grid's column layout in the section "Tabelle" of the settings file. Every operation reads the file from disk
// and, when it changes something, writes the whole file back; other sections pass through unchanged.
class ColumnLayoutStore {
public:
    // The layout version this program writes; a stored layout of another version is not applied.
    static constexpr int Version = 0;

    // A store on a settings file whose layout keys begin with keyPrefix (the window and grid names).
    explicit ColumnLayoutStore(const QString& fileName, const QString& keyPrefix = QStringLiteral("Form1.Tabelle"));

    // Writes the columns, given in display order, over the stored keys; keys of an earlier, wider layout remain.
    // Each item is stored at its place in the list; an absent width or visibility leaves the stored key alone.
    // Throws IoError when the file cannot be read or written.
    void save(const QList<ColumnLayoutItem>& columns) const;
    // The stored columns in stored order; nothing when the version differs. Items whose caption is empty or not
    // hexadecimal are skipped. Matching captions to columns and limiting positions is the caller's part.
    // Throws IoError when the file exists but cannot be read.
    QList<ColumnLayoutItem> read() const;
    // Removes the layout section from the file (a file without one stays untouched); throws IoError when the file
    // cannot be read or written.
    void erase() const;

    // The stored columns whose captions name a grid column, in stored order. A caption names the first column (in
    // the given order) whose title or field name equals it, ignoring the case of A to Z; failing that, the first
    // whose title in another language does, so a layout saved in one language applies in the next.
    static QList<ColumnPlacement> place(const QList<ColumnLayoutItem>& items, const QList<ColumnNames>& columns);

    // A caption in its stored form: each UTF-8 byte as two upper-case hexadecimal digits.
    static QString encodeCaption(const QString& caption);
    // The caption of a stored form, or nothing when it holds a character that is not a hexadecimal digit; an odd
    // last digit is ignored.
    static std::optional<QString> decodeCaption(const QString& stored);

private:
    QString key(const QString& name) const;
    QString itemKey(int i, const char* name) const;

    QString fileName_;
    QString keyPrefix_;
};
