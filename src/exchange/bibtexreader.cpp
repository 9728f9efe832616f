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
#include <optional>

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\f' || c == u'\v';
}

// The text of a @string as the list file keeps it: in braces when it begins or ends with a blank, which the list's
// "name = text" lines could not show otherwise, or when it is itself one group, which the braces would lose.
QString listText(const QString& value) {
    const bool edgeBlank = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    return edgeBlank || BibTeXValue::isOneGroup(value) ? u'{' + value + u'}' : value;
}

// What follows an "@" (or, on the line after a lone "@", the line's start): the type word, blanks allowed around it,
// and then a bracket or the line's end. The look stops at the first character that cannot belong to a head, so that
// text full of "@" is passed once.
struct Head {
    QString word;           // lower-cased
    qsizetype bracket = -1; // position of "{" or "(" after the word, or -1
    bool atLineEnd = false; // nothing but blanks after the word: the head goes on in the next line
};

Head readHead(const QString& line, qsizetype from) {
    const qsizetype n = line.size();
    qsizetype i = from;
    while (i < n && isBlank(line.at(i)))
        ++i;
    const qsizetype wordStart = i;
    while (i < n) {
        const QChar c = line.at(i);
        if (isBlank(c) || c == u'{' || c == u'(' || c == u'=' || c == u',' || c == u'"' || c == u'}' || c == u'%' ||
            c == u'@')
            break;
        ++i;
    }
    Head head;
    head.word = line.mid(wordStart, i - wordStart).toLower();
    while (i < n && isBlank(line.at(i)))
        ++i;
    if (i == n)
        head.atLineEnd = true;
    else if (line.at(i) == u'{' || line.at(i) == u'(')
        head.bracket = i;
    return head;
}

// True when the line, from the "@" at the position, opens an entry as a file writes one: "@type{key," (or with round
// brackets), or the head of a @string, @preamble or @comment. Text that merely starts with "@" ("@someone(x) said")
// has no key followed by a comma.
bool looksLikeEntryHead(const QString& line, qsizetype at) {
    const Head head = readHead(line, at + 1);
    if (head.bracket < 0 || head.word.isEmpty()) return false;
    if (head.word == QLatin1String("string") || head.word == QLatin1String("preamble") ||
        head.word == QLatin1String("comment"))
        return true;
    const qsizetype n = line.size();
    qsizetype i = head.bracket + 1;
    while (i < n && isBlank(line.at(i)))
        ++i;
    const qsizetype keyStart = i;
    static const QString NoKey = QStringLiteral(",{}()\"=%");
    while (i < n && !isBlank(line.at(i)) && !NoKey.contains(line.at(i)))
        ++i;
    if (i == keyStart) return false;
    while (i < n && isBlank(line.at(i)))
        ++i;
    return i < n && line.at(i) == u',';
}

} // namespace

BibTeXReader::BibTeXReader(RecordTable& table, const QString& configDir) : table_(table), configDir_(configDir) {}

