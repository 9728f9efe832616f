#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A settings document in ini form that keeps sections and keys in the order of their creation and stores values
// exactly as given. Changes stay in memory until save() writes the whole document.
class IniFile {
public:
    // Opens the document on a file and reads it; a missing file gives an empty document. Throws IoError when the
    // file exists but cannot be read.
    explicit IniFile(const QString& fileName);
    // A document on the file that holds content instead of what the file holds.
    IniFile(const QString& fileName, const QByteArray& content);

    // The file the document reads from and writes to.
    QString fileName() const { return fileName_; }

    // The text of a key, or defaultValue when the key is missing; a present key with an empty value reads as empty.
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // The whole number of a key, or defaultValue when the key is missing, empty or not a whole number.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // Yes exactly when the key's value begins with "1"; defaultValue when the key is missing or empty.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // Sets a key's text, creating section and key at the end when new; line breaks become blanks.
    void writeString(const QString& section, const QString& key, const QString& value);
    // Sets a key to a whole number.
    void writeInteger(const QString& section, const QString& key, int value);
    // Sets a key to "1" or "0".
    void writeBool(const QString& section, const QString& key, bool value);

    // The section names in file order.
    QStringList sections() const;
    // The key names of a section in file order; empty for a missing section.
    QStringList keys(const QString& section) const;
    // Whether the section exists.
    bool sectionExists(const QString& section) const;
    // Whether the key exists in the section.
    bool valueExists(const QString& section, const QString& key) const;
    // Removes a section with all its keys.
    void eraseSection(const QString& section);
    // Removes one key.
    void deleteKey(const QString& section, const QString& key);

    // The document in its file form: UTF-8, LF line ends, sections separated by one empty line.
    QByteArray toUtf8() const;
    // Writes the whole document through a temporary file that replaces the old one only when complete; throws
    // IoError and leaves the old file when that fails.
    void save() const;

    // The value of a whole-number text (decimal digits, "-" for negatives), or nothing when it is not one.
    static std::optional<int> toWholeNumber(const QString& text);

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };

    void parse(const QByteArray& data);
    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    Entry* findEntry(const QString& section, const QString& key);
    const Entry* findEntry(const QString& section, const QString& key) const;

    QString fileName_;
    std::vector<Section> sections_;
};
