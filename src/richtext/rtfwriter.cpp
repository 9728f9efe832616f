/*
 * Writes a QTextDocument as RTF. The writer first scans every fragment to build the font table,
 * with the default font at index 0, and the colour table from the fragments that set a foreground.
 * It then writes the header and tables, followed by each block. A \pard group is written only when
 * the paragraph format changes. A \pntext fallback precedes each list item, and each run writes
 * only the character attributes that differ from the previous run, before \par. RtfOut does the
 * escaping and decides where a control word needs a space after it.
 */
#include "rtfwriter.h"

#include "codepage.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {

// Builds the RTF text: control words get a delimiting space only where the next character would otherwise
// extend them.
class RtfOut {
public:
    // The space is not written here but in front of the next literal character: "\b" followed by
    // "x" becomes "\b x", while a following brace or escape needs none.
    void word(const char* word) {
        data_ += '\\';
        data_ += word;
        delimit_ = true;
    }
    // The number is part of the word, so a letter after "\fs24" still gets its space, while a
    // digit would not be told apart.
    void word(const char* word, int param) {
        this->word(word);
        data_ += QByteArray::number(param);
    }
    // Raw text must not start with a letter or digit that could extend the word before it; the
    // text written here is braces, ';', newlines and escapes.
    void raw(const char* text) {
        data_ += text;
        delimit_ = false;
    }
    void text(const QString& text) {
        for (QChar c : text)
            character(c.unicode());
    }
    QByteArray data() const { return data_; }

private:
    void literal(char c) {
        if (delimit_) data_ += ' ';
        data_ += c;
        delimit_ = false;
    }
    void character(char16_t c) {
        switch (c) {
        case u'\\':
        case u'{':
        case u'}':
            data_ += '\\';
            data_ += char(c);
            delimit_ = false;
            return;
        case u'\t':
            word("tab");
            return;
        case QChar::LineSeparator:
        case u'\n':
            word("line");
            return;
        case QChar::Nbsp:
            raw("\\~");
            return;
        case 0x2011:
            raw("\\_");
            return;
        default:
            break;
        }
        // Control characters, DEL, the object placeholder, the paragraph separator and the two
        // noncharacters are dropped, since they mark structure rather than text.
        if (c < 0x20 || c == 0x7F || c == QChar::ObjectReplacementCharacter || c == QChar::ParagraphSeparator ||
            c == 0xFDD0 || c == 0xFDD1)
            return; // no text: separators and placeholders of the document
        if (c < 0x80) {
            literal(char(c));
            return;
        }
        const int byte = CodePage::to1252(c);
        if (byte >= 0) {
            data_ += "\\'" + QByteArray::number(byte, 16);
            delimit_ = false;
            return;
        }
        // Every UTF-16 unit as a signed 16-bit number, with "?" for readers without Unicode.
        data_ += "\\u" + QByteArray::number(int(qint16(c))) + '?';
        delimit_ = false;
    }

    QByteArray data_;
    bool delimit_ = false;
};

// run_ starts from these values, so the first run writes only what differs from font 0, 12 points,
// no styling and colour 0.
struct RunFormat {
    int font = 0;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
};

struct ParaFormat {
    Qt::Alignment alignment = Qt::AlignLeft;
    // ListStyleUndefined marks a paragraph that is not in a list.
    QTextListFormat::Style style = QTextListFormat::ListStyleUndefined;
    int indent = 0;
    QString prefix;
    QString suffix;
    bool operator!=(const ParaFormat& o) const {
        return alignment != o.alignment || style != o.style || indent != o.indent || prefix != o.prefix ||
               suffix != o.suffix;
    }
};

