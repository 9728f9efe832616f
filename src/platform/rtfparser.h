#pragma once

#include "rtftokenizer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <vector>

// Reads RTF on top of RtfTokenizer: follows the groups, reads the font and colour tables, applies the Unicode skip
// count and the code pages, leaves out destinations that hold no text, and hands decoded text and control words to
// a Handler. The plain-text conversion and the rich-text reader both build on it, so both see the same text.
class RtfParser {
public:
    // Where text and control words stand; a group inherits the destination of the group around it.
    enum class Destination {
        Body,              // the document's text
        FontTable,         // \fonttbl (read by the parser itself; the handler sees its words)
        ColorTable,        // \colortbl (read by the parser itself)
        ListTable,         // \listtable: list definitions
        ListLevelText,     // \leveltext inside the list table
        ListOverrideTable, // \listoverridetable: list numbers of the paragraphs (\ls)
        ListText,          // \listtext, \pntext: a list item's number written out for simple readers
        Pn,                // \pn: paragraph numbering of the older kind
        PnTextBefore,      // \pntxtb inside \pn
        PnTextAfter,       // \pntxta inside \pn
        Skip,              // anything else that holds no text: pictures, style sheet, information, fields' codes...
    };
    struct Font {
        QString name;
        int charset = -1;
        int codePage = 0;
    };
    struct Color {
        bool automatic = true;
        int red = 0;
        int green = 0;
        int blue = 0;
    };

    // Receives what the parser reads; every method does nothing unless overridden.
    class Handler {
    public:
        virtual ~Handler() = default;
        // A group opened.
        virtual void groupStart() {}
        // The innermost open group closed; the destination is the one it had.
        virtual void groupEnd(Destination) {}
        // A control word that is not consumed by the parser itself (\u, \uc, text and paragraph words are).
        virtual void controlWord(const QByteArray& /*word*/, bool /*hasParam*/, int /*param*/, Destination) {}
        // Decoded text. In the body it holds no control character but the tab, and U+2028 for a line break.
        virtual void text(const QString&, Destination) {}
        // The current paragraph of the body ended (\par, \sect, \page, \row).
        virtual void paragraphEnd() {}
    };

    explicit RtfParser(const QByteArray& rtf);
    // Reads the input up to the end of the document, calling the handler; the tables fill as they are read.
    void parse(Handler& handler);
    // True when the input is an RTF document ("{\rtf" at its start) whose outermost group was closed.
    bool isComplete() const { return complete_; }
    // The font with that number in the font table, or null.
    const Font* font(int index) const;
    // The number of the default font (\deff).
    int defaultFont() const { return defaultFont_; }
    // The colour with that number in the colour table, or null.
    const Color* color(int index) const;

private:
    struct Group {
        Destination destination = Destination::Body;
        int unicodeSkip = 1;
        int font = -1;
        int untracked = 0; // groups opened inside this one that are not followed (skipped or too deep)
    };

    bool token(RtfTokenizer::Token& t);
    void groupStart();
    bool groupEnd();
    void controlWord(const RtfTokenizer::Token& t);
    void controlSymbol(char symbol);
    void colorTableText(const QByteArray& text);
    int codePage() const;
    void appendBytes(const QByteArray& bytes, bool hex);
    void appendText(const QString& text);
    void appendUnicode(int code);
    void flushBytes();
    void flushText();

    RtfTokenizer tokenizer_;
    bool startsAsRtf_ = false;
    bool complete_ = false;
    Handler* handler_ = nullptr;
    std::vector<Group> groups_;
    int documentDepth_ = 0;
    bool ignorable_ = false;
    int skipCount_ = 0;
    int codePage_ = 1252;
    bool codePageSet_ = false;
    int defaultFont_ = 0;
    QHash<int, Font> fonts_;
    int tableFont_ = -1;
    bool fontNameDone_ = false;
    QList<Color> colors_;
    Color pendingColor_;
    QByteArray pendingBytes_;
    bool pendingHex_ = false;
    int pendingCodePage_ = 0;
    QString pendingText_;
};
