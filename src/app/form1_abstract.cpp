// The rich-text abstract on the page "Inhalt": loading, storing and the formatting commands of its tool bar.
#include "abstracttext.h"
#include "dialogservice.h"
#include "form1.h"
#include "guard.h"
#include "recordfields.h"
#include "resourcestrings.h"
#include "rtfplaintext.h"
#include "textformatting.h"

#include <QAction>
#include <QFontDialog>
#include <QPainter>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>

namespace {

// Small pictures of the tool bar, drawn so that they need no icon theme.
QIcon glyph(const QString& text, bool bold = false, bool italic = false, bool underline = false) {
    // The pixmap starts transparent so only the letter shows on the tool bar; a 13-pixel font
    // keeps one or two characters, such as "Aa", inside the 16-pixel square.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f(QStringLiteral("Sans"));
    f.setPixelSize(13);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(QColor(40, 40, 40));
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return QIcon(pm);
}

// Draws four strokes at y = 3, 6, 9 and 12 whose widths (12, 8, 12, 6) show the alignment; justify
// makes all four 12 wide. A marks value of 1 puts a dot before each stroke and 2 puts the numbers
// 1 to 4 there, and the strokes then shrink to 9 pixels starting at x = 6.
QIcon lines(Qt::Alignment align, int marks = 0) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    const int widths[] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
        const int y = 3 + i * 3;
        int w = align == Qt::AlignJustify ? 12 : widths[i];
        int x = 2;
        if (marks) {
            w = 9;
            x = 6;
            if (marks == 1)
                p.drawPoint(2, y);
            else
                p.drawText(QRect(0, y - 3, 5, 6), Qt::AlignCenter, QString::number(i + 1));
        } else if (align == Qt::AlignRight) {
            // Right-aligned strokes all end at x = 14: the 8-wide stroke starts at 6, the 6-wide
            // one at 8.
            x = 14 - w;
        } else if (align == Qt::AlignHCenter) {
            // Centred on x = 8: the 6-wide stroke runs from 5 to 11, a 12-wide one from 2 to 14.
            x = 8 - w / 2;
        }
        p.drawLine(x, y, x + w, y);
    }
    return QIcon(pm);
}

// Two sheets for copy, a board with a sheet for paste.
QIcon sheets(bool board) {
    // Pen and brush are set before each rectangle, so the white sheet drawn last covers the board
    // and the second copy sheet overlaps the first.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    if (board) {
        p.setBrush(QColor(190, 150, 90));
        p.drawRect(2, 2, 10, 12);
        p.setBrush(QColor(120, 120, 120));
        p.drawRect(5, 1, 4, 2);
        p.setBrush(Qt::white);
        p.drawRect(7, 6, 7, 9);
    } else {
        p.setBrush(Qt::white);
        p.drawRect(2, 2, 8, 10);
        p.drawRect(6, 5, 8, 10);
    }
    return QIcon(pm);
}

} // namespace

// Each entry with a null name becomes a separator; every other entry becomes a picture-only action
// whose object name identifies it and whose trigger calls the entry's member handler.
void Form1::buildAbstractToolBar() {
    struct Item {
        const char* name;
        QIcon icon;
        void (Form1::*handler)();
    };
    const Item items[] = {
        {"ToolButton3", glyph(QStringLiteral("B"), true), &Form1::ToolButtonFettClick},
        {"ToolButton5", glyph(QStringLiteral("U"), false, false, true), &Form1::ToolButtonUnterstrichenClick},
        {"ToolButton4", glyph(QStringLiteral("I"), false, true), &Form1::ToolButtonKursivClick},
        {"RichFontSetting", glyph(QStringLiteral("Aa")), &Form1::RichFontSettingClick},
        {nullptr, QIcon(), nullptr},
        {"RichAlignLeft", lines(Qt::AlignLeft), &Form1::RichAlignLeftClick},
        {"RichAlignCenter", lines(Qt::AlignHCenter), &Form1::RichAlignCenterClick},
        {"RichAlighRight", lines(Qt::AlignRight), &Form1::RichAlighRightClick},
        {"RichAlignJustify", lines(Qt::AlignJustify), &Form1::RichAlignJustifyClick},
        {nullptr, QIcon(), nullptr},
        {"RichBullets", lines(Qt::AlignLeft, 1), &Form1::RichBulletsClick},
        {"RichNumbers", lines(Qt::AlignLeft, 2), &Form1::RichNumbersClick},
        {nullptr, QIcon(), nullptr},
        {"RichCopyText", sheets(false), &Form1::RichCopyTextClick},
        {"RichPasteFromClipboard", sheets(true), &Form1::RichPasteFromClipboardClick},
        {"RichCut", glyph(QStringLiteral("✂")), &Form1::RichCutClick},
        {nullptr, QIcon(), nullptr},
        {"RichUndo", glyph(QStringLiteral("↶")), &Form1::RichUndoClick},
    };
    for (const Item& item : items) {
        if (!item.name) {
            BCToolBar1->addSeparator();
            continue;
        }
        QAction* a = BCToolBar1->addAction(item.icon, QString());
        a->setObjectName(QString::fromLatin1(item.name));
        connect(a, &QAction::triggered, this, item.handler);
    }
    // The window sees the editor's events before the editor does.
    RichMemo1->installEventFilter(this);
    // Text typed into the abstract is stored before the table leaves the record, whatever moves it.
    Main.setBeforeScroll([this](RecordTable&) {
        // The flag keeps a store already running from starting a second one; an unmodified
        // document is left alone, so a plain move writes nothing.
        if (!storingAbstract_ && RichMemo1->document()->isModified()) RichMemo1Exit();
    });
    // Every change of the current record may reload the editor; DataSource1DataChange decides
    // whether it must.
    connect(&Main, &RecordTable::currentChanged, this, &Form1::DataSource1DataChange);
    // Used by the BibTeX export to turn each stored abstract into plain text.
    abstractToText = [](const QString& value) { return RtfPlainText::ofValue(value); };
}

