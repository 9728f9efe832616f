#include "bibtexvalue.h"

#include "helpers.h"
#include "latexscan.h"

#include <algorithm>

namespace {

using LatexScan::isAsciiLetter;

const char* const MonthNames[12][2] = {
    {"jan", "January"},   {"feb", "February"}, {"mar", "March"},    {"apr", "April"},
    {"may", "May"},       {"jun", "June"},     {"jul", "July"},     {"aug", "August"},
    {"sep", "September"}, {"oct", "October"},  {"nov", "November"}, {"dec", "December"},
};

// True when the character at the position is a backslash that starts a command: one not escaped by another.
bool startsCommand(const QString& text, qsizetype at) {
    if (at < 0 || text.at(at) != u'\\') return false;
    qsizetype run = 0;
    while (at - run - 1 >= 0 && text.at(at - run - 1) == u'\\')
        ++run;
    return run % 2 == 0;
}

int monthIndex(const QString& text) {
    if (text.size() != 3) return -1;
    for (int m = 0; m < 12; ++m)
        if (text.compare(QLatin1String(MonthNames[m][0]), Qt::CaseInsensitive) == 0) return m;
    return -1;
}

} // namespace

namespace BibTeXValue {

std::vector<Piece> split(const QString& raw) {
    std::vector<Piece> pieces;
    int depth = 0;
    bool inQuotes = false;
    qsizetype start = 0;
    const auto take = [&](qsizetype end) {
        const QStringView p = QStringView(raw).mid(start, end - start).trimmed();
        if (p.isEmpty()) return;
        Piece piece;
        if (p.startsWith(u'{') || p.startsWith(u'"')) {
            // The closing delimiter is the last character of a well-formed operand; a missing one takes the rest.
            const bool closed = p.size() >= 2 && p.endsWith(p.startsWith(u'{') ? u'}' : u'"');
            piece.text = p.mid(1, closed ? p.size() - 2 : p.size() - 1).toString();
        } else {
            piece.text = p.toString();
            piece.bare = true;
        }
        pieces.push_back(std::move(piece));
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

QString dropGroupingBraces(const QString& text) {
    if (!text.contains(u'{')) return text;
    // One pass from left to right. A group opened after a command, or right after a kept group, is copied as it
    // stands. Any other group loses its braces unless a backslash turns up inside it: then the outermost such group
    // is copied again from the input as it stands, with everything inside it, and the pass goes on copying to its
    // end. Every character is copied at most twice, however deep the nesting.
    struct Open {
        qsizetype in;  // position of its "{" in the text
        qsizetype out; // length of the output when it opened
    };
    std::vector<Open> open; // groups whose braces go unless a backslash turns up in them
    // The output is never longer than the text read so far: it is written in place, then cut to its length.
    QString result(text.size(), Qt::Uninitialized);
    QChar* const out = result.data();
    qsizetype length = 0;
    qsizetype verbatim = 0; // depth inside a group that is copied as it stands
    bool afterKept = false; // the last character closed a kept group
    LatexScan::Escapes escapes;
    bool prevEscaped = false; // the previous character is escaped: "{" after it follows a control symbol (\'{)
    bool wordEscaped = false; // the letters just before start with an escaped one: "{" follows a control word
    QChar prev;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const bool escaped = escapes.escaped();
        if (c == u'\\' && !open.empty()) {
            const Open outer = open.front();
            std::copy(text.constData() + outer.in, text.constData() + i, out + outer.out);
            length = outer.out + (i - outer.in);
            verbatim += qsizetype(open.size());
            open.clear();
        }
        if (verbatim > 0) {
            out[length++] = c;
            if (c == u'{') {
                ++verbatim;
            } else if (c == u'}' && --verbatim == 0) {
                afterKept = true;
                prev = c;
                prevEscaped = escaped;
                escapes.pass(c);
                continue;
            }
        } else if (c == u'{') {
            const bool followsCommand =
                i > 0 && (prev == u'^' || prev == u'_' || (isAsciiLetter(prev) ? wordEscaped : prevEscaped));
            if (afterKept || followsCommand) {
                out[length++] = c;
                verbatim = 1;
            } else {
                open.push_back({i, length});
            }
        } else if (c == u'}' && !open.empty()) {
            open.pop_back();
        } else {
            out[length++] = c;
        }
        afterKept = false;
        if (isAsciiLetter(c) && !isAsciiLetter(prev)) wordEscaped = escaped;
        prevEscaped = escaped;
        escapes.pass(c);
        prev = c;
    }
    if (!open.empty()) {
        // A brace without partner: from it on the text stays as it is.
        std::copy(text.constData() + open.front().in, text.constData() + n, out + open.front().out);
        length = open.front().out + (n - open.front().in);
    }
    result.truncate(length);
    return result;
}

QString balanceBraces(const QString& text) {
    if (!text.contains(u'{') && !text.contains(u'}')) return text;
    const std::vector<qsizetype> partner = BracePartners(text);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if ((c != u'{' && c != u'}') || partner[size_t(i)] >= 0) out.append(c);
    }
    return out;
}

qsizetype balancedCut(const QString& text, qsizetype limit) {
    const qsizetype n = text.size();
    if (limit >= n) return n;
    if (limit <= 0) return 0;
    const std::vector<qsizetype> partner = BracePartners(text);
    qsizetype cut = limit;
    // The outermost group that would lose its closing brace goes whole.
    for (qsizetype i = 0; i < limit; ++i) {
        if (text.at(i) == u'{' && partner[size_t(i)] >= limit) {
            cut = i;
            break;
        }
    }
    // A command name split by the cut goes (\noo of \noopsort), and so does a lone backslash at the end.
    qsizetype word = cut;
    while (word > 0 && isAsciiLetter(text.at(word - 1)))
        --word;
    if (word < cut && isAsciiLetter(text.at(cut)) && startsCommand(text, word - 1)) return word - 1;
    if (cut > 0 && text.at(cut - 1) == u'\\' && startsCommand(text, cut - 1)) return cut - 1;
    // A command whose argument group is left out goes with it, also after arguments of its own that stay whole
    // (\href{a} of \href{a}{b}).
    if (text.at(cut) == u'{') {
        qsizetype p = cut;
        while (p > 0 && text.at(p - 1) == u'}' && partner[size_t(p - 1)] >= 0)
            p = partner[size_t(p - 1)];
        qsizetype start = p;
        while (start > 0 && isAsciiLetter(text.at(start - 1)))
            --start;
        // A control word, or a control symbol (\'{e}).
        if (start < p && startsCommand(text, start - 1)) return start - 1;
        if (p >= 2 && !isAsciiLetter(text.at(p - 1)) && startsCommand(text, p - 2)) return p - 2;
    }
    return cut;
}

bool isMonthMacro(const QString& text) {
    return monthIndex(text) >= 0;
}

QString monthName(const QString& macro) {
    const int m = monthIndex(macro);
    return m < 0 ? QString() : QString::fromLatin1(MonthNames[m][1]);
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
    if (text.size() < 2 || !text.startsWith(u'{') || !text.endsWith(u'}')) return false;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'{') {
            ++depth;
        } else if (c == u'}' && --depth == 0) {
            return i == text.size() - 1;
        }
    }
    return false;
}

} // namespace BibTeXValue
