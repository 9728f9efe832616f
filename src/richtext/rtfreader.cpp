/*
 * Turns RTF into a QTextDocument by acting as the parser's event handler. Each RTF group pushes a
 * copy of the current character and paragraph state, and its end pops it, so formatting set inside
 * a group is undone when the group closes. The list table and list override table are gathered as
 * the parser passes them. Each paragraph's \ls or \pn numbering becomes a QTextList when the
 * paragraph ends. read() runs the parse inside one edit block and calls finish() so that the last
 * paragraph gets its format too.
 */
#include "rtfreader.h"

#include "rtfparser.h"

#include <QColor>
#include <QFont>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace {

using Destination = RtfParser::Destination;
using ListStyle = QTextListFormat::Style;

// Character attributes in force at a point of the RTF; font and color are indexes into the
// parser's font and colour tables, and the size is kept in half-points as \fs writes it.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = -1;
    int halfPoints = 24; // RTF's default size: 12 points
    int color = 0;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
};

// Paragraph numbering of the older kind (\pn).
struct Numbering {
    // Only Bullet and Numbered make a paragraph a list item in paragraphList; None and Continued
    // leave it plain.
    enum Kind { None, Bullet, Numbered, Continued } kind = None;
    ListStyle style = QTextListFormat::ListDecimal;
    int level = 0;
    QString before;
    // Unset means no \pntxta was seen and a numbered item gets the suffix "."; set but empty means
    // no suffix at all.
    std::optional<QString> after;
};

// The list fields come from \ls and \ilvl and take priority over the older numbering in
// paragraphList.
struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0; // twips
    int listOverride = 0;
    int listLevel = 0;
    Numbering numbering;
};

// One entry per open group on the builder's stack.
struct State {
    CharState chars;
    ParaState para;
};

// A level of a list definition in the list table.
struct ListLevel {
    int numberFormat = 0; // \levelnfc
    QString text;         // \leveltext: its length, then the number's text with the levels' places as codes 0 to 8
};

struct ListDefinition {
    int id = 0;
    std::vector<ListLevel> levels;
};

// Links a paragraph's \ls number to the id of a list definition in the list table.
struct ListOverride {
    int listId = 0;
    int number = 0; // the \ls number that paragraphs use
};

// How a paragraph is numbered; paragraphs in a row with equal numbering form one list.
struct ParagraphList {
    // Together with the other fields it decides equality, so two paragraphs join one list only
    // when they come from the same \ls (or both from \pn) with the same style, level and affixes.
    int source = 0; // the \ls number, or 0 for \pn
    ListStyle style = QTextListFormat::ListDisc;
    // The nesting level, 1 to 9, used as the QTextListFormat indent and as the key of the open
    // lists.
    int indent = 1;
    QString prefix;
    QString suffix;
    bool operator==(const ParagraphList& o) const {
        return source == o.source && style == o.style && indent == o.indent && prefix == o.prefix && suffix == o.suffix;
    }
};

// A control word without a parameter switches its attribute on, and any parameter other than 0
// also does: \b and \b1 give true, \b0 gives false.
bool isOn(bool hasParam, int param) {
    return !hasParam || param != 0;
}

// The first character that names a shape decides the style: "o" gives a circle, and text with no
// known character gives a disc.
ListStyle bulletStyle(const QString& bulletText) {
    for (QChar c : bulletText) {
        switch (c.unicode()) {
        case u'o':
        case 0x25CB:
        case 0x25E6:
            return QTextListFormat::ListCircle;
        case 0x00A7: // the square of Wingdings
        case 0x25A0:
        case 0x25AA:
        case 0xF0A7:
            return QTextListFormat::ListSquare;
        default:
            break;
        }
    }
    return QTextListFormat::ListDisc;
}

// Maps \levelnfc to a list style: 1 and 2 are Roman, 3 and 4 are letters, and 0 or any other value
// falls back to decimal.
ListStyle numberStyle(int numberFormat) {
    switch (numberFormat) {
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    default:
        return QTextListFormat::ListDecimal;
    }
}

// The text of a list level without its leading length and trailing semicolon.
QString levelContent(const QString& text) {
    // The first UTF-16 unit holds the length as its code, so a text whose first unit is 3 keeps
    // the next three units; mid() stops at the end of a shorter text, and a ';' inside the kept
    // part cuts it there.
    if (text.isEmpty()) return {};
    const int length = text.at(0).unicode();
    QString content = text.mid(1, length);
    const qsizetype end = content.indexOf(u';');
    return end < 0 ? content : content.left(end);
}