// ---------------------------------------------------------------- load and store

void Form1::loadAbstract(const QString& value) {
    AbstractText::load(value, RichMemo1->document());
    // A fresh cursor at the end: what is typed next takes the loaded text's format, never the format last used in
    // the editor (an empty abstract starts plain).
    QTextCursor end(RichMemo1->document());
    end.movePosition(QTextCursor::End);
    RichMemo1->setTextCursor(end);
    RichMemo1->document()->setModified(false);
    // An inserted record has no bookmark yet, so 0 is kept together with the insert flag and the
    // two cases stay apart.
    loadedAbstractOf_ = Main.state() == RecordTable::State::Insert ? 0 : Main.bookmark();
    loadedAbstractInsert_ = Main.state() == RecordTable::State::Insert;
}

// The page may have been hidden while the table moved, so the current record's abstract is loaded
// in full each time the page shows.
void Form1::inhaltPageShown() {
    // While the page is visible the editor never holds another record's abstract.
    loadAbstract(Main.active() ? Main.asString(Fld::Abstrakt) : QString());
}

void Form1::DataSource1DataChange() {
    // Reloads only on page 2 with an active table; not while a record is in Edit state, and not
    // while RichMemo1Exit is storing, because its own edit and post must not replace the text
    // being written.
    if (currentPage() != 2 || !Main.active() || Main.state() == RecordTable::State::Edit || storingAbstract_) return;
    const bool insert = Main.state() == RecordTable::State::Insert;
    const RecordTable::Bookmark bm = insert ? 0 : Main.bookmark();
    // Only a change of the whole record reloads; the change of a single field does not.
    if (bm == loadedAbstractOf_ && insert == loadedAbstractInsert_) return;
    loadAbstract(Main.asString(Fld::Abstrakt));
}

void Form1::RichMemo1Exit() {
    if (!Main.active() || storingAbstract_) return;
    // Set before edit and post so that the before-scroll hook and DataSource1DataChange ignore the
    // changes this store causes.
    storingAbstract_ = true;
    guarded(this, [this] {
        Main.edit();
        // The field's size limits what is stored; when the formatted text does not fit, formatting
        // is dropped and the user is told.
        const AbstractText::Stored stored = AbstractText::store(RichMemo1->document(), Main.field(Fld::Abstrakt).size);
        if (stored.formattingDropped) DialogService::instance().showMessage(this, rs(rs_x_abstrakt_zu_lang));
        Main.setAsUtf8(Fld::Abstrakt, stored.value);
        Main.post();
        // Cleared only after the post, so the next move of the table does not store the same text
        // again.
        RichMemo1->document()->setModified(false);
    });
    storingAbstract_ = false;
}

// ---------------------------------------------------------------- formatting commands

void Form1::toggleStyle(TextFormatting::Style style) {
    // The document is marked modified only when the helper reports that it changed something.
    if (TextFormatting::toggleStyle(RichMemo1->textCursor(), style)) RichMemo1->document()->setModified(true);
}

void Form1::ToolButtonFettClick() {
    toggleStyle(TextFormatting::Style::Bold);
}

void Form1::ToolButtonKursivClick() {
    toggleStyle(TextFormatting::Style::Italic);
}

void Form1::ToolButtonUnterstrichenClick() {
    toggleStyle(TextFormatting::Style::Underline);
}

void Form1::RichFontSettingClick() {
    QTextCursor c = RichMemo1->textCursor();
    bool ok = false;
    // The dialog opens with the font at the cursor; a cancel, or a cursor without a selection,
    // changes nothing.
    const QFont font = QFontDialog::getFont(&ok, c.charFormat().font(), this);
    if (!ok || !c.hasSelection()) return;
    QTextCharFormat f;
    f.setFont(font);
    // Merging changes only the font and keeps the selection's other character properties.
    c.mergeCharFormat(f);
}

void Form1::setParagraphAlignment(Qt::Alignment alignment) {
    TextFormatting::setAlignment(RichMemo1->textCursor(), alignment);
    // Marked modified even when the paragraphs already had this alignment, so the next move stores
    // the abstract.
    RichMemo1->document()->setModified(true);
}

void Form1::RichAlignLeftClick() {
    setParagraphAlignment(Qt::AlignLeft);
}

void Form1::RichAlignCenterClick() {
    setParagraphAlignment(Qt::AlignHCenter);
}

void Form1::RichAlighRightClick() {
    setParagraphAlignment(Qt::AlignRight);
}

void Form1::RichAlignJustifyClick() {
    setParagraphAlignment(Qt::AlignJustify);
}

void Form1::setParagraphNumbering(TextFormatting::List list) {
    // Bullets and numbers are toggled on the cursor's paragraphs; the document is then marked
    // modified whatever the outcome.
    TextFormatting::toggleList(RichMemo1->textCursor(), list);
    RichMemo1->document()->setModified(true);
}

void Form1::RichBulletsClick() {
    setParagraphNumbering(TextFormatting::List::Bullets);
}

void Form1::RichNumbersClick() {
    setParagraphNumbering(TextFormatting::List::Numbers);
}

void Form1::RichCopyTextClick() {
    // The clipboard and undo commands work through the editor, whose own change tracking sets or
    // clears the document's modified state.
    RichMemo1->copy();
}

void Form1::RichCutClick() {
    RichMemo1->cut();
}

void Form1::RichPasteFromClipboardClick() {
    RichMemo1->paste();
}

void Form1::RichUndoClick() {
    RichMemo1->undo();
}