bool isBullet(QTextListFormat::Style style) {
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

// Any style other than circle or square, disc included, gets the round bullet.
QString bulletText(QTextListFormat::Style style) {
    switch (style) {
    case QTextListFormat::ListCircle:
        return QString(QChar(0x25E6));
    case QTextListFormat::ListSquare:
        return QString(QChar(0x25AA));
    default:
        return QString(QChar(0x2022));
    }
}

class DocumentWriter {
public:
    // The default family comes first, so \deff0 names it. Colours are collected only where a
    // fragment has a foreground brush, each distinct RGB value once.
    explicit DocumentWriter(const QTextDocument* document) : document_(document), base_(document->defaultFont()) {
        fonts_.append(base_.family());
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                const QString family = familyOf(format);
                if (!fonts_.contains(family)) fonts_.append(family);
                if (format.foreground().style() != Qt::NoBrush && !colors_.contains(format.foreground().color().rgb()))
                    colors_.append(format.foreground().color().rgb());
            }
        }
    }

    QByteArray write() {
        out_.raw("{");
        out_.word("rtf1");
        out_.word("ansi");
        out_.word("ansicpg", 1252);
        out_.word("deff", 0);
        out_.raw("{");
        out_.word("fonttbl");
        for (int i = 0; i < fonts_.size(); ++i) {
            out_.raw("{");
            out_.word("f", i);
            out_.word("fnil");
            out_.word("fcharset", 0);
            // A ';' ends a font table entry, so any ';' in a family name is removed.
            out_.text(QString(fonts_.at(i)).remove(u';') + u';');
            out_.raw("}");
        }
        out_.raw("}");
        if (!colors_.isEmpty()) {
            out_.raw("{");
            out_.word("colortbl");
            // The empty first entry is colour 0, the automatic colour, so the table's colours are
            // numbered from 1.
            out_.raw(";");
            for (QRgb rgb : colors_) {
                out_.word("red", qRed(rgb));
                out_.word("green", qGreen(rgb));
                out_.word("blue", qBlue(rgb));
                out_.raw(";");
            }
            out_.raw("}");
        }
        out_.raw("\n");
        bool first = true;
        for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
            const ParaFormat para = paraFormat(block);
            // The first block always writes \pard, even with default formatting, so the body
            // starts from a known paragraph state.
            if (first || para != para_) paragraph(para);
            para_ = para;
            first = false;
            if (para.style != QTextListFormat::ListStyleUndefined) {
                // The item's number for readers that know no numbering.
                out_.raw("{");
                out_.word("pntext");
                // For numbered items itemText gives the number as the list shows it, such as "3.".
                out_.text(isBullet(para.style) ? bulletText(para.style) : block.textList()->itemText(block));
                out_.word("tab");
                out_.raw("}");
            }
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                run(runFormat(it.fragment().charFormat()));
                out_.text(it.fragment().text());
            }
            out_.word("par");
            out_.raw("\n");
        }
        out_.raw("}");
        return out_.data();
    }

