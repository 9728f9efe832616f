#include "bibtexreader.h"

#include "bibtexvalue.h"
#include "duplicatekeys.h"
#include "entrytypes.h"
#include "largeheap.h"
#include "latexscan.h"
#include "latextounicode.h"
#include "preamblefile.h"
#include "recordfields.h"
#include "recordtable.h"
#include "resourcestrings.h"
#include "stringlistfile.h"
#include "tableerror.h"
#include "textencoding.h"
#include "textfilestore.h"
#include "utf8text.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <cstring>
#include <optional>

// The reader works on the file's UTF-8 from the line to the table: every character it looks at is ASCII, and the bytes
// of a character outside ASCII are never one of them. Where a rule needs more (white space, case), Utf8Text gives what
// QString would.

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

// A view as a byte array, without copying: for the table's UTF-8 setter.
QByteArray bytesOf(QByteArrayView text) {
    return QByteArray::fromRawData(text.data(), text.size());
}

QByteArrayView viewOf(const std::string& text) {
    return QByteArrayView(text.data(), qsizetype(text.size()));
}

// The text of a @string as the list file keeps it: in braces when it begins or ends with a blank, which the list's
// "name = text" lines could not show otherwise, or when it is itself one group, which the braces would lose.
QByteArray listText(QByteArrayView value) {
    int length = 0;
    const bool edgeBlank = !value.isEmpty() && (QChar::isSpace(Utf8Text::decodeAt(value, 0, length)) ||
                                                Utf8Text::endWithoutSpace(value) < value.size());
    return edgeBlank || BibTeXValue::isOneGroup(value) ? '{' + value.toByteArray() + '}' : value.toByteArray();
}

// The characters at which the scan of a line stops in each state; it passes every other one in a tight loop.
struct StopSet {
    bool at[256] = {};
    constexpr StopSet(const char* chars, bool allBut = false) {
        for (int c = 0; c < 256; ++c)
            at[c] = allBut;
        for (; *chars; ++chars)
            at[uchar(*chars)] = !allBut;
    }
};
constexpr StopSet OutsideStops("%@");
constexpr StopSet KeyStops(",})%");
constexpr StopSet BodyStops(" \t\f\v,", true);
constexpr StopSet FieldNameStops("=,})%");
constexpr StopSet ValueStops("}),%{\"");
constexpr StopSet QuotedStops("\"{}");
constexpr StopSet GroupStops("{}");

constexpr qsizetype ReadChunk = 256 << 10;

} // namespace

BibTeXReader::BibTeXReader(RecordTable& table, const QString& configDir) : table_(table), configDir_(configDir) {}

void BibTeXReader::NameIndex::clear() {
    slots_.assign(64, Slot());
    used_ = 0;
}

size_t BibTeXReader::NameIndex::hash(QByteArrayView name) {
    size_t h = 14695981039346656037ull;
    for (const char c : name)
        h = (h ^ uchar(c)) * 1099511628211ull;
    return h;
}

void BibTeXReader::NameIndex::insert(const QByteArray& name, int field) {
    if (2 * (used_ + 1) > slots_.size()) {
        // At most half full, so that a name that is none finds an empty slot soon.
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        used_ = 0;
        for (const Slot& s : old)
            if (s.field >= 0) insert(s.name, s.field);
    }
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash(name) & mask;; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.field < 0) {
            s = {name, field};
            ++used_;
            return;
        }
        if (s.name == name) {
            s.field = field;
            return;
        }
    }
}

int BibTeXReader::NameIndex::find(QByteArrayView name) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash(name) & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.field < 0) return -1;
        if (s.name.size() == name.size() &&
            (name.isEmpty() || std::memcmp(s.name.constData(), name.data(), size_t(name.size())) == 0))
            return s.field;
    }
}

