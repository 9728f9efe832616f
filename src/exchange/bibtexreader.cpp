#include "bibtexreader.h"

#include "duplicatekeys.h"
#include "entrytypes.h"
#include "latexscan.h"
#include "latextounicode.h"
#include "preamblefile.h"
#include "recordfields.h"
#include "recordtable.h"
#include "stringlistfile.h"
#include "tableerror.h"
#include "textencoding.h"
#include "textfilestore.h"
#include "utf8text.h"

namespace {

using LatexScan::escaped;
using LatexScan::isAsciiLetter;

const char* const MonthNames[12][2] = {
    {"jan", "January"},   {"feb", "February"}, {"mar", "March"},    {"apr", "April"},
    {"may", "May"},       {"jun", "June"},     {"jul", "July"},     {"aug", "August"},
    {"sep", "September"}, {"oct", "October"},  {"nov", "November"}, {"dec", "December"},
};

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\f' || c == u'\v';
}

// The position of the brace that closes the one at open, or -1.
qsizetype matchingBrace(const QString& text, qsizetype open, qsizetype end) {
    int depth = 0;
    for (qsizetype i = open; i < end; ++i) {
        const QChar c = text.at(i);
        if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            if (--depth == 0) return i;
        }
    }
    return -1;
}

// True when the brace at pos is the argument of a command: it follows a control word (\mbox{), a control symbol
// (\'{), or a sub- or superscript mark.
bool followsCommand(const QString& text, qsizetype pos) {
    qsizetype j = pos - 1;
    if (j < 0) return false;
    const QChar c = text.at(j);
    if (c == u'^' || c == u'_') return true;
    if (isAsciiLetter(c)) {
        while (j >= 0 && isAsciiLetter(text.at(j)))
            --j;
        return j >= 0 && text.at(j) == u'\\' && !escaped(text, j);
    }
    return j >= 1 && text.at(j - 1) == u'\\' && !escaped(text, j - 1);
}

// Removes the braces that only group plain text ({The} Title gives The Title) and keeps the groups that LaTeX needs:
// arguments of commands and groups holding a command ({\em x}, \mbox{x}, {\noopsort{a}}).
void dropGroupingBraces(const QString& text, qsizetype from, qsizetype to, QString& out) {
    bool afterKeptGroup = false;
    qsizetype i = from;
    while (i < to) {
        const QChar c = text.at(i);
        if (c != u'{') {
            out.append(c);
            afterKeptGroup = false;
            ++i;
            continue;
        }
        const qsizetype close = matchingBrace(text, i, to);
        if (close < 0) {
            out.append(QStringView(text).mid(i, to - i));
            return;
        }
        const bool keep =
            afterKeptGroup || followsCommand(text, i) || QStringView(text).mid(i + 1, close - i - 1).contains(u'\\');
        if (keep)
            out.append(QStringView(text).mid(i, close - i + 1));
        else
            dropGroupingBraces(text, i + 1, close, out);
        afterKeptGroup = keep;
        i = close + 1;
    }
}

QString dropGroupingBraces(const QString& text) {
    if (!text.contains(u'{')) return text;
    QString out;
    out.reserve(text.size());
    dropGroupingBraces(text, 0, text.size(), out);
    return out;
}

