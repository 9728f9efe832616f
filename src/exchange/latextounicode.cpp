#include "latextounicode.h"

#include "latexscan.h"
#include "utf8text.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

using LatexScan::isAsciiLetter;

struct Replacement {
    QByteArray pattern;
    QByteArray letter;
    bool wholeWord; // the pattern is a control word (backslash and letters): no letter may follow it
};

// The patterns by their first two characters (a backslash or "{", then an ASCII character), each list in the table's
// order: at a position only the patterns that begin as the text does are tried.
struct Table {
    std::array<std::vector<Replacement>, 256> byStart;
    static size_t slot(char first, char second) { return (first == '{' ? 128 : 0) + (uchar(second) & 0x7F); }
    const std::vector<Replacement>& candidates(char first, char second) const {
        static const std::vector<Replacement> none;
        return uchar(second) < 0x80 ? byStart[slot(first, second)] : none;
    }
};

Table buildTable() {
    static const char* const pairs[][2] = {
        {"\\\"{u}", "ü"}, {"\\\"{a}", "ä"}, {"\\\"{o}", "ö"}, {"{\\\"u}", "ü"}, {"{\\\"a}", "ä"}, {"{\\\"o}", "ö"},
        {"\\\"u", "ü"},   {"\\\"a", "ä"},   {"\\\"o", "ö"},   {"{\\\"U}", "Ü"}, {"{\\\"A}", "Ä"}, {"{\\\"O}", "Ö"},
        {"\\\"{U}", "Ü"}, {"\\\"{A}", "Ä"}, {"\\\"{O}", "Ö"}, {"\\\"U", "Ü"},   {"\\\"A", "Ä"},   {"\\\"O", "Ö"},
        {"\\ss{}", "ß"},  {"\\v{c}", "č"},  {"\\v{z}", "ž"},  {"\\v{r}", "ř"},  {"\\v{s}", "š"},  {"\\'a", "á"},
        {"\\'e", "é"},    {"\\'o", "ó"},    {"\\'u", "ú"},    {"\\'i", "í"},    {"\\'A", "Á"},    {"\\'E", "É"},
        {"\\'O", "Ó"},    {"\\'U", "Ú"},    {"\\'I", "Í"},    {"\\`a", "à"},    {"\\`e", "è"},    {"\\`o", "ò"},
        {"\\`u", "ù"},    {"\\`i", "ì"},    {"\\`A", "À"},    {"\\`E", "È"},    {"\\`O", "Ò"},    {"\\`U", "Ù"},
        {"\\`I", "Ì"},    {"\\^a", "â"},    {"\\^e", "ê"},    {"\\^o", "ô"},    {"\\^u", "û"},    {"\\^i", "î"},
        {"\\^A", "Â"},    {"\\^E", "Ê"},    {"\\^O", "Ô"},    {"\\^U", "Û"},    {"\\^I", "Î"},    {"\\~a", "ã"},
        {"\\~n", "ñ"},    {"\\~o", "õ"},    {"\\~A", "Ã"},    {"\\~N", "Ñ"},    {"\\~O", "Õ"},    {"\\c{c}", "ç"},
        {"\\c{C}", "Ç"},  {"\\c{t}", "ț"},  {"\\c{T}", "Ţ"},  {"\\k{a}", "ą"},  {"\\l", "ł"},     {"\\={o}", "ō"},
        {"\\r{a}", "å"},  {"\\u{o}", "ŏ"},
    };
    Table table;
    for (const auto& p : pairs) {
        Replacement r{QByteArray(p[0]), QByteArray(p[1]), false};
        r.wholeWord = r.pattern.size() >= 2 && r.pattern.at(0) == '\\';
        for (qsizetype i = 1; i < r.pattern.size() && r.wholeWord; ++i)
            r.wholeWord = isAsciiLetter(r.pattern.at(i));
        table.byStart[Table::slot(r.pattern.at(0), r.pattern.at(1))].push_back(r);
    }
    return table;
}

// The first pattern in the table's order that stands in the text at the position, or none.
const Replacement* match(const Table& table, QByteArrayView text, qsizetype at) {
    if (at + 1 >= text.size()) return nullptr;
    for (const Replacement& r : table.candidates(text[at], text[at + 1])) {
        const qsizetype len = r.pattern.size();
        if (at + len > text.size() || std::memcmp(text.data() + at, r.pattern.constData(), size_t(len)) != 0) continue;
        if (r.wholeWord && at + len < text.size() && isAsciiLetter(text[at + len])) continue;
        return &r;
    }
    return nullptr;
}

} // namespace

QByteArrayView LatexToUnicode(QByteArrayView text, std::string& buffer) {
    static const Table table = buildTable();
    const char* const p = text.data();
    const qsizetype n = text.size();
    const auto backslashFrom = [p, n](qsizetype from) -> qsizetype {
        const void* hit = from < n ? std::memchr(p + from, '\\', size_t(n - from)) : nullptr;
        return hit ? static_cast<const char*>(hit) - p : -1;
    };
    qsizetype at = backslashFrom(0);
    if (at < 0) return text;
    // One pass from left to right over the backslashes, trying the patterns in the table's order at each one and at a
    // "{" just before it. The letters put in hold no backslash, so no replacement can make or break a later one's
    // match, and the result is that of applying the table entry by entry. A character is escaped when an odd run of
    // backslashes stands before it; oddAt is the last backslash that ends such a run.
    buffer.clear();
    qsizetype copied = 0; // the text before this position is in the buffer
    qsizetype passed = 0; // the text before this position was looked at
    qsizetype oddAt = -2;
    while (at >= 0) {
        const Replacement* hit = nullptr;
        qsizetype start = at;
        if (at - 1 >= passed && p[at - 1] == '{' && oddAt != at - 2) {
            start = at - 1;
            hit = match(table, text, start);
        }
        const bool escaped = oddAt == at - 1;
        if (!hit && !escaped) {
            start = at;
            hit = match(table, text, start);
        }
        if (hit) {
            // Every pattern ends in a letter or a brace, so what follows it is not escaped.
            buffer.append(p + copied, size_t(start - copied));
            buffer.append(hit->letter.constData(), size_t(hit->letter.size()));
            copied = passed = start + hit->pattern.size();
            oddAt = -2;
            at = backslashFrom(passed);
            continue;
        }
        if (!escaped) oddAt = at;
        passed = at + 1;
        at = backslashFrom(passed);
    }
    if (copied == 0) return text; // nothing replaced
    buffer.append(p + copied, size_t(n - copied));
    return buffer;
}

QString LatexToUnicode(const QString& text) {
    if (!text.contains(u'\\')) return text;
    const QByteArray utf8 = text.toUtf8();
    std::string buffer;
    const QByteArrayView replaced = LatexToUnicode(utf8, buffer);
    return replaced.data() == utf8.data() ? text : Utf8Text::toQString(replaced);
}
