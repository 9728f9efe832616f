#include "prosetext.h"

#include "fielddef.h"
#include "helpers.h"
#include "recordfields.h"
#include "recordtable.h"
#include "rtfplaintext.h"

#include <utility>
#include <vector>

namespace {

bool isLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// What a control word does.
enum class Does {
    Text,         // stands for the text
    Accent,       // puts the combining mark on the next letter
    DropArgument, // goes with its braced argument (\noopsort{1973b})
    DropFirst,    // goes with its first braced argument and keeps the next (\href{url}{text})
    Verbatim      // its argument, braced or between two equal characters, is copied as it stands (\url, \verb)
};

struct Command {
    Does does = Does::Text;
    QString text; // for Text: the characters; for Accent: the combining mark
};

struct WordText {
    const char* name;
    const char* text;
};

// Control words that stand for characters: special letters, punctuation, spaces, logos, and in math the Greek letters
// and common symbols (a function name with the blank that TeX puts after it). Logos of bibnames.sty (\MF, \PS, \TUB,
// \CTAN), which many .bib files of TeX Live use, too.
constexpr WordText Words[] = {
    {"ss", "ß"},
    {"SS", "SS"},
    {"ae", "æ"},
    {"AE", "Æ"},
    {"oe", "œ"},
    {"OE", "Œ"},
    {"aa", "å"},
    {"AA", "Å"},
    {"o", "ø"},
    {"O", "Ø"},
    {"l", "ł"},
    {"L", "Ł"},
    {"i", "ı"},
    {"j", "ȷ"},
    {"dh", "ð"},
    {"DH", "Ð"},
    {"th", "þ"},
    {"TH", "Þ"},
    {"ng", "ŋ"},
    {"NG", "Ŋ"},
    {"dj", "đ"},
    {"DJ", "Đ"},
    {"ldots", "…"},
    {"dots", "…"},
    {"textellipsis", "…"},
    {"emdash", "—"},
    {"textemdash", "—"},
    {"Dash", "—"},
    {"endash", "–"},
    {"textendash", "–"},
    {"slash", "/"},
    {"textbackslash", "\\"},
    {"textasciitilde", "~"},
    {"textasciicircum", "^"},
    {"textunderscore", "_"},
    {"textbar", "|"},
    {"textless", "<"},
    {"textgreater", ">"},
    {"textquotedblleft", "“"},
    {"textquotedblright", "”"},
    {"textquoteleft", "‘"},
    {"textquoteright", "’"},
    {"quotedblbase", "„"},
    {"guillemotleft", "«"},
    {"guillemotright", "»"},
    {"guillemetleft", "«"},
    {"guillemetright", "»"},
    {"S", "§"},
    {"P", "¶"},
    {"copyright", "©"},
    {"textcopyright", "©"},
    {"textregistered", "®"},
    {"texttrademark", "™"},
    {"pounds", "£"},
    {"textsterling", "£"},
    {"euro", "€"},
    {"texteuro", "€"},
    {"textdegree", "°"},
    {"dag", "†"},
    {"ddag", "‡"},
    {"textbullet", "•"},
    {"quad", " "},
    {"qquad", " "},
    {"space", " "},
    {"par", " "},
    {"newline", " "},
    {"linebreak", " "},
    {"nobreakspace", "\u00a0"},
    {"thinspace", "\u2009"},
    {"TeX", "TeX"},
    {"LaTeX", "LaTeX"},
    {"LaTeXe", "LaTeX2ε"},
    {"BibTeX", "BibTeX"},
    {"AmSTeX", "AMS-TeX"},
    {"AMSTeX", "AMS-TeX"},
    {"AmSLaTeX", "AMS-LaTeX"},
    {"AMSLaTeX", "AMS-LaTeX"},
    {"SliTeX", "SliTeX"},
    {"XeTeX", "XeTeX"},
    {"XeLaTeX", "XeLaTeX"},
    {"LuaTeX", "LuaTeX"},
    {"LuaLaTeX", "LuaLaTeX"},
    {"pdfTeX", "pdfTeX"},
    {"pdfLaTeX", "pdfLaTeX"},
    {"ConTeXt", "ConTeXt"},
    {"eTeX", "ε-TeX"},
    {"PiCTeX", "PiCTeX"},
    {"MiKTeX", "MiKTeX"},
    {"LyX", "LyX"},
    {"TikZ", "TikZ"},
    {"MF", "METAFONT"},
    {"METAFONT", "METAFONT"},
    {"MP", "MetaPost"},
    {"METAPOST", "MetaPost"},
    {"PS", "PostScript"},
    {"POSTSCRIPT", "PostScript"},
    {"TUB", "TUGboat"},
    {"CTAN", "CTAN"},
    {"PDF", "PDF"},
    {"XML", "XML"},
    {"alpha", "α"},
    {"beta", "β"},
    {"gamma", "γ"},
    {"delta", "δ"},
    {"epsilon", "ε"},
    {"varepsilon", "ε"},
    {"zeta", "ζ"},
    {"eta", "η"},
    {"theta", "θ"},
    {"vartheta", "ϑ"},
    {"iota", "ι"},
    {"kappa", "κ"},
    {"lambda", "λ"},
    {"mu", "μ"},
    {"nu", "ν"},
    {"xi", "ξ"},
    {"pi", "π"},
    {"varpi", "ϖ"},
    {"rho", "ρ"},
    {"varrho", "ϱ"},
    {"sigma", "σ"},
    {"varsigma", "ς"},
    {"tau", "τ"},
    {"upsilon", "υ"},
    {"phi", "ϕ"},
    {"varphi", "φ"},
    {"chi", "χ"},
    {"psi", "ψ"},
    {"omega", "ω"},
    {"Gamma", "Γ"},
    {"Delta", "Δ"},
    {"Theta", "Θ"},
    {"Lambda", "Λ"},
    {"Xi", "Ξ"},
    {"Pi", "Π"},
    {"Sigma", "Σ"},
    {"Upsilon", "Υ"},
    {"Phi", "Φ"},
    {"Psi", "Ψ"},
    {"Omega", "Ω"},
    {"times", "×"},
    {"cdot", "·"},
    {"pm", "±"},
    {"mp", "∓"},
    {"le", "≤"},
    {"leq", "≤"},
    {"ge", "≥"},
    {"geq", "≥"},
    {"ne", "≠"},
    {"neq", "≠"},
    {"approx", "≈"},
    {"sim", "∼"},
    {"equiv", "≡"},
    {"infty", "∞"},
    {"to", "→"},
    {"rightarrow", "→"},
    {"leftarrow", "←"},
    {"Rightarrow", "⇒"},
    {"ell", "ℓ"},
    {"partial", "∂"},
    {"in", "∈"},
    {"log", "log "},
    {"ln", "ln "},
    {"exp", "exp "},
    {"sin", "sin "},
    {"cos", "cos "},
    {"tan", "tan "},
    {"max", "max "},
    {"min", "min "},
    {"lim", "lim "},
};

// Accents by command (a control word or a control symbol): the combining mark, and the spacing form that shows an
// accent without a letter ({\~{}}).
struct AccentMark {
    const char* name;
    char16_t mark;
    char16_t spacing;
};
constexpr AccentMark Accents[] = {
    {"'", 0x0301, 0x00B4}, {"`", 0x0300, u'`'},   {"^", 0x0302, u'^'},   {"\"", 0x0308, 0x00A8},
    {"~", 0x0303, u'~'},   {"=", 0x0304, 0x00AF}, {".", 0x0307, 0x02D9}, {"u", 0x0306, 0x02D8},
    {"v", 0x030C, 0x02C7}, {"H", 0x030B, 0x02DD}, {"c", 0x0327, 0x00B8}, {"k", 0x0328, 0x02DB},
    {"r", 0x030A, 0x02DA}, {"d", 0x0323, 0},      {"b", 0x0331, 0},      {"t", 0x0361, 0},
};

QChar spacingForm(QChar mark) {
    for (const AccentMark& a : Accents)
        if (a.mark == mark.unicode()) return a.spacing ? QChar(a.spacing) : QChar();
    return QChar();
}

const QHash<QString, Command>& commands() {
    static const QHash<QString, Command> table = [] {
        QHash<QString, Command> t;
        for (const WordText& w : Words)
            t.insert(QString::fromLatin1(w.name), {Does::Text, QString::fromUtf8(w.text)});
        for (const AccentMark& a : Accents)
            t.insert(QString::fromLatin1(a.name), {Does::Accent, QString(QChar(a.mark))});
        for (const char* name : {"noopsort", "noop", "label", "index", "hspace", "vspace", "hyphenation", "nocite"})
            t.insert(QString::fromLatin1(name), {Does::DropArgument, QString()});
        t.insert(QStringLiteral("href"), {Does::DropFirst, QString()});
        for (const char* name : {"url", "path", "verb", "nolinkurl"})
            t.insert(QString::fromLatin1(name), {Does::Verbatim, QString()});
        return t;
    }();
    return table;
}

// Whether the character at the position is escaped: preceded by an odd number of backslashes.
bool escaped(const QString& text, qsizetype at) {
    qsizetype run = 0;
    while (at - run - 1 >= 0 && text.at(at - run - 1) == u'\\')
        ++run;
    return run % 2 == 1;
}

// The "$" that open and close math. They pair from left to right; a pair counts as math when its text holds a
// command, "^" or "_", or no blank, and otherwise its first "$" is a dollar sign and the second pairs anew.
std::vector<bool> mathDelimiters(const QString& text) {
    std::vector<bool> math(size_t(text.size()), false);
    std::vector<qsizetype> dollars;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == u'$' && !escaped(text, i)) dollars.push_back(i);
    size_t k = 0;
    while (k + 1 < dollars.size()) {
        const qsizetype a = dollars[k], b = dollars[k + 1];
        bool isMath = true;
        bool commandLike = false;
        for (qsizetype i = a + 1; i < b; ++i) {
            const QChar c = text.at(i);
            if (c == u'\\' || c == u'^' || c == u'_') commandLike = true;
            if (c == u' ') isMath = false;
        }
        if (isMath || commandLike) {
            math[size_t(a)] = math[size_t(b)] = true;
            k += 2;
        } else {
            ++k;
        }
    }
    return math;
}