// Removes braces that have no partner, so that a value cut to its field's size can still be written in braces.
QByteArray balanceBraces(const QByteArray& utf8) {
    if (!utf8.contains('{') && !utf8.contains('}')) return utf8;
    QByteArray out;
    out.reserve(utf8.size());
    std::vector<qsizetype> open;
    for (const char c : utf8) {
        if (c == '{') {
            open.push_back(out.size());
        } else if (c == '}') {
            if (open.empty()) continue;
            open.pop_back();
        }
        out.append(c);
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        out.remove(*it, 1);
    return out;
}

// One operand of a BibTeX value: a braced or quoted text, or a bare word (a number or a @string name).
struct Piece {
    QString text;
    bool bare = false;
};

// Splits a value at the "#" that stand outside braces and quotes and takes the delimiters off each operand.
std::vector<Piece> splitValue(const QString& raw) {
    std::vector<Piece> pieces;
    int depth = 0;
    bool inQuotes = false;
    qsizetype start = 0;
    const auto take = [&](qsizetype end) {
        const QString p = raw.mid(start, end - start).trimmed();
        if (p.isEmpty()) return;
        Piece piece;
        if (p.startsWith(u'{') || p.startsWith(u'"')) {
            // The closing delimiter is the last character of a well-formed operand; a missing one takes the rest.
            const bool closed = p.size() >= 2 && p.endsWith(p.startsWith(u'{') ? u'}' : u'"');
            piece.text = p.mid(1, closed ? p.size() - 2 : p.size() - 1);
        } else {
            piece.text = p;
            piece.bare = true;
        }
        pieces.push_back(piece);
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            if (depth > 0) --depth;
        } else if (c == u'"' && depth == 0) {
            inQuotes = !inQuotes;
        } else if (c == u'#' && depth == 0 && !inQuotes) {
            take(i);
            start = i + 1;
        }
    }
    take(raw.size());
    return pieces;
}

} // namespace

BibTeXReader::BibTeXReader(RecordTable& table, const QString& configDir) : table_(table), configDir_(configDir) {}

BibTeXReader::Result BibTeXReader::readFile(const QString& fileName) {
    // A UTF-8 file with its byte-order mark comes through as it is (mark dropped); others are converted.
    return readText(ConvertFileToUTF8(fileName));
}

BibTeXReader::Result BibTeXReader::readText(const QByteArray& utf8) {
    const bool bom = utf8.startsWith("\xEF\xBB\xBF");
    return readLines(TextLines(QByteArrayView(utf8).sliced(bom ? 3 : 0)));
}

