#include "bibtexvalue.h"

#include "helpers.h"
#include "latexscan.h"
#include "utf8text.h"

#include <algorithm>
#include <cstring>

namespace {

using LatexScan::isAsciiLetter;

const char* const MonthNames[12][2] = {
    {"jan", "January"},   {"feb", "February"}, {"mar", "March"},    {"apr", "April"},
    {"may", "May"},       {"jun", "June"},     {"jul", "July"},     {"aug", "August"},
    {"sep", "September"}, {"oct", "October"},  {"nov", "November"}, {"dec", "December"},
};

// The rules below serve UTF-16 (QStringView) and UTF-8 (QByteArrayView) alike: every character they look at is
// ASCII, and the bytes of a character outside ASCII are never one of those.
char16_t unitOf(QChar c) {
    return c.unicode();
}
char16_t unitOf(char c) {
    return uchar(c);
}

// True when the character at the position is a backslash that starts a command: one not escaped by another.
template <class View> bool startsCommand(View text, qsizetype at) {
    return at >= 0 && unitOf(text[at]) == u'\\' && !LatexScan::escapedAt(text, at);
}

int monthIndex(QStringView text) {
    if (text.size() != 3) return -1;
    for (int m = 0; m < 12; ++m)
        if (text.compare(QLatin1String(MonthNames[m][0]), Qt::CaseInsensitive) == 0) return m;
    return -1;
}

// True when every brace of the text has its partner.
template <class View> bool bracesBalanced(View text) {
    qsizetype depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = unitOf(text[i]);
        if (c == u'{') {
            ++depth;
        } else if (c == u'}' && --depth < 0) {
            return false;
        }
    }
    return depth == 0;
}

template <class View, class Out> void appendBalanced(View text, Out& out) {
    const std::vector<qsizetype> partner = BracePartners(text);
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = unitOf(text[i]);
        if ((c != u'{' && c != u'}') || partner[size_t(i)] >= 0) out += text[i];
    }
}

template <class View> qsizetype balancedCutOf(View text, qsizetype limit) {
    const qsizetype n = text.size();
    if (limit >= n) return n;
    if (limit <= 0) return 0;
    const auto at = [text](qsizetype i) { return unitOf(text[i]); };
    const std::vector<qsizetype> partner = BracePartners(text);
    qsizetype cut = limit;
    // The outermost group that would lose its closing brace goes whole.
    for (qsizetype i = 0; i < limit; ++i) {
        if (at(i) == u'{' && partner[size_t(i)] >= limit) {
            cut = i;
            break;
        }
    }
    // A command name split by the cut goes (\noo of \noopsort), and so does a lone backslash at the end.
    qsizetype word = cut;
    while (word > 0 && isAsciiLetter(at(word - 1)))
        --word;
    if (word < cut && isAsciiLetter(at(cut)) && startsCommand(text, word - 1)) return word - 1;
    if (cut > 0 && at(cut - 1) == u'\\' && startsCommand(text, cut - 1)) return cut - 1;
    // A command whose argument group is left out goes with it, also after arguments of its own that stay whole
    // (\href{a} of \href{a}{b}).
    if (at(cut) == u'{') {
        qsizetype p = cut;
        while (p > 0 && at(p - 1) == u'}' && partner[size_t(p - 1)] >= 0)
            p = partner[size_t(p - 1)];
        qsizetype start = p;
        while (start > 0 && isAsciiLetter(at(start - 1)))
            --start;
        // A control word, or a control symbol (\'{e}).
        if (start < p && startsCommand(text, start - 1)) return start - 1;
        if (p >= 2 && !isAsciiLetter(at(p - 1)) && startsCommand(text, p - 2)) return p - 2;
    }
    return cut;
}

template <class View> bool isOneGroupOf(View text) {
    const qsizetype n = text.size();
    if (n < 2 || unitOf(text[0]) != u'{' || unitOf(text[n - 1]) != u'}') return false;
    int depth = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = unitOf(text[i]);
        if (c == u'{') {
            ++depth;
        } else if (c == u'}' && --depth == 0) {
            return i == n - 1;
        }
    }
    return false;
}

bool contains(QByteArrayView text, char c) {
    return !text.isEmpty() && std::memchr(text.data(), c, size_t(text.size())) != nullptr;
}

} // namespace

namespace BibTeXValue {

void split(QByteArrayView raw, std::vector<Piece>& pieces) {
    pieces.clear();
    qsizetype start = 0;
    const auto take = [&](qsizetype end) {
        const QByteArrayView p = Utf8Text::trimmed(raw.sliced(start, end - start));
        if (p.isEmpty()) return;
        Piece piece;
        if (p.startsWith('{') || p.startsWith('"')) {
            // The closing delimiter is the last character of a well-formed operand; a missing one takes the rest.
            const bool closed = p.size() >= 2 && p.endsWith(p.startsWith('{') ? '}' : '"');
            piece.text = p.sliced(1, closed ? p.size() - 2 : p.size() - 1);
        } else {
            piece.text = p;
            piece.bare = true;
        }
        pieces.push_back(piece);
    };
    // Most values are one operand: without a "#" there is nothing to split.
    if (contains(raw, '#')) {
        int depth = 0;
        bool inQuotes = false;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const char c = raw[i];
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (depth > 0) --depth;
            } else if (c == '"' && depth == 0) {
                inQuotes = !inQuotes;
            } else if (c == '#' && depth == 0 && !inQuotes) {
                take(i);
                start = i + 1;
            }
        }
    }
    take(raw.size());
}