// Builds the prose: accents wait for the next character, which gets them as combining marks.
class Prose {
public:
    explicit Prose(qsizetype size) { out_.reserve(size); }

    void add(QStringView s) {
        if (s.isEmpty()) return;
        if (marks_.isEmpty()) {
            out_ += s;
            return;
        }
        const qsizetype first = s.size() > 1 && s.at(0).isHighSurrogate() && s.at(1).isLowSurrogate() ? 2 : 1;
        // The dotless i and j of \'{\i} take their accent as the letters with a dot.
        if (s.at(0) == QChar(0x0131))
            out_ += u'i';
        else if (s.at(0) == QChar(0x0237))
            out_ += u'j';
        else
            out_ += s.left(first);
        // The mark nearest the letter goes first: \'{\=o} is o, macron, acute.
        for (qsizetype m = marks_.size() - 1; m >= 0; --m)
            out_ += marks_.at(m);
        marks_.clear();
        out_ += s.mid(first);
    }
    void add(QChar c) { add(QStringView(&c, 1)); }
    void accent(QChar mark) { marks_ += mark; }
    // Accents that found no letter show as they are.
    void flushAccents() {
        for (const QChar m : std::as_const(marks_)) {
            const QChar spacing = spacingForm(m);
            if (!spacing.isNull()) out_ += spacing;
        }
        marks_.clear();
    }
    QString result() {
        flushAccents();
        const QString composed = out_.normalized(QString::NormalizationForm_C);
        // Runs of blanks become one, and the ends lose theirs.
        QString text;
        text.reserve(composed.size());
        for (const QChar c : composed) {
            if (c == u' ' && (text.isEmpty() || text.back() == u' ')) continue;
            text += c;
        }
        while (text.endsWith(u' '))
            text.chop(1);
        return text;
    }

private:
    QString out_;
    QString marks_; // the accents waiting for their letter, the outermost first
};