BibTeXReader::Result BibTeXReader::readLines(TextLines lines) {
    result_ = Result();
    stringLines_.clear();
    preambleBodies_.clear();
    macros_.clear();
    mode_ = Mode::Outside;
    recordOpen_ = false;
    pendingWord_.clear();

    fieldByName_.clear();
    const QStringList& names = BibTeXNameTableFor(table_);
    // Names are looked up as written first; lower case, the common spelling, saves the upper-casing.
    for (int i = names.size() - 1; i >= 1; --i) {
        if (names.at(i).isEmpty()) continue;
        fieldByName_[names.at(i)] = i;
        fieldByName_[names.at(i).toLower()] = i;
    }
    // Definitions kept from earlier imports can be referred to as well.
    for (const QString& line : StringListFile(configDir_).lines())
        if (line.contains(u'=')) macros_.insert(StringListFile::nameOf(line).toLower(), StringListFile::textOf(line));

    // A record the window left open is settled first; every entry then gets a record of its own.
    table_.checkBrowseMode();
    table_.disableControls();
    const int total = lines.count();
    try {
        QString line;
        for (int n = 0; lines.next(line); ++n) {
            if (progress_) progress_(n, total);
            processLine(LatexToUnicode(line));
        }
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

void BibTeXReader::writeCollected() {
    if (!stringLines_.isEmpty()) StringListFile(configDir_).addDefinitions(stringLines_);
    if (!preambleBodies_.isEmpty()) PreambleFile(configDir_).replace(preambleBodies_);
}

void BibTeXReader::processLine(const QString& line) {
    qsizetype first = 0;
    while (first < line.size() && isBlank(line.at(first)))
        ++first;
    if (first == line.size()) return; // an empty line changes nothing, also inside a value
    if (!pendingWord_.isEmpty()) {
        const QString word = pendingWord_;
        pendingWord_.clear();
        if (line.at(first) == u'{' || line.at(first) == u'(') {
            openEntry(word, line.at(first));
            scan(line, first + 1);
            return;
        }
    }
    if (line.at(first) == u'@') {
        qsizetype next = 0;
        if (startEntry(line, first, next)) {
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

bool BibTeXReader::startEntry(const QString& line, qsizetype at, qsizetype& next) {
    // An entry line is "@", a type word and "{" or "(" (blanks allowed between); a line of "@" and the word alone
    // waits for the bracket on the next line. Anything else is text.
    qsizetype open = at + 1;
    while (open < line.size() && line.at(open) != u'{' && line.at(open) != u'(')
        ++open;
    const QString word = line.mid(at + 1, open - at - 1).trimmed().toLower();
    for (const QChar c : word)
        if (isBlank(c) || c == u'=' || c == u',' || c == u'"' || c == u'}' || c == u'%') return false;
    if (open == line.size()) {
        if (word.isEmpty()) return false;
        endEntry();
        pendingWord_ = word;
        next = open;
        return true;
    }
    openEntry(word, line.at(open));
    next = open + 1;
    return true;
}

void BibTeXReader::openEntry(const QString& word, QChar opener) {
    endEntry();
    closer_ = opener == u'{' ? u'}' : u')';
    raw_.clear();
    depth_ = 0;
    inQuotes_ = false;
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
        // A type that is none of the known ones is kept as written, so that the record can be written back.
        if (!word.isEmpty()) table_.setAsString(Fld::Typ, word);
    }
}

void BibTeXReader::flush(qsizetype end) {
    // The characters of the text being collected are taken from the line in runs, not one by one.
    if (end > seg_) raw_.append(QStringView(*line_).mid(seg_, end - seg_));
    seg_ = end;
}

void BibTeXReader::scan(const QString& line, qsizetype from) {
    const qsizetype n = line.size();
    line_ = &line;
    seg_ = from;
    for (qsizetype i = from; i < n; ++i) {
        const QChar c = line.at(i);
        switch (mode_) {
        case Mode::Outside:
            return; // the rest of a line after its entry closed
        case Mode::Key:
            if (c == u',' || c == closer_ || (c == u'%' && !escaped(line, i))) {
                flush(i);
                finishKey();
                if (c == closer_) {
                    endEntry();
                } else {
                    mode_ = Mode::Body;
                    if (c == u'%') return;
                }
            }
            break;
        case Mode::Body:
            if (c == closer_) {
                endEntry();
            } else if (c == u'%' && !escaped(line, i)) {
                return;
            } else if (!isBlank(c) && c != u',') {
                raw_.truncate(0);
                seg_ = i;
                mode_ = Mode::FieldName;
            }
            break;
        case Mode::FieldName:
            if (c == u'=') {
                flush(i);
                const QString name = raw_.trimmed();
                auto it = fieldByName_.find(name);
                if (it == fieldByName_.end()) it = fieldByName_.find(name.toUpper());
                field_ = it == fieldByName_.end() ? -1 : it->second;
                raw_.truncate(0);
                seg_ = i + 1;
                depth_ = 0;
                inQuotes_ = false;
                mode_ = Mode::Value;
            } else if (c == u',') {
                mode_ = Mode::Body; // a name without "=" is no field
            } else if (c == closer_) {
                endEntry();
            } else if (c == u'%' && !escaped(line, i)) {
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
                if (c == u'"')
                    inQuotes_ = false;
                else if (c == u'{')
                    ++depth_;
            } else if (c == closer_) {
                flush(i);
                endEntry();
            } else if (c == u',' && mode_ == Mode::Value) {
                flush(i);
                finishValue();
                mode_ = Mode::Body;
            } else if (c == u'%' && !escaped(line, i)) {
                flush(i);
                endOfLine();
                return;
            } else if (c == u'{') {
                ++depth_;
            } else if (c == u'"') {
                inQuotes_ = true;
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
        if (!raw_.trimmed().isEmpty()) {
            finishKey();
            mode_ = Mode::Body;
        }
        break;
    case Mode::FieldName:
        mode_ = Mode::Body; // a line without "=" is ignored
        break;
    case Mode::Value: {
        // A value ends with its line once its braces and quotes are closed, unless nothing or a "#" awaits more.
        if (depth_ > 0 || inQuotes_) break;
        const QString t = raw_.trimmed();
        if (!t.isEmpty() && !t.endsWith(u'#')) {
            finishValue();
            mode_ = Mode::Body;
        }
        break;
    }
    default:
        break;
    }
}

void BibTeXReader::finishKey() {
    const QString key = raw_.trimmed().toLower();
    raw_.truncate(0);
    if (!key.isEmpty()) {
        table_.setAsString(Fld::Kuerzel, key);
        received_ = true;
    }
}

void BibTeXReader::finishValue() {
    if (field_ >= 0) storeField(field_, fieldText(raw_));
    field_ = -1;
    raw_.truncate(0);
}

void BibTeXReader::finishBlock() {
    const QString body = raw_.trimmed();
    raw_.truncate(0);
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
    raw_.clear();
    if (!recordOpen_) return;
    recordOpen_ = false;
    if (received_) {
        table_.post();
        ++result_.records;
    } else {
        table_.cancel(); // an entry that brought neither key nor field leaves no empty record behind
    }
}

QString BibTeXReader::fieldText(const QString& raw) const {
    const std::vector<Piece> pieces = splitValue(raw);
    QString text;
    if (pieces.size() == 1) {
        text = pieces.front().text; // a bare @string name stays a name, so that the export can refer to it again
    } else {
        for (const Piece& p : pieces) {
            if (!p.bare) {
                text += p.text;
                continue;
            }
            const QString name = p.text.toLower();
            const auto it = macros_.constFind(name);
            QString value = it != macros_.constEnd() ? *it : p.text;
            for (const auto& month : MonthNames)
                if (it == macros_.constEnd() && name == QLatin1String(month[0])) value = QString::fromLatin1(month[1]);
            text += value;
        }
    }
    return dropGroupingBraces(text).trimmed();
}

void BibTeXReader::storeField(int field, const QString& text) {
    const FieldDef& def = table_.field(field);
    if (def.kind == FieldKind::Text) {
        QByteArray utf8 = text.toUtf8();
        if (def.size > 0) utf8 = Utf8Text::cut(utf8, def.size);
        table_.setAsUtf8(field, balanceBraces(utf8));
    } else {
        try {
            table_.setAsString(field, text);
        } catch (const TableError&) {
            // A value that is no number or date for its field leaves the field empty; the import goes on.
            table_.setNull(field);
        }
    }
    received_ = true;
}

void BibTeXReader::readString(const QString& body) {
    const qsizetype eq = body.indexOf(u'=');
    if (eq < 0) return;
    const QString name = body.left(eq).trimmed();
    const QString rawValue = body.mid(eq + 1);
    const std::vector<Piece> pieces = splitValue(rawValue);
    QString text;
    QString line;
    if (pieces.size() <= 1) {
        // The definition as written, with the quotation marks that delimit its text removed.
        int depth = 0;
        for (const QChar c : body) {
            if (c == u'{')
                ++depth;
            else if (c == u'}' && depth > 0)
                --depth;
            if (c != u'"' || depth > 0) line.append(c);
        }
        text = StringListFile::textOf(line);
    } else {
        for (const Piece& p : pieces) {
            if (p.bare)
                text += macros_.value(p.text.toLower(), p.text);
            else
                text += p.text;
        }
        qsizetype start = eq + 1;
        while (start < body.size() && isBlank(body.at(start)))
            ++start;
        line = body.left(start) + text;
    }
    macros_.insert(name.toLower(), text);
    stringLines_.append(line);
    ++result_.strings;
}
