#pragma once

#include "bibtexvalue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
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
    // What follows an "@": the type word (lower-cased), blanks allowed around it, and then a bracket or the end.
    struct Head {
        QByteArrayView word;    // lower-cased, in headWord_
        qsizetype bracket = -1; // position of "{" or "(" after the word, or -1
        bool atLineEnd = false; // nothing but blanks after the word: the head goes on in the next line
    };

    // Reads the lines of UTF-8 that next gives one by one (false at the end), total of them. Lines that are not known
    // to be valid UTF-8 are checked, and a broken one gets replacement characters as the decoder gives them.
    Result readLines(int total, const std::function<bool(QByteArrayView&)>& next, bool validUtf8);
    void processLine(QByteArrayView line);
    Head readHead(QByteArrayView line, qsizetype from);
    bool looksLikeEntryHead(QByteArrayView line, qsizetype at);
    bool continueHead(QByteArrayView line, qsizetype first);
    bool startEntry(QByteArrayView line, qsizetype at, qsizetype& next);
    void openEntry(QByteArrayView word, char opener);
    bool insideOpenText() const;
    bool quoteOpenOutsideGroups() const;
    void breakEntry(BrokenEntry::Kind kind);
    void scan(QByteArrayView line, qsizetype from);
    void flush(qsizetype end);
    QByteArrayView collected();
    void keepRun();
    void clearRaw();
    void endOfLine();
    void endEntry();
    void finishKey();
    void finishValue();
    void finishBlock();
    void storeField(int field, QByteArrayView text);
    QByteArrayView fitted(int field, QByteArrayView text);
    QByteArrayView macroValue(QByteArrayView name);
    QByteArrayView fieldText(QByteArrayView raw);
    QByteArrayView joinedPieces(std::string& into);
    void readString(QByteArrayView body);
    void writeCollected();

    RecordTable& table_;
    QString configDir_;
    LargeHeap* heap_ = nullptr; // while a large file is read
    Progress progress_;
    // Field names by their UTF-8 bytes, looked up once per field line without making a text for the name: a plain
    // FNV hash into a table with room to spare, each slot tried in turn.
    class NameIndex {
    public:
        void clear();
        // Maps the name to the field, replacing what it mapped to.
        void insert(const QByteArray& name, int field);
        // The field of the name, or -1.
        int find(QByteArrayView name) const;

    private:
        static size_t hash(QByteArrayView name);
        struct Slot {
            QByteArray name;
            int field = -1;
        };
        std::vector<Slot> slots_;
        size_t used_ = 0;
    };
    NameIndex fieldByName_;                // BibTeX name (upper and lower case) -> first field
    QHash<QByteArray, QByteArray> macros_; // lower-cased @string name -> its value
    QStringList stringLines_;              // @string definitions for the list file, in file order
    QStringList preambleBodies_;
    Result result_;

    // The entry being read.
    Mode mode_ = Mode::Outside;
    Pending pending_ = Pending::None;
    std::string pendingWord_; // the type word of a head that waits for its bracket on a later line
    int lineNo_ = 0;          // the line being read, from 1
    int openLine_ = 0;        // the line where the value's last quotation mark or brace opened
    std::string notKept_;     // the upper-cased name of a field the table has no column for, while its value is read
    Kind kind_ = Kind::Record;
    char closer_ = '}';
    bool recordOpen_ = false;
    bool received_ = false;
    int entries_ = 0;        // entries opened so far
    std::string key_;        // the key of the entry being read
    std::vector<bool> seen_; // fields the entry has set already: a repeated field keeps its first value
    std::string raw_;        // the key, field name, value or body collected on earlier lines
    char32_t rawLast_ = 0;   // the last character collected that is no white space (0 while there is none)
    QByteArrayView line_;    // the line being scanned
    qsizetype seg_ = 0;      // start of the run of that line not yet collected
    qsizetype runFrom_ = 0;  // the run of the line collected but not yet copied to raw_, when runTo_ > runFrom_
    qsizetype runTo_ = 0;
    qsizetype escapesFrom_ = 0; // where the line's backslashes begin to count for escaping
    int field_ = -1;
    int depth_ = 0;
    bool inQuotes_ = false;

    // Room kept from line to line and value to value, so that reading allocates nothing in the common case.
    QString decoded_;                         // a line that was no valid UTF-8, decoded
    QByteArray repaired_;                     // that line again in UTF-8
    std::string replaced_;                    // a line with its LaTeX accents replaced
    std::string headWord_;                    // the type word of the head last read
    std::string caseBuf_;                     // a name or key changed in case
    std::string joined_, dropped_, balanced_; // steps of a value on its way to the table
    std::vector<BibTeXValue::Piece> pieces_;
};