BibTeXReader::Result BibTeXReader::readFile(const QString& fileName) {
    // The records of a large file are many small allocations: the heap grows in large steps meanwhile.
    std::optional<LargeHeap> heap;
    if (QFileInfo(fileName).size() > LargeHeap::GainsFromFileSize) heap.emplace();
    heap_ = heap ? &*heap : nullptr;
    const auto forget = qScopeGuard([this] { heap_ = nullptr; });
    if (heap) {
        // A large file of plain UTF-8 is read line by line, without holding its whole text: at a million entries that
        // text is a third of the memory the import touches. Chunks that stay in the processor's cache let each line be
        // read from there, after the system copied it in.
        Utf8FileLines lines(fileName, ReadChunk);
        if (lines.open())
            return readLines(
                lines.count(), [&lines](QByteArrayView& line) { return lines.next(line); }, lines.validUtf8());
    }
    // A UTF-8 file with its byte-order mark comes through as it is (mark dropped); others are converted.
    return readText(ConvertFileToUTF8(fileName));
}

BibTeXReader::Result BibTeXReader::readText(const QByteArray& utf8) {
    const bool bom = utf8.startsWith("\xEF\xBB\xBF");
    const QByteArrayView text = QByteArrayView(utf8).sliced(bom ? 3 : 0);
    // NUL bytes carry no text (a UTF-16 file taken for 8-bit holds one beside every letter); they are dropped, and
    // counted for the message.
    QByteArray withoutNul;
    if (text.contains('\0')) {
        withoutNul = text.toByteArray();
        withoutNul.removeIf([](char c) { return c == '\0'; });
    }
    const QByteArrayView kept = withoutNul.isNull() ? text : QByteArrayView(withoutNul);
    TextLines lines(kept);
    Result result = readLines(
        lines.count(), [&lines](QByteArrayView& line) { return lines.next(line); }, kept.isValidUtf8());
    result.nulBytes = withoutNul.isNull() ? 0 : text.size() - withoutNul.size();
    return result;
}

BibTeXReader::Result BibTeXReader::readLines(int total, const std::function<bool(QByteArrayView&)>& next,
                                             bool validUtf8) {
    result_ = Result();
    stringLines_.clear();
    preambleBodies_.clear();
    mode_ = Mode::Outside;
    recordOpen_ = false;
    entries_ = 0;
    pending_ = Pending::None;
    pendingWord_.clear();
    notKept_.clear();

    fieldByName_.clear();
    const QStringList& names = BibTeXNameTableFor(table_);
    // Names are looked up as written first; lower case, the common spelling, saves the upper-casing. The type's
    // placeholder name is none: the type comes from the entry's "@" word only.
    for (int i = names.size() - 1; i >= 1; --i) {
        if (names.at(i).isEmpty() || i == Fld::Typ) continue;
        fieldByName_.insert(names.at(i).toUtf8(), i);
        fieldByName_.insert(names.at(i).toLower().toUtf8(), i);
    }
    seen_.assign(size_t(table_.fieldCount()), false);
    // Definitions kept from earlier imports can be referred to as well.
    macros_.clear();
    const QHash<QString, QString> definitions = StringListFile(configDir_).definitions();
    for (auto it = definitions.cbegin(); it != definitions.cend(); ++it)
        macros_.insert(it.key().toUtf8(), it.value().toUtf8());

    // A record the window left open is settled first; every entry then gets a record of its own.
    table_.checkBrowseMode();
    table_.disableControls();
    try {
        QByteArrayView line;
        for (int n = 0; next(line); ++n) {
            if (progress_) progress_(n, total);
            if (heap_ && n % 4096 == 0) heap_->grown();
            lineNo_ = n + 1;
            if (!validUtf8 && !line.isValidUtf8()) {
                // A broken line reads as the decoder reads it: replacement characters for what it cannot take.
                DecodeUtf8Line(line, decoded_);
                repaired_ = decoded_.toUtf8();
                line = repaired_;
            } else if (line.startsWith("\xEF\xBB\xBF")) {
                line = line.sliced(3); // as the decoder, which drops a byte-order mark at the start of each line
            }
            processLine(LatexToUnicode(line, replaced_));
        }
        // A value still open took the rest of the file, as in BibTeX; it is not stored, and the message names it.
        if (insideOpenText()) breakEntry(inQuotes_ ? BrokenEntry::Kind::QuoteToEnd : BrokenEntry::Kind::BraceToEnd);
        endEntry();
    } catch (...) {
        table_.enableControls();
        if (recordOpen_) table_.cancel();
        recordOpen_ = false;
        try {
            writeCollected();
        } catch (...) {
            // The failure that ended the import is the one to report.
        }
        throw;
    }
    table_.enableControls();
    if (progress_) progress_(total, total);
    writeCollected();
    result_.duplicateRecNo = FindDuplicateKey(table_);
    return result_;
}