class DocumentBuilder : public RtfParser::Handler {
public:
    // The stack starts with one base state, which groupEnd never pops.
    DocumentBuilder(const RtfParser& parser, QTextDocument* document)
        : parser_(parser), cursor_(document), states_(1) {}

    void groupStart() override { states_.push_back(states_.back()); }

    // The numbering state is read before the pop because a \pn group fills it inside its own copy
    // of the state.
    void groupEnd(Destination destination) override {
        // An unbalanced closing brace is ignored, so the base state stays on the stack.
        if (states_.size() < 2) return;
        const Numbering numbering = states_.back().para.numbering;
        states_.pop_back();
        // The numbering groups describe the paragraph they stand in.
        if (destination == Destination::Pn || destination == Destination::PnTextBefore ||
            destination == Destination::PnTextAfter)
            states_.back().para.numbering = numbering;
        // The level text collected in this group goes to the most recently opened level of the
        // most recently opened list.
        if (destination == Destination::ListLevelText && !lists_.empty() && !lists_.back().levels.empty())
            lists_.back().levels.back().text = levelText_;
    }

    // Words in destinations not handled here, and the numbering words' on/off parameters, are
    // dropped.
    void controlWord(const QByteArray& word, bool hasParam, int param, Destination destination) override {
        switch (destination) {
        case Destination::Body:
            bodyWord(word, hasParam, param);
            break;
        case Destination::Pn:
        case Destination::PnTextBefore:
        case Destination::PnTextAfter:
            numberingWord(word, param);
            break;
        case Destination::ListTable:
            listTableWord(word, param);
            break;
        case Destination::ListLevelText:
            // Each \leveltext starts the collected text afresh, so one level's text does not run
            // into the next.
            if (word == "leveltext") levelText_.clear();
            break;
        case Destination::ListOverrideTable:
            // Each \listoverride opens a record, and the \listid and \ls after it fill that
            // record; these words are dropped before the first \listoverride.
            if (word == "listoverride")
                overrides_.emplace_back();
            else if (word == "listid" && !overrides_.empty())
                overrides_.back().listId = param;
            else if (word == "ls" && !overrides_.empty())
                overrides_.back().number = param;
            break;
        default:
            break;
        }
    }

    void text(const QString& text, Destination destination) override {
        Numbering& numbering = states_.back().para.numbering;
        switch (destination) {
        case Destination::Body:
            if (text.isEmpty()) return;
            // After a paragraph mark the next block is opened only when more text arrives, so a
            // mark at the end of the RTF leaves no empty block behind.
            if (paragraphEnded_) {
                cursor_.insertBlock(QTextBlockFormat(), charFormat());
                paragraphEnded_ = false;
            }
            cursor_.insertText(text, charFormat());
            break;
        case Destination::PnTextBefore:
            numbering.before += text;
            break;
        case Destination::PnTextAfter:
            // The first text after \pntxta replaces the unset value; later pieces are appended.
            numbering.after = numbering.after.value_or(QString()) + text;
            break;
        case Destination::ListLevelText:
            levelText_ += text;
            break;
        case Destination::ListText:
            // The number that the RTF writes out for simple readers; paragraphList uses it only
            // when there is no list table, and applyParagraph clears it for each paragraph.
            listText_ += text;
            break;
        default:
            break;
        }
    }

    // A paragraph mark at the very end closes the last paragraph and opens none, as a text document's last
    // paragraph has no mark of its own.
    void paragraphEnd() override {
        // Two marks in a row: the paragraph between them has no text, so its empty block is
        // inserted here before its format is applied.
        if (paragraphEnded_) cursor_.insertBlock(QTextBlockFormat(), charFormat());
        applyParagraph();
        paragraphEnded_ = true;
    }

    void finish() {
        // A document whose last paragraph has no mark still gets that paragraph's alignment and
        // list; when it ended with a mark, it was already applied.
        if (!paragraphEnded_) applyParagraph();
    }

private:
    void bodyWord(const QByteArray& word, bool hasParam, int param) {
        CharState& c = states_.back().chars;
        ParaState& p = states_.back().para;
        const bool on = isOn(hasParam, param);
        if (word == "b")
            c.bold = on;
        else if (word == "i")
            c.italic = on;
        else if (word == "ulnone")
            c.underline = false;
        else if (word.startsWith("ul") && word != "ulc")
            c.underline = on; // \ul and its dotted, double, wavy ... kinds
        else if (word == "strike" || word == "striked")
            c.strike = on;
        else if (word == "f" || word == "deff")
            c.font = param;
        else if (word == "fs")
            c.halfPoints = hasParam ? std::clamp(param, 2, 2000) : 24;
        else if (word == "cf")
            c.color = param;
        else if (word == "super")
            c.vertical = QTextCharFormat::AlignSuperScript;
        else if (word == "sub")
            c.vertical = QTextCharFormat::AlignSubScript;
        else if (word == "nosupersub")
            c.vertical = QTextCharFormat::AlignNormal;
        else if (word == "plain") {
            // \plain goes back to the defaults but with the document's default font instead of -1.
            c = CharState();
            c.font = parser_.defaultFont();
        } else if (word == "pard")
            p = ParaState();
        else if (word == "ql")
            p.alignment = Qt::AlignLeft;
        else if (word == "qc")
            p.alignment = Qt::AlignHCenter;
        else if (word == "qr")
            p.alignment = Qt::AlignRight;
        else if (word == "qj" || word == "qd")
            p.alignment = Qt::AlignJustify;
        else if (word == "li")
            p.leftIndent = param;
        else if (word == "ls")
            p.listOverride = param;
        else if (word == "ilvl")
            p.listLevel = param;
    }

