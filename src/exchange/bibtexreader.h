#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <unordered_map>
#include <vector>

class RecordTable;
class LargeHeap;

// Reads a BibTeX file line by line into the record table: each entry becomes a new record (appended and posted),
// its @string definitions go to the @string list and its @preamble bodies to the preamble of the configuration
// folder. The table's before-post rule is not the reader's business: the caller removes its handlers first, so that
// records keep the keys of the file.
class BibTeXReader {
public:
    // Called before each line with the number of lines done and the number of lines, and once at the end.
    using Progress = std::function<void(int done, int total)>;

    // A value that was longer than its field and was cut.
    struct CutValue {
        QString key;   // the record's key (empty when the entry has none)
        int entry = 0; // the entry's number in the file, from 1
        QString field; // the field's BibTeX name (the caption for the key and the type)
    };

    // An entry that could not be read whole: a value whose quotation mark or brace was never closed.
    struct BrokenEntry {
        enum class Kind {
            Quote,      // a quotation mark not closed before the entry's end or a line that starts a new entry
            QuoteToEnd, // a quotation mark not closed before the end of the file
            BraceToEnd  // a brace not closed before the end of the file
        };
        QString key;   // the record's key (empty when the entry has none)
        int entry = 0; // the entry's number in the file, from 1
        QString block; // "@string", "@preamble" or "@comment" for those, else empty
        int line = 0;  // the line, from 1, where the value's quotation mark or brace opened
        Kind kind = Kind::Quote;
    };

    struct Result {
        int records = 0;                   // records appended and posted
        int strings = 0;                   // @string definitions read
        int preambles = 0;                 // @preamble bodies read
        int duplicateRecNo = -1;           // FindDuplicateKey after the import: above 0 when a key occurs twice
        int cutValues = 0;                 // values cut at their field's size
        QList<CutValue> firstCuts;         // the first few of them
        int brokenEntries = 0;             // entries that could not be read whole
        QList<BrokenEntry> firstBroken;    // the first few of them
        QHash<QString, int> fieldsNotKept; // upper-cased name of a field the table has no column for -> values dropped
        qsizetype nulBytes = 0;            // NUL bytes dropped from the text
    };

    // How many cut values and broken entries the result names at most, and how many names of fields not kept.
    static constexpr int NamedCuts = 5;
    static constexpr int NamedFields = 10;
    // The message that tells the user which values were cut, or an empty text when none was.
    static QString cutMessage(const Result& result);
    // The message that tells the user what the import could not take over as it stood in the file: broken entries,
    // fields without a column (the most frequent first), cut values and NUL bytes; an empty text when nothing.
    static QString message(const Result& result);

    // A reader for the table and the configuration folder (its path ends with "/") of the @string list and preamble.
    BibTeXReader(RecordTable& table, const QString& configDir);

    // Sets the progress callback.
    void setProgress(Progress progress) { progress_ = std::move(progress); }

    // Imports the file: UTF-8 as it is (a byte-order mark dropped) when it starts with the mark, otherwise converted
    // to UTF-8 by the encoding guess. Writes the @string list when definitions were read and the preamble when
    // bodies were read, also when the import fails part way. Throws TextFileError when the file cannot be read,
    // ExchangeError when the list or preamble cannot be written, TableError when the table refuses a record.
    Result readFile(const QString& fileName);
    // Imports UTF-8 text as readFile does with a file's text.
    Result readText(const QByteArray& utf8);

private:
    enum class Mode { Outside, Key, Body, FieldName, Value, Block };
    enum class Kind { Record, String, Preamble, Comment };
    // What the last line left of an entry head: nothing, a lone "@", or "@" and the type word.
    enum class Pending { None, At, Word };

    // Reads the lines that next gives one by one (false at the end), total of them.
    Result readLines(int total, const std::function<bool(QString&)>& next);
    void processLine(const QString& line);
    bool continueHead(const QString& line, qsizetype first);
    bool startEntry(const QString& line, qsizetype at, qsizetype& next);
    void openEntry(const QString& word, QChar opener);
    bool insideOpenText() const;
    bool quoteOpenOutsideGroups() const;
    void breakEntry(BrokenEntry::Kind kind);
    void scan(const QString& line, qsizetype from);
    void flush(qsizetype end);
    void clearRaw();
    void endOfLine();
    void endEntry();
    void finishKey();
    void finishValue();
    void finishBlock();
    void storeField(int field, const QString& text);
    QString fitted(int field, const QString& text, const QString& name);
    QString macroValue(const QString& name) const;
    QString fieldText(const QString& raw) const;
    void readString(const QString& body);
    void writeCollected();

    RecordTable& table_;
    QString configDir_;
    LargeHeap* heap_ = nullptr; // while a large file is read
    Progress progress_;
    // A plain FNV hash: field names are short and looked up once per field line, where Qt's seeded hash costs more.
    struct NameHash {
        size_t operator()(const QString& s) const noexcept {
            size_t h = 14695981039346656037ull;
            for (const QChar c : s)
                h = (h ^ c.unicode()) * 1099511628211ull;
            return h;
        }
    };
    std::unordered_map<QString, int, NameHash> fieldByName_; // BibTeX name (upper and lower case) -> first field
    QHash<QString, QString> macros_;                         // lower-cased @string name -> its value
    QStringList stringLines_;                                // @string definitions for the list file, in file order
    QStringList preambleBodies_;
    Result result_;

    // The entry being read.
    Mode mode_ = Mode::Outside;
    Pending pending_ = Pending::None;
    QString pendingWord_; // the type word of a head that waits for its bracket on a later line
    int lineNo_ = 0;      // the line being read, from 1
    int openLine_ = 0;    // the line where the value's last quotation mark or brace opened
    QString notKept_;     // the upper-cased name of a field the table has no column for, while its value is read
    Kind kind_ = Kind::Record;
    QChar closer_;
    bool recordOpen_ = false;
    bool received_ = false;
    int entries_ = 0;               // entries opened so far
    QString key_;                   // the key of the entry being read
    std::vector<bool> seen_;        // fields the entry has set already: a repeated field keeps its first value
    QString raw_;                   // the key, field name, value or body collected so far
    QChar rawLast_;                 // the last character of raw_ that is no blank (none while there is none)
    const QString* line_ = nullptr; // the line being scanned
    qsizetype seg_ = 0;             // start of the run of that line not yet added to raw_
    int field_ = -1;
    int depth_ = 0;
    bool inQuotes_ = false;
};