QString BibTeXReader::cutMessage(const Result& result) {
    if (result.cutValues == 0) return QString();
    QString text = rs(rs_x_werte_gekuerzt).arg(result.cutValues);
    for (const CutValue& cut : result.firstCuts) {
        const QString record = cut.key.isEmpty() ? rs(rs_x_eintrag_nr).arg(cut.entry) : cut.key;
        text += QStringLiteral("\n%1: %2").arg(record, cut.field);
    }
    if (result.cutValues > result.firstCuts.size()) text += QStringLiteral("\n...");
    return text;
}

QString BibTeXReader::message(const Result& result) {
    QStringList parts;
    if (result.brokenEntries > 0) {
        QString text = rs(rs_x_eintraege_unvollstaendig).arg(result.brokenEntries);
        for (const BrokenEntry& b : result.firstBroken) {
            const QString entry = !b.block.isEmpty() ? b.block
                                  : b.key.isEmpty()  ? rs(rs_x_eintrag_nr).arg(b.entry)
                                                     : rs(rs_x_eintrag_kuerzel).arg(b.key);
            const RsId what = b.kind == BrokenEntry::Kind::Quote        ? rs_x_anfuehrungszeichen_offen
                              : b.kind == BrokenEntry::Kind::QuoteToEnd ? rs_x_anfuehrungszeichen_bis_ende
                                                                        : rs_x_klammer_bis_ende;
            text += u'\n' + rs(what).arg(entry).arg(b.line);
        }
        if (result.brokenEntries > result.firstBroken.size()) text += QStringLiteral("\n...");
        parts << text;
    }
    if (!result.fieldsNotKept.isEmpty()) {
        QList<QPair<QString, int>> fields;
        for (auto it = result.fieldsNotKept.cbegin(); it != result.fieldsNotKept.cend(); ++it)
            fields.append({it.key(), it.value()});
        // The most frequent first; names of equal count in alphabetical order, so the message does not vary.
        std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        QStringList named;
        for (qsizetype i = 0; i < fields.size() && i < NamedFields; ++i)
            named << QStringLiteral("%1 (%2)").arg(fields.at(i).first).arg(fields.at(i).second);
        if (fields.size() > NamedFields) named << QStringLiteral("...");
        parts << rs(rs_x_felder_nicht_uebernommen).arg(named.join(QStringLiteral(", ")));
    }
    const QString cuts = cutMessage(result);
    if (!cuts.isEmpty()) parts << cuts;
    if (result.nulBytes > 0) parts << rs(rs_x_nullbytes).arg(result.nulBytes);
    return parts.join(QStringLiteral("\n\n"));
}

void BibTeXReader::writeCollected() {
    if (!stringLines_.isEmpty()) StringListFile(configDir_).addDefinitions(stringLines_);
    if (!preambleBodies_.isEmpty()) PreambleFile(configDir_).replace(preambleBodies_);
}

bool BibTeXReader::insideOpenText() const {
    return (mode_ == Mode::Value || mode_ == Mode::Block) && (depth_ > 0 || inQuotes_);
}

