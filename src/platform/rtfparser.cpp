#include "rtfparser.h"

#include "codepage.h"

#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace {

using Destination = RtfParser::Destination;
using Kind = RtfTokenizer::Kind;

// Deeper groups are read as part of the group at this depth: no real document comes near it, and it keeps the
// memory of a malicious one bounded.
constexpr size_t MaxDepth = 200;

// Destinations whose content is never text; every group marked with \* that is not read is skipped as well.
const char* const SkippedDestinations[] = {
    "aftncn",  "aftnsep",    "aftnsepc",   "annotation", "atnauthor",    "atnid",
    "author",  "bkmkend",    "bkmkstart",  "buptim",     "category",     "colorschememapping",
    "comment", "company",    "creatim",    "datastore",  "do",           "doccomm",
    "falt",    "filetbl",    "fldinst",    "fname",      "fontemb",      "fontfile",
    "footer",  "footerf",    "footerl",    "footerr",    "footnote",     "ftncn",
    "ftnsep",  "ftnsepc",    "generator",  "header",     "headerf",      "headerl",
    "headerr", "hlinkbase",  "info",       "keywords",   "latentstyles", "listpicture",
    "manager", "mmathPr",    "nonshppict", "object",     "objdata",      "operator",
    "panose",  "pgdsctbl",   "pict",       "printim",    "private",      "revtbl",
    "revtim",  "rsidtbl",    "rxe",        "shp",        "shpinst",      "shppict",
    "shprslt", "stylesheet", "subject",    "tc",         "template",     "themedata",
    "title",   "txe",        "upr",        "userprops",  "xe",           "xmlnstbl",
};

// The destination a control word opens, if it opens one.
std::optional<Destination> destinationOf(const QByteArray& word, Destination current) {
    if (word == "fonttbl") return Destination::FontTable;
    if (word == "colortbl") return Destination::ColorTable;
    if (word == "listtable") return Destination::ListTable;
    if (word == "listoverridetable") return Destination::ListOverrideTable;
    // A level text only counts inside the list table; elsewhere it is skipped.
    if (word == "leveltext") return current == Destination::ListTable ? Destination::ListLevelText : Destination::Skip;
    if (word == "listtext" || word == "pntext") return Destination::ListText;
    if (word == "pn") return Destination::Pn;
    // These before/after texts only count inside a \pn group; elsewhere they are skipped.
    if (word == "pntxtb" || word == "pntxta") {
        if (current != Destination::Pn) return Destination::Skip;
        return word == "pntxtb" ? Destination::PnTextBefore : Destination::PnTextAfter;
    }
    for (const char* skipped : SkippedDestinations)
        if (word == skipped) return Destination::Skip;
    return std::nullopt;
}

// The text that a control word stands for, if it stands for text.
std::optional<QString> textOf(const QByteArray& word) {
    static const QHash<QByteArray, char16_t> words = {
        {"tab", u'\t'},     {"cell", u'\t'},    {"nestcell", u'\t'}, {"line", 0x2028},      {"lbr", 0x2028},
        {"emdash", 0x2014}, {"endash", 0x2013}, {"emspace", 0x2003}, {"enspace", 0x2002},   {"qmspace", 0x2005},
        {"bullet", 0x2022}, {"lquote", 0x2018}, {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
        {"zwj", 0x200D},    {"zwnj", 0x200C},   {"ltrmark", 0x200E}, {"rtlmark", 0x200F},
    };
    const auto it = words.constFind(word);
    if (it == words.constEnd()) return std::nullopt;
    return QString(QChar(it.value()));
}

bool endsParagraph(const QByteArray& word) {
    // Table rows also end a paragraph, alongside paragraphs, sections and pages.
    return word == "par" || word == "sect" || word == "page" || word == "row" || word == "nestrow";
}

// Body text as a text document can hold it: no control characters but the tab, line breaks as U+2028, no
// characters that a document reserves for objects and frames, and no unpaired surrogates.
QString bodyText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Dropped: control characters but the tab, DEL, U+FFFC, U+FDD0, U+FDD1 and U+FEFF.
        if ((c < 0x20 && c != u'\t') || c == 0x7F || c == 0xFFFC || c == 0xFDD0 || c == 0xFDD1 || c == 0xFEFF) continue;
        // A valid surrogate pair is kept whole; a lone surrogate becomes U+FFFD.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += text.at(i);
            out += text.at(++i);
        } else if (QChar::isSurrogate(c)) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            // A paragraph separator becomes a line separator, the same form \line produces.
            out += QChar(c == QChar::ParagraphSeparator ? char16_t(QChar::LineSeparator) : c);
        }
    }
    return out;
}