BibTeXReader::Result BibTeXReader::readFile(const QString& fileName) {
    // The records of a large file are many small allocations: the heap grows in large steps meanwhile.
    std::optional<LargeHeap> heap;
    if (QFileInfo(fileName).size() > LargeHeap::GainsFromFileSize) heap.emplace();
    heap_ = heap ? &*heap : nullptr;
    const auto forget = qScopeGuard([this] { heap_ = nullptr; });
    if (heap) {
        // A large file of plain UTF-8 is read line by line, without holding its whole text: at a million entries that
        // text is a third of the memory the import touches.
        Utf8FileLines lines(fileName);
        if (lines.open()) return readLines(lines.count(), [&lines](QString& line) { return lines.next(line); });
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
    TextLines lines(withoutNul.isNull() ? text : QByteArrayView(withoutNul));
    Result result = readLines(lines.count(), [&lines](QString& line) { return lines.next(line); });
    result.nulBytes = withoutNul.isNull() ? 0 : text.size() - withoutNul.size();
    return result;
}

BibTeXReader::Result BibTeXReader::readLines(int total, const std::function<bool(QString&)>& next) {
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
        fieldByName_[names.at(i)] = i;
        fieldByName_[names.at(i).toLower()] = i;
    }
    seen_.assign(size_t(table_.fieldCount()), false);
    // Definitions kept from earlier imports can be referred to as well.
    macros_ = StringListFile(configDir_).definitions();

    // A record the window left open is settled first; every entry then gets a record of its own.
    table_.checkBrowseMode();
    table_.disableControls();
    try {
        QString line;
        for (int n = 0; next(line); ++n) {
            if (progress_) progress_(n, total);
            if (heap_ && n % 4096 == 0) heap_->grown();
            lineNo_ = n + 1;
            processLine(LatexToUnicode(line));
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
        BrokenEntry broken{key_, entries_, QString(), openLine_, kind};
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

void BibTeXReader::processLine(const QString& line) {
    qsizetype first = 0;
    while (first < line.size() && isBlank(line.at(first)))
        ++first;
    if (first == line.size()) return; // an empty line changes nothing, also inside a value
    if (pending_ != Pending::None && continueHead(line, first)) return;
    // "@" at the start of a line opens an entry, unless it stands inside braces or quotes that a value or a
    // @string left open: there it is text ("Thanks to" and on the next line "@jdoe (on Twitter)"). A quotation mark
    // still open when a line starts an entry as files write one ("@misc{key,") was never closed: as a quoted value
    // ends at the entry's closing brace in BibTeX, it ends there, and the entry before keeps what came before it.
    if (line.at(first) == u'@') {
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
        if (!raw_.isEmpty()) raw_.append(u' ');
    }
    scan(line, first);
}

bool BibTeXReader::continueHead(const QString& line, qsizetype first) {
    // A head over several lines, as BibTeX reads one: "@", the type word and the bracket may stand on lines of their
    // own. A line that does not go on with the head is read as any other.
    const Pending pending = pending_;
    QString word = pendingWord_;
    pending_ = Pending::None;
    pendingWord_.clear();
    qsizetype bracket = first;
    if (pending == Pending::At) {
        const Head head = readHead(line, first);
        if (head.word.isEmpty()) return false;
        if (head.atLineEnd) {
            pending_ = Pending::Word;
            pendingWord_ = head.word;
            return true;
        }
        if (head.bracket < 0) return false;
        word = head.word;
        bracket = head.bracket;
    }
    if (line.at(bracket) != u'{' && line.at(bracket) != u'(') return false;
    openEntry(word, line.at(bracket));
    scan(line, bracket + 1);
    return true;
}

bool BibTeXReader::startEntry(const QString& line, qsizetype at, qsizetype& next) {
    // An entry line is "@", a type word and "{" or "(" (blanks allowed between); a line that ends after the "@" or
    // the word waits for the rest of the head on the next lines. Anything else is text.
    const Head head = readHead(line, at + 1);
    if (head.atLineEnd) {
        endEntry();
        pending_ = head.word.isEmpty() ? Pending::At : Pending::Word;
        pendingWord_ = head.word;
        next = line.size();
        return true;
    }
    if (head.bracket < 0) return false;
    openEntry(head.word, line.at(head.bracket));
    next = head.bracket + 1;
    return true;
}

void BibTeXReader::openEntry(const QString& word, QChar opener) {
    endEntry();
    closer_ = opener == u'{' ? u'}' : u')';
    clearRaw();
    depth_ = 0;
    inQuotes_ = false;
    openLine_ = lineNo_;
    if (word == QLatin1String("string")) {
        kind_ = Kind::String;
        mode_ = Mode::Block;
    } else if (word == QLatin1String("preamble")) {
        kind_ = Kind::Preamble;
        mode_ = Mode::Block;
    } else if (word == QLatin1String("comment")) {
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
        if (!word.isEmpty()) table_.setAsString(Fld::Typ, fitted(Fld::Typ, word, rs(rs_typ)));
    }
}

void BibTeXReader::clearRaw() {
    raw_.truncate(0);
    rawLast_ = QChar();
}

void BibTeXReader::flush(qsizetype end) {
    // The characters of the text being collected are taken from the line in runs, not one by one. The last one that
    // is no blank is looked for in the new run only, so that no character is looked at twice.
    if (end <= seg_) return;
    const QStringView run = QStringView(*line_).mid(seg_, end - seg_);
    raw_.append(run);
    for (qsizetype i = run.size() - 1; i >= 0; --i) {
        if (!run.at(i).isSpace()) {
            rawLast_ = run.at(i);
            break;
        }
    }
    seg_ = end;
}

void BibTeXReader::scan(const QString& line, qsizetype from) {
    const qsizetype n = line.size();
    line_ = &line;
    seg_ = from;
    LatexScan::Escapes escapes;
    for (qsizetype i = from; i < n; ++i) {
        const QChar c = line.at(i);
        const bool comment = c == u'%' && !escapes.escaped();
        escapes.pass(c);
        switch (mode_) {
        case Mode::Outside: {
            // The rest of a line after its entry closed: every further entry on it is read, up to a comment.
            if (comment) return;
            qsizetype next = 0;
            if (c != u'@' || !startEntry(line, i, next)) break;
            i = next - 1;
            seg_ = next;
            escapes.reset();
            break;
        }
        case Mode::Key:
            if (c == u',' || c == closer_ || comment) {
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
            } else if (!isBlank(c) && c != u',') {
                clearRaw();
                seg_ = i;
                mode_ = Mode::FieldName;
            }
            break;
        case Mode::FieldName:
            if (c == u'=') {
                flush(i);
                // Copies, not shares, of the collected text, which keeps its room for the next one.
                const QString name = QStringView(raw_).trimmed().toString();
                auto it = fieldByName_.find(name);
                if (it == fieldByName_.end()) it = fieldByName_.find(name.toUpper());
                field_ = it == fieldByName_.end() ? -1 : it->second;
                // A field without a column is counted by name once its value turns out not to be empty.
                notKept_ = field_ < 0 ? name.toUpper() : QString();
                // A field given twice keeps its first value, as BibTeX does.
                if (field_ >= 0 && seen_[size_t(field_)]) field_ = -1;
                if (field_ >= 0) seen_[size_t(field_)] = true;
                clearRaw();
                seg_ = i + 1;
                depth_ = 0;
                inQuotes_ = false;
                openLine_ = lineNo_;
                mode_ = Mode::Value;
            } else if (c == u',') {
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
                if (c == u'{')
                    ++depth_;
                else if (c == u'}')
                    --depth_;
            } else if (inQuotes_) {
                if (c == u'"') {
                    inQuotes_ = false;
                } else if (c == u'{') {
                    ++depth_;
                } else if (c == u'}') {
                    // A closing brace that no brace inside the quotes opened: the quotation mark was never closed,
                    // and BibTeX ends the entry here. The rest of the line is read as text between entries.
                    breakEntry(BrokenEntry::Kind::Quote);
                }
            } else if (c == closer_) {
                flush(i);
                endEntry();
            } else if (c == u',' && mode_ == Mode::Value) {
                flush(i);
                finishValue();
                mode_ = Mode::Body;
            } else if (comment) {
                flush(i);
                endOfLine();
                return;
            } else if (c == u'{') {
                ++depth_;
                openLine_ = lineNo_;
            } else if (c == u'"' && kind_ != Kind::Comment) {
                // A @comment is text to BibTeX: a quotation mark in it opens nothing.
                inQuotes_ = true;
                openLine_ = lineNo_;
            }
            break;
        }
    }
    if (mode_ == Mode::Key || mode_ == Mode::FieldName || mode_ == Mode::Value || mode_ == Mode::Block) flush(n);
    endOfLine();
}

void BibTeXReader::endOfLine() {
    switch (mode_) {
    case Mode::Key:
        // The key may stand on the line after the bracket.
        if (!rawLast_.isNull()) {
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
        if (!rawLast_.isNull() && rawLast_ != u'#') {
            finishValue();
            mode_ = Mode::Body;
        }
        break;
    default:
        break;
    }
}

void BibTeXReader::finishKey() {
    const QString key = QStringView(raw_).trimmed().toString().toLower();
    clearRaw();
    if (!key.isEmpty()) {
        key_ = fitted(Fld::Kuerzel, key, rs(rs_kuerzel));
        table_.setAsString(Fld::Kuerzel, key_);
        received_ = true;
    }
}

void BibTeXReader::finishValue() {
    if (field_ >= 0) {
        storeField(field_, fieldText(raw_));
    } else if (!notKept_.isEmpty() && !rawLast_.isNull()) {
        if (!fieldText(raw_).isEmpty()) ++result_.fieldsNotKept[notKept_];
    }
    field_ = -1;
    notKept_.clear();
    clearRaw();
}

void BibTeXReader::finishBlock() {
    const QString body = QStringView(raw_).trimmed().toString();
    clearRaw();
    if (kind_ == Kind::String) {
        readString(body);
    } else if (kind_ == Kind::Preamble && !body.isEmpty()) {
        preambleBodies_.append(body);
        ++result_.preambles;
    }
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

QString BibTeXReader::macroValue(const QString& name) const {
    const QString lower = name.toLower();
    const auto it = macros_.constFind(lower);
    if (it != macros_.constEnd()) return *it;
    const QString month = BibTeXValue::monthName(lower);
    return month.isEmpty() ? name : month;
}

QString BibTeXReader::fieldText(const QString& raw) const {
    const std::vector<BibTeXValue::Piece> pieces = BibTeXValue::split(raw);
    QString text;
    if (pieces.size() == 1) {
        text = pieces.front().text; // a bare @string name stays a name, so that the export can refer to it again
    } else {
        for (const BibTeXValue::Piece& p : pieces)
            text += p.bare ? macroValue(p.text) : p.text;
    }
    return BibTeXValue::dropGroupingBraces(text).trimmed();
}

void BibTeXReader::storeField(int field, const QString& text) {
    const FieldDef& def = table_.field(field);
    received_ = true;
    if (def.kind != FieldKind::Text) {
        try {
            table_.setAsString(field, text);
        } catch (const TableError&) {
            // A value that is no number or date for its field leaves the field empty; the import goes on.
            table_.setNull(field);
        }
        return;
    }
    // A cut value keeps its braces in pairs, so that it can be written back.
    table_.setAsString(field, BibTeXValue::balanceBraces(fitted(field, text, BibTeXNameTableFor(table_).value(field))));
}

QString BibTeXReader::fitted(int field, const QString& text, const QString& name) {
    const int size = table_.field(field).size;
    // Three bytes of UTF-8 at most for each UTF-16 unit: most values need no encoding to know that they fit.
    if (size <= 0 || text.size() * 3 <= size) return text;
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= size) return text;
    QString value = QString::fromUtf8(Utf8Text::cut(utf8, size));
    // The cut leaves no group or command in two, so that the stored text reads as a prefix of the value.
    value.truncate(BibTeXValue::balancedCut(text, value.size()));
    while (!value.isEmpty() && value.back().isSpace())
        value.chop(1);
    ++result_.cutValues;
    if (result_.firstCuts.size() < NamedCuts) result_.firstCuts.append({key_, entries_, name});
    return value;
}

void BibTeXReader::readString(const QString& body) {
    const qsizetype eq = body.indexOf(u'=');
    if (eq < 0) return;
    const QString name = body.left(eq).trimmed();
    const QString rawValue = body.mid(eq + 1);
    const std::vector<BibTeXValue::Piece> pieces = BibTeXValue::split(rawValue);
    // The value as BibTeX sees it: operands joined, @string names replaced by their values.
    QString value;
    for (const BibTeXValue::Piece& p : pieces)
        value += p.bare ? macroValue(p.text) : p.text;
    macros_.insert(name.toLower(), value);
    // A text in braces is kept as the file wrote it; any other is kept as a text of its own, without quotation marks.
    const bool braced = pieces.size() == 1 && !pieces.front().bare && rawValue.trimmed().startsWith(u'{');
    qsizetype start = eq + 1;
    while (start < body.size() && isBlank(body.at(start)))
        ++start;
    stringLines_.append(body.left(start) + (braced ? u'{' + value + u'}' : listText(value)));
    ++result_.strings;
}