bool BibTeXReader::quoteOpenOutsideGroups() const {
    return (mode_ == Mode::Value || mode_ == Mode::Block) && inQuotes_ && depth_ == 0;
}

void BibTeXReader::breakEntry(BrokenEntry::Kind kind) {
    // The value read so far is dropped, as BibTeX drops it; the fields before it stay, and the entry ends here.
    ++result_.brokenEntries;
    if (result_.firstBroken.size() < NamedCuts) {
        BrokenEntry broken{Utf8Text::toQString(viewOf(key_)), entries_, QString(), openLine_, kind};
        if (kind_ != Kind::Record)
            broken.block = kind_ == Kind::String     ? QStringLiteral("@string")
                           : kind_ == Kind::Preamble ? QStringLiteral("@preamble")
                                                     : QStringLiteral("@comment");
        result_.firstBroken.append(broken);
    }
    field_ = -1;
    notKept_.clear();
    clearRaw();
    depth_ = 0;
    inQuotes_ = false;
    if (mode_ == Mode::Block) mode_ = Mode::Outside; // a block without its text leaves nothing
    endEntry();
}

void BibTeXReader::processLine(QByteArrayView line) {
    qsizetype first = 0;
    while (first < line.size() && isBlank(line[first]))
        ++first;
    if (first == line.size()) return; // an empty line changes nothing, also inside a value
    if (pending_ != Pending::None && continueHead(line, first)) return;
    // "@" at the start of a line opens an entry, unless it stands inside braces or quotes that a value or a
    // @string left open: there it is text ("Thanks to" and on the next line "@jdoe (on Twitter)"). A quotation mark
    // still open when a line starts an entry as files write one ("@misc{key,") was never closed: as a quoted value
    // ends at the entry's closing brace in BibTeX, it ends there, and the entry before keeps what came before it.
    if (line[first] == '@') {
        if (quoteOpenOutsideGroups() && looksLikeEntryHead(line, first)) breakEntry(BrokenEntry::Kind::Quote);
        qsizetype next = 0;
        if (!insideOpenText() && startEntry(line, first, next)) {
            scan(line, next);
            return;
        }
    }
    if (mode_ == Mode::Outside) return; // text between entries, and field lines before the first entry
    if (mode_ == Mode::Value || mode_ == Mode::Block) {
        // A value that goes on: its lines are joined by one blank.
        if (!raw_.empty()) raw_ += ' ';
    }
    scan(line, first);
}

BibTeXReader::Head BibTeXReader::readHead(QByteArrayView line, qsizetype from) {
    // What follows an "@" (or, on the line after a lone "@", the line's start). The look stops at the first character
    // that cannot belong to a head, so that text full of "@" is passed once.
    const qsizetype n = line.size();
    qsizetype i = from;
    while (i < n && isBlank(line[i]))
        ++i;
    const qsizetype wordStart = i;
    while (i < n) {
        const char c = line[i];
        if (isBlank(c) || c == '{' || c == '(' || c == '=' || c == ',' || c == '"' || c == '}' || c == '%' || c == '@')
            break;
        ++i;
    }
    Head head;
    Utf8Text::toLower(line.sliced(wordStart, i - wordStart), headWord_);
    head.word = viewOf(headWord_);
    while (i < n && isBlank(line[i]))
        ++i;
    if (i == n)
        head.atLineEnd = true;
    else if (line[i] == '{' || line[i] == '(')
        head.bracket = i;
    return head;
}