bool startsAsRtf(const QByteArray& rtf) {
    int i = 0;
    while (i < rtf.size() && (rtf.at(i) == ' ' || rtf.at(i) == '\t' || rtf.at(i) == '\r' || rtf.at(i) == '\n'))
        ++i;
    // Leading spaces, tabs and line ends are allowed before "{\rtf".
    return rtf.mid(i, 5) == "{\\rtf";
}

} // namespace

RtfParser::RtfParser(const QByteArray& rtf) : tokenizer_(rtf), startsAsRtf_(startsAsRtf(rtf)) {}

const RtfParser::Font* RtfParser::font(int index) const {
    const auto it = fonts_.constFind(index);
    return it == fonts_.constEnd() ? nullptr : &it.value();
}

const RtfParser::Color* RtfParser::color(int index) const {
    return index >= 0 && index < colors_.size() ? &colors_.at(index) : nullptr;
}

void RtfParser::parse(Handler& handler) {
    handler_ = &handler;
    // Each parse begins with one root group in its default state.
    groups_.assign(1, Group());
    for (RtfTokenizer::Token t = tokenizer_.next(); t.kind != Kind::End; t = tokenizer_.next())
        if (!token(t)) break;
    // Text still pending at the end of the input is handed on as well.
    flushText();
    handler_ = nullptr;
}

// Handles one token; false when the document has ended.
bool RtfParser::token(RtfTokenizer::Token& t) {
    if (skipCount_ > 0) {
        // The characters after \uN stand in for it in readers without Unicode: each byte, \'hh, control word or
        // symbol counts as one, and the end of a group ends the count.
        if (t.kind == Kind::Text) {
            const int n = std::min(skipCount_, int(t.text.size()));
            skipCount_ -= n;
            if (n == t.text.size()) return true;
            t.text = t.text.mid(n);
        } else if (t.kind == Kind::GroupStart || t.kind == Kind::GroupEnd) {
            // A group boundary ends the count and is then handled as usual.
            skipCount_ = 0;
        } else {
            // Any other token (control word, symbol, hex byte) counts as one skipped character and
            // is dropped.
            --skipCount_;
            return true;
        }
    }
    Group& g = groups_.back();
    // In a skipped destination only braces pass, so group nesting stays tracked.
    if (g.destination == Destination::Skip && t.kind != Kind::GroupStart && t.kind != Kind::GroupEnd) return true;
    // A \* mark lasts only until the next token that is neither a control word nor \* itself.
    if (t.kind != Kind::Word && !(t.kind == Kind::Symbol && t.symbol == '*')) ignorable_ = false;
    switch (t.kind) {
    case Kind::GroupStart:
        groupStart();
        return true;
    case Kind::GroupEnd:
        return groupEnd();
    case Kind::Word:
        controlWord(t);
        return true;
    case Kind::Symbol:
        controlSymbol(t.symbol);
        return true;
    case Kind::HexByte:
        // Hex bytes count for nothing in the color table; elsewhere they are decoded by code page,
        // never as UTF-8.
        if (g.destination != Destination::ColorTable) appendBytes(QByteArray(1, char(t.byte)), true);
        return true;
    case Kind::Text:
        if (g.destination == Destination::ColorTable)
            colorTableText(t.text);
        else
            appendBytes(t.text, false);
        return true;
    case Kind::Binary:
    // Binary data carries no text and is dropped.
    case Kind::End:
        return true;
    }
    return true;
}

void RtfParser::groupStart() {
    flushText();
    Group& g = groups_.back();
    // Inside a skip or at MaxDepth the brace is only counted on the current group, so the handler
    // never sees it and the matching close brace just takes the count back.
    if (g.destination == Destination::Skip || groups_.size() >= MaxDepth) {
        ++g.untracked;
        return;
    }
    Group child = g;
    child.untracked = 0;
    groups_.push_back(child);
    handler_->groupStart();
}