    void numberingWord(const QByteArray& word, int param) {
        Numbering& n = states_.back().para.numbering;
        // \pn starts a fresh numbering, so nothing carries over from the numbering of an earlier
        // paragraph.
        if (word == "pn")
            n = Numbering();
        else if (word == "pntxtb")
            n.before.clear();
        else if (word == "pntxta")
            n.after = QString();
        else if (word == "pnlvlblt")
            n.kind = Numbering::Bullet;
        else if (word == "pnlvlbody")
            n.kind = Numbering::Numbered;
        else if (word == "pnlvlcont")
            n.kind = Numbering::Continued;
        else if (word == "pnlvl") {
            // \pnlvl N makes the paragraph numbered at level N, and that level is later used as
            // its list indent.
            n.kind = Numbering::Numbered;
            n.level = param;
        } else if (word == "pnucltr")
            n.style = QTextListFormat::ListUpperAlpha;
        else if (word == "pnlcltr")
            n.style = QTextListFormat::ListLowerAlpha;
        else if (word == "pnucrm")
            n.style = QTextListFormat::ListUpperRoman;
        else if (word == "pnlcrm")
            n.style = QTextListFormat::ListLowerRoman;
        else if (word == "pndec" || word == "pncard" || word == "pnord" || word == "pnordt" || word == "pncardt")
            n.style = QTextListFormat::ListDecimal;
    }

    void listTableWord(const QByteArray& word, int param) {
        // Each \list opens a definition and each \listlevel appends a level, so a level's index is
        // its position in the table; words before the first \list are ignored.
        if (word == "list")
            lists_.emplace_back();
        else if (lists_.empty())
            return;
        else if (word == "listlevel")
            lists_.back().levels.emplace_back();
        else if (word == "listid")
            lists_.back().id = param;
        else if ((word == "levelnfc" || word == "levelnfcn") && !lists_.back().levels.empty())
            lists_.back().levels.back().numberFormat = param;
    }

    QTextCharFormat charFormat() const {
        const CharState& c = states_.back().chars;
        QTextCharFormat format;
        // A font index missing from the table, or an entry without a name, leaves the family
        // unset.
        if (const RtfParser::Font* font = parser_.font(c.font); font && !font->name.isEmpty())
            format.setFontFamilies(QStringList(font->name));
        // 24 half-points give 12 points.
        format.setFontPointSize(c.halfPoints / 2.0);
        format.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(c.italic);
        format.setFontUnderline(c.underline);
        format.setFontStrikeOut(c.strike);
        if (c.vertical != QTextCharFormat::AlignNormal) format.setVerticalAlignment(c.vertical);
        // Colour 0, or an entry marked automatic, leaves the foreground unset, so the text takes
        // the document's colour.
        if (const RtfParser::Color* color = parser_.color(c.color); color && !color->automatic)
            format.setForeground(QColor(color->red, color->green, color->blue));
        return format;
    }