bool BibTeXReader::looksLikeEntryHead(QByteArrayView line, qsizetype at) {
    // True when the line, from the "@" at the position, opens an entry as a file writes one: "@type{key," (or with
    // round brackets), or the head of a @string, @preamble or @comment. Text that merely starts with "@" ("@someone(x)
    // said") has no key followed by a comma.
    const Head head = readHead(line, at + 1);
    if (head.bracket < 0 || head.word.isEmpty()) return false;
    if (head.word == "string" || head.word == "preamble" || head.word == "comment") return true;
    const qsizetype n = line.size();
    qsizetype i = head.bracket + 1;
    while (i < n && isBlank(line[i]))
        ++i;
    const qsizetype keyStart = i;
    static const char NoKey[] = ",{}()\"=%";
    while (i < n && !isBlank(line[i]) && !std::memchr(NoKey, line[i], sizeof NoKey - 1))
        ++i;
    if (i == keyStart) return false;
    while (i < n && isBlank(line[i]))
        ++i;
    return i < n && line[i] == ',';
}

bool BibTeXReader::continueHead(QByteArrayView line, qsizetype first) {
    // A head over several lines, as BibTeX reads one: "@", the type word and the bracket may stand on lines of their
    // own. A line that does not go on with the head is read as any other.
    const Pending pending = pending_;
    std::string word = pendingWord_;
    pending_ = Pending::None;
    pendingWord_.clear();
    qsizetype bracket = first;
    if (pending == Pending::At) {
        const Head head = readHead(line, first);
        if (head.word.isEmpty()) return false;
        if (head.atLineEnd) {
            pending_ = Pending::Word;
            pendingWord_.assign(head.word.data(), size_t(head.word.size()));
            return true;
        }
        if (head.bracket < 0) return false;
        word.assign(head.word.data(), size_t(head.word.size()));
        bracket = head.bracket;
    }
    if (line[bracket] != '{' && line[bracket] != '(') return false;
    openEntry(viewOf(word), line[bracket]);
    scan(line, bracket + 1);
    return true;
}

bool BibTeXReader::startEntry(QByteArrayView line, qsizetype at, qsizetype& next) {
    // An entry line is "@", a type word and "{" or "(" (blanks allowed between); a line that ends after the "@" or
    // the word waits for the rest of the head on the next lines. Anything else is text.
    const Head head = readHead(line, at + 1);
    if (head.atLineEnd) {
        endEntry();
        pending_ = head.word.isEmpty() ? Pending::At : Pending::Word;
        pendingWord_.assign(head.word.data(), size_t(head.word.size()));
        next = line.size();
        return true;
    }
    if (head.bracket < 0) return false;
    openEntry(head.word, line[head.bracket]);
    next = head.bracket + 1;
    return true;
}

void BibTeXReader::openEntry(QByteArrayView word, char opener) {
    endEntry();
    closer_ = opener == '{' ? '}' : ')';
    clearRaw();
    depth_ = 0;
    inQuotes_ = false;
    openLine_ = lineNo_;
    if (word == "string") {
        kind_ = Kind::String;
        mode_ = Mode::Block;
    } else if (word == "preamble") {
        kind_ = Kind::Preamble;
        mode_ = Mode::Block;
    } else if (word == "comment") {
        kind_ = Kind::Comment;
        mode_ = Mode::Block;
    } else {
        kind_ = Kind::Record;
        mode_ = Mode::Key;
        table_.append();
        recordOpen_ = true;
        received_ = false;
        ++entries_;
        key_.clear();
        std::fill(seen_.begin(), seen_.end(), false);
        // A type that is none of the known ones is kept as written, so that the record can be written back.
        if (!word.isEmpty()) table_.setAsUtf8(Fld::Typ, bytesOf(fitted(Fld::Typ, word)));
    }
}

void BibTeXReader::clearRaw() {
    raw_.clear();
    runTo_ = runFrom_ = 0;
    rawLast_ = 0;
}

void BibTeXReader::flush(qsizetype end) {
    // The characters of the text being collected are taken from the line in runs, not one by one. The last one that
    // is no white space is looked for in the new run only, so that no character is looked at twice. A run is copied
    // only when the text goes on in the next line: most values stand on one line and are read where they stand.
    if (end <= seg_) return;
    const QByteArrayView run = line_.sliced(seg_, end - seg_);
    if (const char32_t last = Utf8Text::lastNonSpace(run)) rawLast_ = last;
    if (runTo_ > runFrom_ && runTo_ != seg_) keepRun();
    if (runTo_ <= runFrom_) runFrom_ = seg_;
    runTo_ = end;
    seg_ = end;
}