bool RtfParser::groupEnd() {
    flushText();
    Group& g = groups_.back();
    if (g.untracked > 0) {
        --g.untracked;
        return true;
    }
    if (groups_.size() == 1) // a closing brace without an opening one
        return true;
    const Destination destination = g.destination;
    // Closing the group that held \rtf ends the document.
    const bool closesDocument = documentDepth_ == int(groups_.size());
    groups_.pop_back();
    handler_->groupEnd(destination);
    if (closesDocument) {
        // Whatever follows the document's closing brace is no part of it.
        complete_ = startsAsRtf_;
        return false;
    }
    return true;
}

void RtfParser::controlWord(const RtfTokenizer::Token& t) {
    Group& g = groups_.back();
    const QByteArray& word = t.word;
    const int param = t.param;
    std::optional<Destination> destination = destinationOf(word, g.destination);
    // After \*, a word that opens no known destination opens a skipped one.
    if (ignorable_) {
        ignorable_ = false;
        if (!destination) destination = Destination::Skip;
    }
    if (destination) {
        flushText();
        g.destination = *destination;
        if (*destination == Destination::Skip) return;
        // No font is being defined until the table's first \f.
        if (*destination == Destination::FontTable) tableFont_ = -1;
        handler_->controlWord(word, t.hasParam, param, g.destination);
        return;
    }
    if (word == "u") {
        if (t.hasParam) {
            appendUnicode(param);
            skipCount_ = g.unicodeSkip;
        }
        return;
    }
    if (word == "uc") {
        g.unicodeSkip = std::clamp(param, 0, 255);
        return;
    }
    if (const std::optional<QString> text = textOf(word)) {
        // Words that stand for characters join the pending text without splitting it.
        appendText(*text);
        return;
    }
    // Any other word ends the current text piece, so the handler sees formatting changes between
    // pieces.
    flushText();
    if (endsParagraph(word)) {
        if (g.destination == Destination::Body) handler_->paragraphEnd();
        return;
    }
    const bool inFontTable = g.destination == Destination::FontTable;
    // Only the first \rtf inside a group marks the document's depth.
    if (word == "rtf" && documentDepth_ == 0 && groups_.size() > 1) {
        documentDepth_ = int(groups_.size());
    } else if (word == "ansicpg" && param > 0) {
        codePage_ = param;
        codePageSet_ = true;
    } else if ((word == "mac" || word == "pc" || word == "pca") && !codePageSet_) {
        // A code page from \ansicpg wins whatever its order: \pc after \ansicpg1252 leaves 1252.
        codePage_ = word == "mac" ? 10000 : word == "pc" ? 437 : 850;
    } else if (word == "deff") {
        defaultFont_ = param;
        g.font = param;
    } else if (word == "f" && inFontTable) {
        tableFont_ = param;
        // Redefining a font index starts its entry over.
        fonts_[param] = Font();
        fontNameDone_ = false;
    } else if (word == "f" || word == "plain") {
        // \plain returns to the document's default font.
        g.font = word == "f" ? param : defaultFont_;
    } else if (word == "fcharset" && inFontTable && tableFont_ >= 0) {
        fonts_[tableFont_].charset = param;
    } else if (word == "cpg" && inFontTable && tableFont_ >= 0) {
        fonts_[tableFont_].codePage = param;
    } else if ((word == "red" || word == "green" || word == "blue") && g.destination == Destination::ColorTable) {
        const int value = std::clamp(param, 0, 255);
        (word == "red" ? pendingColor_.red : word == "green" ? pendingColor_.green : pendingColor_.blue) = value;
        pendingColor_.automatic = false;
    }
    // Every word that opens no destination and produces no text reaches the handler, including
    // those handled above.
    handler_->controlWord(word, t.hasParam, param, g.destination);
}