bool needsWork(const QString& text) {
    for (const QChar c : text)
        if (c == u'\\' || c == u'{' || c == u'}' || c == u'$' || c == u'~' || c == u'-' || c == u'`' || c == u'\'' ||
            c == u'?' || c == u'!')
            return true;
    return false;
}

} // namespace

ProseText::ProseText(const QHash<QString, QString>& definitions) {
    for (auto it = definitions.cbegin(); it != definitions.cend(); ++it)
        definitions_.insert(it.key().toLower(), it.value());
}

QString ProseText::field(const RecordTable& table, int field, const QString& text) const {
    if (text.isEmpty() || field < 0 || field >= table.fieldCount()) return text;
    switch (field) {
    case Fld::Kuerzel:
    case Fld::Typ:
    case Fld::Kreuzreferenz:
    case Fld::URL:
    case Fld::ISBN:
    case Fld::ISSN:
    case Fld::EAN:
        return text;
    default:
        break;
    }
    if (table.field(field).kind != FieldKind::Text) return text;
    if (field == Fld::Abstrakt && RtfPlainText::IsRtf(text)) return text;
    return this->text(text);
}

QString ProseText::text(const QString& value) const {
    if (!definitions_.isEmpty()) {
        const auto it = definitions_.constFind(value.trimmed().toLower());
        if (it != definitions_.constEnd()) return fromLatex(*it);
    }
    return fromLatex(value);
}