QByteArrayView BibTeXReader::collected() {
    if (runTo_ <= runFrom_) return viewOf(raw_);
    if (raw_.empty()) return line_.sliced(runFrom_, runTo_ - runFrom_);
    keepRun();
    return viewOf(raw_);
}

void BibTeXReader::keepRun() {
    if (runTo_ > runFrom_) raw_.append(line_.data() + runFrom_, size_t(runTo_ - runFrom_));
    runTo_ = runFrom_ = 0;
}

void BibTeXReader::scan(QByteArrayView line, qsizetype from) {
    const qsizetype n = line.size();
    const char* const text = line.data();
    line_ = line;
    seg_ = from;
    escapesFrom_ = from;
    for (qsizetype i = from; i < n; ++i) {
        // Between the characters that matter in the state the scan is in, the line is passed without a look back.
        const bool* const stops = mode_ == Mode::Outside     ? OutsideStops.at
                                  : mode_ == Mode::Key       ? KeyStops.at
                                  : mode_ == Mode::Body      ? BodyStops.at
                                  : mode_ == Mode::FieldName ? FieldNameStops.at
                                  : depth_ > 0               ? GroupStops.at
                                  : inQuotes_                ? QuotedStops.at
                                                             : ValueStops.at;
        while (i < n && !stops[uchar(text[i])])
            ++i;
        if (i == n) break;
        const char c = text[i];
        // A "%" escaped by backslashes is text; they count from the start of the scan, or of an entry on the line.
        const bool comment = c == '%' && !LatexScan::escapedAt(text, i, escapesFrom_);
        switch (mode_) {
        case Mode::Outside: {
            // The rest of a line after its entry closed: every further entry on it is read, up to a comment.
            if (comment) return;
            qsizetype next = 0;
            if (c != '@' || !startEntry(line, i, next)) break;
            i = next - 1;
            seg_ = next;
            escapesFrom_ = next;
            break;
        }
        case Mode::Key:
            if (c == ',' || c == closer_ || comment) {
                flush(i);
                finishKey();
                if (c == closer_) {
                    endEntry();
                } else {
                    mode_ = Mode::Body;
                    if (comment) return;
                }
            }
            break;
        case Mode::Body:
            if (c == closer_) {
                endEntry();
            } else if (comment) {
                return;
            } else if (!isBlank(c) && c != ',') {
                clearRaw();
                seg_ = i;
                mode_ = Mode::FieldName;
            }
            break;
        case Mode::FieldName:
            if (c == '=') {
                flush(i);
                const QByteArrayView name = Utf8Text::trimmed(collected());
                field_ = fieldByName_.find(name);
                if (field_ < 0) {
                    Utf8Text::toUpper(name, caseBuf_);
                    field_ = fieldByName_.find(viewOf(caseBuf_));
                }
                // A field without a column is counted by name once its value turns out not to be empty.
                notKept_.clear();
                if (field_ < 0) notKept_ = caseBuf_;
                // A field given twice keeps its first value, as BibTeX does.
                if (field_ >= 0 && seen_[size_t(field_)]) field_ = -1;
                if (field_ >= 0) seen_[size_t(field_)] = true;
                clearRaw();
                seg_ = i + 1;
                depth_ = 0;
                inQuotes_ = false;
                openLine_ = lineNo_;
                mode_ = Mode::Value;
            } else if (c == ',') {
                mode_ = Mode::Body; // a name without "=" is no field
            } else if (c == closer_) {
                endEntry();
            } else if (comment) {
                mode_ = Mode::Body;
                return;
            }
            break;
        case Mode::Value:
        case Mode::Block:
            if (depth_ > 0) {
                if (c == '{')
                    ++depth_;
                else if (c == '}')
                    --depth_;
            } else if (inQuotes_) {
                if (c == '"') {
                    inQuotes_ = false;
                } else if (c == '{') {
                    ++depth_;
                } else if (c == '}') {
                    // A closing brace that no brace inside the quotes opened: the quotation mark was never closed,
                    // and BibTeX ends the entry here. The rest of the line is read as text between entries.
                    breakEntry(BrokenEntry::Kind::Quote);
                }
            } else if (c == closer_) {
                flush(i);
                endEntry();
            } else if (c == ',' && mode_ == Mode::Value) {
                flush(i);
                finishValue();
                mode_ = Mode::Body;
            } else if (comment) {
                flush(i);
                endOfLine();
                keepRun();
                return;
            } else if (c == '{') {
                ++depth_;
                openLine_ = lineNo_;
            } else if (c == '"' && kind_ != Kind::Comment) {
                // A @comment is text to BibTeX: a quotation mark in it opens nothing.
                inQuotes_ = true;
                openLine_ = lineNo_;
            }
            break;
        }
    }
    if (mode_ == Mode::Key || mode_ == Mode::FieldName || mode_ == Mode::Value || mode_ == Mode::Block) flush(n);
    endOfLine();
    keepRun(); // what goes on in the next line is kept: this line's room is reused
}