private:
    QString familyOf(const QTextCharFormat& format) const {
        const QStringList families = format.fontFamilies().toStringList();
        return families.isEmpty() ? base_.family() : families.first();
    }

    RunFormat runFormat(const QTextCharFormat& format) const {
        RunFormat r;
        r.font = int(fonts_.indexOf(familyOf(format)));
        // A default font sized in pixels reports no point size, so 12 points stands in; 10.5
        // points becomes \fs21.
        const qreal baseSize = base_.pointSizeF() > 0 ? base_.pointSizeF() : 12.0;
        r.halfPoints = qRound(2 * (format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : baseSize));
        // Weights from DemiBold up are written as bold, because RTF has only bold on or off.
        r.bold = format.fontWeight() >= QFont::DemiBold;
        r.italic = format.fontItalic();
        r.underline = format.fontUnderline();
        r.strike = format.fontStrikeOut();
        if (format.foreground().style() != Qt::NoBrush)
            r.color = int(colors_.indexOf(format.foreground().color().rgb())) + 1;
        r.vertical = format.verticalAlignment();
        // Other vertical alignments have no RTF word here and are written as normal.
        if (r.vertical != QTextCharFormat::AlignSuperScript && r.vertical != QTextCharFormat::AlignSubScript)
            r.vertical = QTextCharFormat::AlignNormal;
        return r;
    }

    static ParaFormat paraFormat(const QTextBlock& block) {
        ParaFormat p;
        // Only the horizontal flags are kept, so vertical flags do not make two equal paragraphs
        // look different.
        p.alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (const QTextList* list = block.textList()) {
            const QTextListFormat format = list->format();
            p.style = format.style();
            // A list with indent 0 is written as level 1.
            p.indent = std::max(1, format.indent());
            if (!isBullet(p.style)) {
                // Unset, they are what the list shows by default.
                p.prefix = format.numberPrefix();
                p.suffix =
                    format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
            }
        }
        return p;
    }

    // Writes the paragraph format from scratch.
    void paragraph(const ParaFormat& p) {
        // \pard resets every paragraph property, so each change restates the whole format rather
        // than a difference.
        out_.word("pard");
        if (p.alignment & Qt::AlignHCenter)
            out_.word("qc");
        else if (p.alignment & (Qt::AlignRight | Qt::AlignTrailing))
            out_.word("qr");
        else if (p.alignment & Qt::AlignJustify)
            out_.word("qj");
        if (p.style == QTextListFormat::ListStyleUndefined) return;
        out_.raw("{\\*");
        out_.word("pn");
        if (isBullet(p.style)) {
            out_.word("pnlvlblt");
            group("pntxtb", bulletText(p.style));
        } else {
            out_.word("pnlvlbody");
            switch (p.style) {
            case QTextListFormat::ListUpperAlpha:
                out_.word("pnucltr");
                break;
            case QTextListFormat::ListLowerAlpha:
                out_.word("pnlcltr");
                break;
            case QTextListFormat::ListUpperRoman:
                out_.word("pnucrm");
                break;
            case QTextListFormat::ListLowerRoman:
                out_.word("pnlcrm");
                break;
            default:
                out_.word("pndec");
                break;
            }
            out_.word("pnstart", 1);
            if (!p.prefix.isEmpty()) group("pntxtb", p.prefix);
            group("pntxta", p.suffix); // even when empty, since a reader's default is "."
        }
        out_.raw("}");
        // The list's level as the paragraph's indent, which is how other readers place it too.
        out_.word("fi", -360);
        // Indent 2 gives \li1440. The reader turns that back into level 2, because \pnlvlbody
        // carries no level of its own.
        out_.word("li", 720 * p.indent);
    }

    void group(const char* word, const QString& text) {
        out_.raw("{");
        out_.word(word);
        out_.text(text);
        out_.raw("}");
    }

    // Writes what changes from the current run's format to the next one's.
    void run(const RunFormat& r) {
        // \pard and \par leave character formatting as it was, so run_ carries over from one
        // paragraph to the next and is compared across them.
        if (r.font != run_.font) out_.word("f", r.font);
        if (r.halfPoints != run_.halfPoints) out_.word("fs", r.halfPoints);
        if (r.bold != run_.bold) out_.word(r.bold ? "b" : "b0");
        if (r.italic != run_.italic) out_.word(r.italic ? "i" : "i0");
        if (r.underline != run_.underline) out_.word(r.underline ? "ul" : "ulnone");
        if (r.strike != run_.strike) out_.word(r.strike ? "strike" : "strike0");
        if (r.color != run_.color) out_.word("cf", r.color);
        if (r.vertical != run_.vertical) {
            out_.word(r.vertical == QTextCharFormat::AlignSuperScript ? "super"
                      : r.vertical == QTextCharFormat::AlignSubScript ? "sub"
                                                                      : "nosupersub");
        }
        run_ = r;
    }

    const QTextDocument* document_;
    QFont base_;
    QStringList fonts_;
    QList<QRgb> colors_;
    RtfOut out_;
    RunFormat run_;
    ParaFormat para_;
};

} // namespace

// A null document is written as an empty one, with the header, a one-entry font table and no
// paragraphs.
QByteArray RtfWriter::write(const QTextDocument* document) {
    if (!document) {
        QTextDocument empty;
        return DocumentWriter(&empty).write();
    }
    return DocumentWriter(document).write();
}