QByteArrayView dropGroupingBraces(QByteArrayView text, std::string& buffer) {
    if (!contains(text, '{')) return text;
    // One pass from left to right. A group opened after a command, or right after a kept group, is copied as it
    // stands. Any other group loses its braces unless a backslash turns up inside it: then the outermost such group
    // is copied again from the input as it stands, with everything inside it, and the pass goes on copying to its
    // end. Every character is copied at most twice, however deep the nesting. Only braces, and backslashes inside a
    // group that may lose its braces, change anything: the text between them is copied in runs, and what a brace
    // needs to know of the text before it (escaped or not, after a command) is looked up when it comes.
    struct Open {
        qsizetype in;  // position of its "{" in the text
        qsizetype out; // length of the output when it opened
    };
    std::vector<Open> open; // groups whose braces go unless a backslash turns up in them
    // The output is never longer than the text read so far: it is written in place, then cut to its length.
    buffer.resize(size_t(text.size()));
    char* const out = buffer.data();
    const char* const in = text.data();
    const qsizetype n = text.size();
    qsizetype length = 0;
    qsizetype verbatim = 0; // depth inside a group that is copied as it stands
    qsizetype keptEnd = -2; // the closing brace of the last kept group
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        const bool backslashMatters = !open.empty();
        while (j < n && in[j] != '{' && in[j] != '}' && !(backslashMatters && in[j] == '\\'))
            ++j;
        std::memcpy(out + length, in + i, size_t(j - i));
        length += j - i;
        if (j == n) break;
        const char c = in[j];
        i = j + 1;
        if (c == '\\') {
            const Open outer = open.front();
            std::copy(in + outer.in, in + j, out + outer.out);
            length = outer.out + (j - outer.in);
            verbatim += qsizetype(open.size());
            open.clear();
            out[length++] = c;
        } else if (verbatim > 0) {
            out[length++] = c;
            if (c == '{')
                ++verbatim;
            else if (--verbatim == 0)
                keptEnd = j;
        } else if (c == '{') {
            // After a control symbol (\'{), a control word (\mbox{), or ^ and _ of mathematics.
            const char prev = j > 0 ? in[j - 1] : 0;
            qsizetype word = j;
            while (word > 0 && isAsciiLetter(in[word - 1]))
                --word;
            const bool followsCommand =
                j > 0 && (prev == '^' || prev == '_' ||
                          (word < j ? LatexScan::escapedAt(in, word) : LatexScan::escapedAt(in, j - 1)));
            if (keptEnd == j - 1 || followsCommand) {
                out[length++] = c;
                verbatim = 1;
            } else {
                open.push_back({j, length});
            }
        } else if (!open.empty()) {
            open.pop_back();
        } else {
            out[length++] = c;
        }
    }
    if (!open.empty()) {
        // A brace without partner: from it on the text stays as it is.
        std::copy(in + open.front().in, in + n, out + open.front().out);
        length = open.front().out + (n - open.front().in);
    }
    buffer.resize(size_t(length));
    return buffer;
}

QString balanceBraces(const QString& text) {
    if (bracesBalanced(QStringView(text))) return text;
    QString out;
    appendBalanced(QStringView(text), out);
    return out;
}

QByteArrayView balanceBraces(QByteArrayView text, std::string& buffer) {
    if ((!contains(text, '{') && !contains(text, '}')) || bracesBalanced(text)) return text;
    buffer.clear();
    appendBalanced(text, buffer);
    return buffer;
}

qsizetype balancedCut(const QString& text, qsizetype limit) {
    return balancedCutOf(QStringView(text), limit);
}

qsizetype balancedCut(QByteArrayView text, qsizetype limit) {
    return balancedCutOf(text, limit);
}

bool isMonthMacro(const QString& text) {
    return monthIndex(text) >= 0;
}

QByteArrayView monthName(QByteArrayView macro) {
    // Three characters of ASCII are three bytes; a text of other characters is compared as Qt compares it, where a
    // few letters outside ASCII fold into ASCII ones.
    int m = -1;
    if (macro.size() == 3) {
        for (int i = 0; i < 12 && m < 0; ++i)
            if (QLatin1String(macro.data(), macro.size())
                    .compare(QLatin1String(MonthNames[i][0]), Qt::CaseInsensitive) == 0)
                m = i;
    } else if (macro.size() > 3 && macro.size() <= 12) {
        m = monthIndex(Utf8Text::toQString(macro));
    }
    return m < 0 ? QByteArrayView() : QByteArrayView(MonthNames[m][1]);
}

QString keyText(const QString& key) {
    QString out;
    out.reserve(key.size());
    for (const QChar c : key)
        if (!c.isSpace() && c.category() != QChar::Other_Control && c != u',' && c != u'{' && c != u'}' && c != u'%')
            out.append(c);
    return out;
}

QString identifier(const QString& text) {
    static const QString Illegal = QStringLiteral("\"#%'(),={}");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace() && c.category() != QChar::Other_Control && !Illegal.contains(c)) out.append(c);
    return out;
}

bool isOneGroup(const QString& text) {
    return isOneGroupOf(QStringView(text));
}

bool isOneGroup(QByteArrayView text) {
    return isOneGroupOf(text);
}

} // namespace BibTeXValue