void BibTeXReader::endOfLine() {
    switch (mode_) {
    case Mode::Key:
        // The key may stand on the line after the bracket.
        if (rawLast_ != 0) {
            finishKey();
            mode_ = Mode::Body;
        }
        break;
    case Mode::FieldName:
        mode_ = Mode::Body; // a line without "=" is ignored
        break;
    case Mode::Value:
        // A value ends with its line once its braces and quotes are closed, unless nothing or a "#" awaits more.
        if (depth_ > 0 || inQuotes_) break;
        if (rawLast_ != 0 && rawLast_ != '#') {
            finishValue();
            mode_ = Mode::Body;
        }
        break;
    default:
        break;
    }
}

void BibTeXReader::finishKey() {
    const QByteArrayView key = Utf8Text::trimmed(collected());
    if (!key.isEmpty()) {
        Utf8Text::toLower(key, caseBuf_);
        const QByteArrayView kept = fitted(Fld::Kuerzel, viewOf(caseBuf_));
        key_.assign(kept.data(), size_t(kept.size()));
        table_.setAsUtf8(Fld::Kuerzel, bytesOf(viewOf(key_)));
        received_ = true;
    }
    clearRaw();
}

void BibTeXReader::finishValue() {
    if (field_ >= 0) {
        storeField(field_, fieldText(collected()));
    } else if (!notKept_.empty() && rawLast_ != 0) {
        if (!fieldText(collected()).isEmpty()) ++result_.fieldsNotKept[Utf8Text::toQString(viewOf(notKept_))];
    }
    field_ = -1;
    notKept_.clear();
    clearRaw();
}

void BibTeXReader::finishBlock() {
    const QByteArrayView body = Utf8Text::trimmed(collected());
    if (kind_ == Kind::String) {
        readString(body);
    } else if (kind_ == Kind::Preamble && !body.isEmpty()) {
        preambleBodies_.append(Utf8Text::toQString(body));
        ++result_.preambles;
    }
    clearRaw();
}

void BibTeXReader::endEntry() {
    if (mode_ == Mode::Value)
        finishValue();
    else if (mode_ == Mode::Key)
        finishKey();
    else if (mode_ == Mode::Block)
        finishBlock();
    mode_ = Mode::Outside;
    clearRaw(); // keeps the room of the text for the next entry
    if (!recordOpen_) return;
    recordOpen_ = false;
    if (received_) {
        table_.post();
        ++result_.records;
    } else {
        table_.cancel(); // an entry that brought neither key nor field leaves no empty record behind
    }
}