void RtfParser::controlSymbol(char symbol) {
    switch (symbol) {
    case '*':
        ignorable_ = true;
        break;
    case '~':
        appendText(QString(QChar(QChar::Nbsp)));
        break;
    case '_':
        appendText(QString(QChar(0x2011)));
        break;
    case '{':
    case '}':
    case '\\':
        // Escaped braces and backslashes become literal characters.
        appendText(QString(QChar::fromLatin1(symbol)));
        break;
    case '\t':
        appendText(QStringLiteral("\t"));
        break;
    case '\r':
    case '\n':
        // A backslash before a line end is a paragraph mark.
        flushText();
        if (groups_.back().destination == Destination::Body) handler_->paragraphEnd();
        break;
    default:
        // \- (optional hyphen), \| and \: (index formula characters) and unknown symbols mean nothing here.
        break;
    }
}

void RtfParser::colorTableText(const QByteArray& text) {
    for (char c : text) {
        // Each semicolon closes one color entry, with whatever components came before it; other
        // text in the table is ignored.
        if (c == ';') {
            colors_.append(pendingColor_);
            pendingColor_ = Color();
        }
    }
}

// The code page in which the bytes at this place are written: that of the font in use, else the document's.
int RtfParser::codePage() const {
    const Group& g = groups_.back();
    // In the font table, bytes belong to the font being defined; elsewhere to the group's font.
    const Font* f = font(g.destination == Destination::FontTable ? tableFont_ : g.font);
    int cp = 0;
    // A font's \cpg wins over the code page of its charset; without either, the document's code
    // page applies.
    if (f) cp = f->codePage > 0 ? f->codePage : CodePage::ofCharset(f->charset);
    return cp > 0 ? cp : codePage_;
}

void RtfParser::appendBytes(const QByteArray& bytes, bool hex) {
    const int cp = codePage();
    // A run changes to hex or to another code page only after flushing, so each run is decoded by
    // its own rule.
    if (!pendingBytes_.isEmpty() && (pendingHex_ != hex || pendingCodePage_ != cp)) flushBytes();
    pendingBytes_ += bytes;
    pendingHex_ = hex;
    pendingCodePage_ = cp;
}

void RtfParser::appendText(const QString& text) {
    flushBytes();
    pendingText_ += text;
}

void RtfParser::appendUnicode(int code) {
    if (code < 0) code += 0x10000;
    // Values beyond the Unicode range become U+FFFD.
    if (code < 0 || code > 0x10FFFF) code = QChar::ReplacementCharacter;
    const char32_t ucs4 = char32_t(code);
    appendText(QString::fromUcs4(&ucs4, 1));
}

void RtfParser::flushBytes() {
    if (pendingBytes_.isEmpty()) return;
    bool decoded = false;
    if (!pendingHex_) {
        // Raw bytes beyond ASCII break the RTF rules, but a value stored as UTF-8 text may hold them: read them
        // as UTF-8 where they form it.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The whole run is decoded at once; any invalid sequence falls back to the code page for
        // the entire run.
        const QString text = utf8(pendingBytes_);
        if (!utf8.hasError()) {
            pendingText_ += text;
            decoded = true;
        }
    }
    // Hex runs and raw runs that are not valid UTF-8 are decoded with the code page recorded for
    // the run.
    if (!decoded) pendingText_ += CodePage::toUnicode(pendingBytes_, pendingCodePage_);
    pendingBytes_.clear();
}

void RtfParser::flushText() {
    flushBytes();
    if (pendingText_.isEmpty()) return;
    const Destination destination = groups_.back().destination;
    if (destination == Destination::FontTable) {
        // A font's name ends at its semicolon.
        if (tableFont_ >= 0 && !fontNameDone_) {
            // The name builds up across flushes until its semicolon; text after it is ignored
            // until the next \f.
            const qsizetype end = pendingText_.indexOf(u';');
            fonts_[tableFont_].name += end < 0 ? pendingText_ : pendingText_.left(end);
            if (end >= 0) {
                fontNameDone_ = true;
                fonts_[tableFont_].name = fonts_[tableFont_].name.trimmed();
            }
        }
    } else if (destination == Destination::Body) {
        // Body text is filtered by bodyText; other destinations get the text unchanged.
        handler_->text(bodyText(pendingText_), destination);
    } else if (destination != Destination::Skip && destination != Destination::ColorTable) {
        handler_->text(pendingText_, destination);
    }
    pendingText_.clear();
}
