#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The @string list "strings.qrx" of the configuration folder: one definition per line in the form name, "=", text.
class StringListFile {
public:
    // The list in the configuration folder (its path ends with "/").
    explicit StringListFile(const QString& configDir);

    // The file's path.
    QString fileName() const { return fileName_; }
    // Whether the file exists.
    bool exists() const;
    // The lines as the file holds them; empty when it does not exist. Throws ExchangeError when it cannot be read.
    QStringList lines() const;
    // The definitions of the file: for each line holding "=", its name (nameOf) lower-cased -> its value (valueOf);
    // of lines with the same name the later one, as of two @string definitions in BibTeX. Empty when the file does
    // not exist. Throws ExchangeError.
    QHash<QString, QString> definitions() const;
    // The lines sorted ascending without regard to case (what the list editor shows).
    QStringList sortedLines() const;
    // Adds definitions to the file, which stays sorted without regard to case and takes no definition equal to one it
    // holds (see sortedUnique); empty lines are dropped. Writes only when the list changed. Throws ExchangeError.
    void addDefinitions(const QStringList& definitions);
    // Replaces the file by the lines, in their order. Throws ExchangeError and keeps the old file on failure.
    void save(const QStringList& lines);

    // The name of a definition: the text before its first "=", blanks removed from both ends (the whole line, trimmed,
    // when it holds no "=").
    static QString nameOf(const QString& line);
    // The text of a definition: the text after its first "=", blanks removed from both ends (empty without "=").
    static QString textOf(const QString& line);
    // The value that BibTeX gives the definition: its text without the braces around it when it is one group in
    // braces ("ieee = {IEEE Press}" and "ieee = IEEE Press" both give IEEE Press).
    static QString valueOf(const QString& line);
    // The lines sorted ascending without regard to case, each definition once (name and value compared ignoring
    // case, so that the blanks around "=" and braces around the whole text make no second line), empty lines
    // dropped.
    static QStringList sortedUnique(const QStringList& lines);

private:
    QString fileName_;
};