QByteArrayView BibTeXReader::macroValue(QByteArrayView name) {
    Utf8Text::toLower(name, caseBuf_);
    const auto it = macros_.constFind(bytesOf(viewOf(caseBuf_)));
    if (it != macros_.constEnd()) return *it;
    const QByteArrayView month = BibTeXValue::monthName(viewOf(caseBuf_));
    return month.isEmpty() ? name : month;
}

QByteArrayView BibTeXReader::joinedPieces(std::string& into) {
    into.clear();
    for (const BibTeXValue::Piece& p : pieces_) {
        const QByteArrayView text = p.bare ? macroValue(p.text) : p.text;
        into.append(text.data(), size_t(text.size()));
    }
    return viewOf(into);
}

QByteArrayView BibTeXReader::fieldText(QByteArrayView raw) {
    BibTeXValue::split(raw, pieces_);
    // A bare @string name alone stays a name, so that the export can refer to it again.
    const QByteArrayView text = pieces_.size() == 1 ? pieces_.front().text : joinedPieces(joined_);
    return Utf8Text::trimmed(BibTeXValue::dropGroupingBraces(text, dropped_));
}

void BibTeXReader::storeField(int field, QByteArrayView text) {
    const FieldDef& def = table_.field(field);
    received_ = true;
    if (def.kind != FieldKind::Text) {
        try {
            table_.setAsString(field, Utf8Text::toQString(text));
        } catch (const TableError&) {
            // A value that is no number or date for its field leaves the field empty; the import goes on.
            table_.setNull(field);
        }
        return;
    }
    // A cut value keeps its braces in pairs, so that it can be written back.
    table_.setAsUtf8(field, bytesOf(BibTeXValue::balanceBraces(fitted(field, text), balanced_)));
}

QByteArrayView BibTeXReader::fitted(int field, QByteArrayView text) {
    const int size = table_.field(field).size;
    if (size <= 0 || text.size() <= size) return text;
    // The cut leaves no character, group or command in two, so that the stored text reads as a prefix of the value.
    const qsizetype whole = Utf8Text::cutLength(text.data(), int(qMin<qsizetype>(text.size(), INT_MAX)), size);
    QByteArrayView value = text.first(BibTeXValue::balancedCut(text, whole));
    value = value.first(Utf8Text::endWithoutSpace(value));
    ++result_.cutValues;
    if (result_.firstCuts.size() < NamedCuts) {
        // The key and the type are named by their captions, every other field by its BibTeX name.
        const QString name = field == Fld::Kuerzel ? rs(rs_kuerzel)
                             : field == Fld::Typ   ? rs(rs_typ)
                                                   : BibTeXNameTableFor(table_).value(field);
        result_.firstCuts.append({Utf8Text::toQString(viewOf(key_)), entries_, name});
    }
    return value;
}

void BibTeXReader::readString(QByteArrayView body) {
    const qsizetype eq = body.indexOf('=');
    if (eq < 0) return;
    const QByteArrayView name = Utf8Text::trimmed(body.first(eq));
    const QByteArrayView rawValue = body.sliced(eq + 1);
    BibTeXValue::split(rawValue, pieces_);
    // The value as BibTeX sees it: operands joined, @string names replaced by their values.
    std::string joined;
    const QByteArray value = joinedPieces(joined).toByteArray();
    Utf8Text::toLower(name, caseBuf_);
    macros_.insert(QByteArray(caseBuf_.data(), qsizetype(caseBuf_.size())), value);
    // A text in braces is kept as the file wrote it; any other is kept as a text of its own, without quotation marks.
    const bool braced = pieces_.size() == 1 && !pieces_.front().bare && Utf8Text::trimmed(rawValue).startsWith('{');
    qsizetype start = eq + 1;
    while (start < body.size() && isBlank(body[start]))
        ++start;
    const QByteArray line = body.first(start).toByteArray() + (braced ? '{' + value + '}' : listText(value));
    stringLines_.append(Utf8Text::toQString(line));
    ++result_.strings;
}