QString ProseText::fromLatex(const QString& latex) {
    if (!needsWork(latex) && !latex.contains(QLatin1String("  ")) && !latex.startsWith(u' ') && !latex.endsWith(u' '))
        return latex;
    const QHash<QString, Command>& known = commands();
    const std::vector<bool> math = mathDelimiters(latex);
    // Where each group closes, found once, so that a text full of unclosed groups costs no more than its length.
    const std::vector<qsizetype> closing = BracePartners(latex);
    const qsizetype n = latex.size();
    Prose prose(n);
    bool inMath = false;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && isBlank(latex.at(i)))
            ++i;
    };
    while (i < n) {
        const QChar c = latex.at(i);
        if (c == u'\\') {
            if (i + 1 == n) break; // a backslash at the very end stands for nothing
            const QChar d = latex.at(i + 1);
            if (!isLetter(d)) {
                // A control symbol.
                i += 2;
                const auto it = known.constFind(QString(d));
                if (it != known.constEnd() && it->does == Does::Accent) {
                    prose.accent(it->text.at(0));
                    skipBlanks();
                } else if (d == u'\\' || d == u' ' || d == u';' || d == u':' || isBlank(d)) {
                    prose.add(u' ');
                } else if (d == u',') {
                    prose.add(QChar(0x2009));
                } else if (d != u'-' && d != u'/' && d != u'@' && d != u'!') {
                    prose.add(d); // \& \% \$ \# \_ \{ \} and any other
                }
                continue;
            }
            // A control word; the blanks after it go, as in TeX.
            qsizetype j = i + 1;
            while (j < n && isLetter(latex.at(j)))
                ++j;
            const auto it = known.constFind(latex.mid(i + 1, j - i - 1));
            i = j;
            skipBlanks();
            if (it == known.constEnd()) continue; // unknown: the command goes, its argument stays
            switch (it->does) {
            case Does::Text:
                prose.add(it->text);
                break;
            case Does::Accent:
                prose.accent(it->text.at(0));
                break;
            case Does::DropArgument:
            case Does::DropFirst:
                if (i < n && latex.at(i) == u'{') {
                    const qsizetype end = closing[size_t(i)];
                    i = end < 0 ? n : end + 1;
                }
                break;
            case Does::Verbatim:
                if (i < n && latex.at(i) == u'{') {
                    // A group never closed is read as any other text.
                    const qsizetype end = closing[size_t(i)];
                    if (end < 0) break;
                    prose.add(QStringView(latex).mid(i + 1, end - i - 1));
                    i = end + 1;
                } else if (i < n && !isLetter(latex.at(i))) {
                    // \verb|text|: up to the next delimiter of the same kind.
                    const QChar delimiter = latex.at(i);
                    qsizetype end = latex.indexOf(delimiter, i + 1);
                    if (end < 0) end = n;
                    prose.add(QStringView(latex).mid(i + 1, end - i - 1));
                    i = end < n ? end + 1 : n;
                }
                break;
            }
            continue;
        }
        ++i;
        if (c == u'$' && math[size_t(i - 1)]) {
            inMath = !inMath;
        } else if (c == u'{') {
            // Grouping braces go; an accent waits on for the letter inside.
        } else if (c == u'}') {
            prose.flushAccents();
        } else if (inMath && (c == u'^' || c == u'_')) {
            // Superscripts and subscripts keep their text.
        } else if (c == u'-' && i < n && latex.at(i) == u'-') {
            const bool em = i + 1 < n && latex.at(i + 1) == u'-';
            prose.add(QChar(em ? 0x2014 : 0x2013));
            i += em ? 2 : 1;
        } else if (c == u'`' && i < n && latex.at(i) == u'`') {
            prose.add(QChar(0x201C));
            ++i;
        } else if (c == u'\'' && i < n && latex.at(i) == u'\'') {
            prose.add(QChar(0x201D));
            ++i;
        } else if ((c == u'?' || c == u'!') && i < n && latex.at(i) == u'`') {
            prose.add(QChar(c == u'?' ? 0x00BF : 0x00A1));
            ++i;
        } else if (c == u'~') {
            prose.add(QChar(0x00A0));
        } else if (c.isHighSurrogate() && i < n && latex.at(i).isLowSurrogate()) {
            prose.add(QStringView(latex).mid(i - 1, 2));
            ++i;
        } else {
            prose.add(c);
        }
    }
    return prose.result();
}