    std::optional<ParagraphList> paragraphList(const ParaState& p) const {
        ParagraphList list;
        if (p.listOverride > 0) {
            // The level is clamped to 0..8, so \ilvl12 gives indent 9.
            const int level = std::clamp(p.listLevel, 0, 8);
            list.source = p.listOverride;
            list.indent = level + 1;
            const ListLevel* definition = listLevel(p.listOverride, level);
            if (!definition) {
                // No list table: guess from the number written out for simple readers.
                const bool numbered =
                    std::any_of(listText_.begin(), listText_.end(), [](QChar c) { return c.isDigit(); });
                list.style = numbered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
                list.suffix = numbered ? QStringLiteral(".") : QString();
                return list;
            }
            const QString content = levelContent(definition->text);
            // Formats 23 and 255 are read as bullets, with the shape taken from the level's text.
            if (definition->numberFormat == 23 || definition->numberFormat == 255) {
                list.style = bulletStyle(content);
                return list;
            }
            list.style = numberStyle(definition->numberFormat);
            // In the level text, codes below 9 mark where level numbers stand; the prefix is the
            // text before the first mark and the suffix the text after the last. Example: "(",
            // mark 0, ")" gives prefix "(" and suffix ")". Text between several marks is dropped.
            const auto isPlace = [](QChar c) { return c.unicode() < 9; };
            const auto first = std::find_if(content.begin(), content.end(), isPlace);
            const auto last = std::find_if(content.rbegin(), content.rend(), isPlace);
            if (first != content.end()) {
                list.prefix = QString(content.begin(), first - content.begin());
                list.suffix = QString(last.base(), content.end() - last.base());
            }
            return list;
        }
        const Numbering& n = p.numbering;
        if (n.kind != Numbering::Bullet && n.kind != Numbering::Numbered) return std::nullopt;
        list.indent =
            n.level > 0 ? std::clamp(n.level, 1, 9) : std::clamp(int(std::lround(p.leftIndent / 720.0)), 1, 9);
        if (n.kind == Numbering::Bullet) {
            list.style = bulletStyle(n.before);
        } else {
            list.style = n.style;
            list.prefix = n.before;
            // The text after a bullet is not used; numbered items default to the suffix ".".
            list.suffix = n.after.value_or(QStringLiteral("."));
        }
        return list;
    }

    // Takes the first definition whose id matches an override with this \ls number. A level deeper
    // than the definition has falls back to its last level. Null when no override matches or no
    // matching definition has levels.
    const ListLevel* listLevel(int overrideNumber, int level) const {
        for (const ListOverride& o : overrides_) {
            if (o.number != overrideNumber) continue;
            for (const ListDefinition& d : lists_)
                if (d.id == o.listId && !d.levels.empty())
                    return &d.levels.at(std::min(size_t(level), d.levels.size() - 1));
        }
        return nullptr;
    }

    void applyParagraph() {
        const ParaState& p = states_.back().para;
        QTextBlockFormat format;
        format.setAlignment(p.alignment);
        // The block format is replaced as a whole, so only the alignment is kept; the indent is
        // not carried into the block.
        cursor_.setBlockFormat(format);
        const std::optional<ParagraphList> list = paragraphList(p);
        listText_.clear();
        if (!list) {
            // A plain paragraph ends every open list, so a list after it starts its numbering
            // again.
            openLists_.clear();
            return;
        }
        // A paragraph ends the lists that are nested deeper than its own and continues its own.
        openLists_.erase(openLists_.upper_bound(list->indent), openLists_.end());
        const auto open = openLists_.find(list->indent);
        if (open != openLists_.end() && open->second.first == *list) {
            open->second.second->add(cursor_.block());
            return;
        }
        QTextListFormat listFormat;
        listFormat.setStyle(list->style);
        listFormat.setIndent(list->indent);
        if (list->style != QTextListFormat::ListDisc && list->style != QTextListFormat::ListCircle &&
            list->style != QTextListFormat::ListSquare) {
            listFormat.setNumberPrefix(list->prefix);
            listFormat.setNumberSuffix(list->suffix);
        }
        // createList makes the current block the new list's first item; the document owns the
        // QTextList, and the map keeps only a pointer for later items to join.
        openLists_[list->indent] = {*list, cursor_.createList(listFormat)};
    }

    const RtfParser& parser_;
    QTextCursor cursor_;
    std::vector<State> states_;
    bool paragraphEnded_ = false;
    std::vector<ListDefinition> lists_;
    std::vector<ListOverride> overrides_;
    QString levelText_;
    QString listText_;
    std::map<int, std::pair<ParagraphList, QTextList*>> openLists_;
};

} // namespace

// False only for a null document; otherwise the document's old content is replaced even when the
// RTF is malformed.
bool RtfReader::read(const QByteArray& rtf, QTextDocument* document) {
    if (!document) return false;
    const bool undo = document->isUndoRedoEnabled();
    // With undo off, the clear and the inserts leave no undo history; the earlier setting is
    // restored at the end.
    document->setUndoRedoEnabled(false);
    document->clear();
    RtfParser parser(rtf);
    DocumentBuilder builder(parser, document);
    // One edit block, so that the document is laid out once and not after every insertion.
    QTextCursor editBlock(document);
    editBlock.beginEditBlock();
    parser.parse(builder);
    builder.finish();
    editBlock.endEditBlock();
    document->setUndoRedoEnabled(undo);
    // The result reports only whether the parser saw a whole document, whatever the builder made
    // of it.
    return parser.isComplete();
}
