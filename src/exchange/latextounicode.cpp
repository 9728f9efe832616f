#include "latextounicode.h"

#include "latexscan.h"

#include <vector>

namespace {

using LatexScan::isAsciiLetter;

struct Replacement {
    QString pattern;
    QString letter;
    bool wholeWord; // the pattern is a control word (backslash and letters): no letter may follow it
};

std::vector<Replacement> buildTable() {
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
    std::vector<Replacement> table;
    for (const auto& p : pairs) {
        Replacement r{QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), false};
        r.wholeWord = r.pattern.size() >= 2 && r.pattern.at(0) == u'\\';
        for (qsizetype i = 1; i < r.pattern.size() && r.wholeWord; ++i)
            r.wholeWord = isAsciiLetter(r.pattern.at(i));
        table.push_back(r);
    }
    return table;
}

} // namespace

QString LatexToUnicode(const QString& text) {
    static const std::vector<Replacement> table = buildTable();
    if (!text.contains(u'\\')) return text;
    // One pass from left to right, trying the patterns at each position in the table's order. The letters put in
    // hold no backslash, so no replacement can make or break a later one's match, and the result is that of
    // applying the table entry by entry.
    QString result;
    result.reserve(text.size());
    LatexScan::Escapes escapes;
    const qsizetype n = text.size();
    qsizetype copied = 0; // the text before this position is in the result
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        const bool candidate =
            (c == u'\\' || (c == u'{' && i + 1 < n && text.at(i + 1) == u'\\')) && !escapes.escaped();
        const Replacement* hit = nullptr;
        if (candidate) {
            for (const Replacement& r : table) {
                const qsizetype len = r.pattern.size();
                if (r.pattern.at(0) != c || i + len > n || r.pattern.at(1) != text.at(i + 1)) continue;
                if (QStringView(text).mid(i, len) != r.pattern) continue;
                if (r.wholeWord && i + len < n && isAsciiLetter(text.at(i + len))) continue;
                hit = &r;
                break;
            }
        }
        if (hit) {
            // Every pattern ends in a letter or a brace, so what follows it is not escaped.
            result += QStringView(text).mid(copied, i - copied);
            result += hit->letter;
            i += hit->pattern.size();
            copied = i;
            escapes.reset();
        } else {
            escapes.pass(c);
            ++i;
        }
    }
    if (copied == 0) return text; // nothing replaced
    result += QStringView(text).mid(copied);
    return result;
}
