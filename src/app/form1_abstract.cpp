// The rich-text abstract on the page "Inhalt": loading, storing and the formatting commands of its tool bar.
#include "dialogservice.h"
#include "form1.h"
#include "guard.h"
#include "recordfields.h"
#include "resourcestrings.h"
#include "rtfplaintext.h"
#include "rtfreader.h"
#include "rtfwriter.h"
#include "utf8text.h"

#include <QAction>
#include <QFontDialog>
#include <QPainter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>

namespace {

// Small pictures of the tool bar, drawn so that they need no icon theme.
QIcon glyph(const QString& text, bool bold = false, bool italic = false, bool underline = false) {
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
            x = 14 - w;
        } else if (align == Qt::AlignHCenter) {
            x = 8 - w / 2;
        }
        p.drawLine(x, y, x + w, y);
    }
    return QIcon(pm);
}

// Two sheets for copy, a board with a sheet for paste.
QIcon sheets(bool board) {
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
    RichMemo1->installEventFilter(this);
    // Text typed into the abstract is stored before the table leaves the record, whatever moves it.
    Main.setBeforeScroll([this](RecordTable&) {
        if (!storingAbstract_ && RichMemo1->document()->isModified()) RichMemo1Exit();
    });
    connect(&Main, &RecordTable::currentChanged, this, &Form1::DataSource1DataChange);
    abstractToText = [](const QString& value) { return RtfPlainText::ofValue(value); };
}

// ---------------------------------------------------------------- load and store

void Form1::loadAbstract(const QString& value) {
    RichMemo1->clear();
    if (value.isEmpty() || !RtfPlainText::IsRtf(value))
        RichMemo1->setPlainText(value);
    else
        RtfReader::read(value.toUtf8(), RichMemo1->document());
    RichMemo1->document()->setModified(false);
    loadedAbstractOf_ = Main.state() == RecordTable::State::Insert ? 0 : Main.bookmark();
    loadedAbstractInsert_ = Main.state() == RecordTable::State::Insert;
}

void Form1::inhaltPageShown() {
    // While the page is visible the editor never holds another record's abstract.
    loadAbstract(Main.active() ? Main.asString(Fld::Abstrakt) : QString());
}

void Form1::DataSource1DataChange() {
    if (currentPage() != 2 || !Main.active() || Main.state() == RecordTable::State::Edit || storingAbstract_) return;
    const bool insert = Main.state() == RecordTable::State::Insert;
    const RecordTable::Bookmark bm = insert ? 0 : Main.bookmark();
    // Only a change of the whole record reloads; the change of a single field does not.
    if (bm == loadedAbstractOf_ && insert == loadedAbstractInsert_) return;
    loadAbstract(Main.asString(Fld::Abstrakt));
}

void Form1::RichMemo1Exit() {
    if (!Main.active() || storingAbstract_) return;
    storingAbstract_ = true;
    guarded(this, [this] {
        Main.edit();
        const QByteArray rtf = RtfWriter::write(RichMemo1->document());
        const int limit = Main.field(Fld::Abstrakt).size;
        if (rtf.size() <= limit) {
            Main.setAsUtf8(Fld::Abstrakt, rtf);
        } else {
            // Cut RTF would be unreadable: the plain text is kept instead, and the user is told.
            DialogService::instance().showMessage(this, rs(rs_x_abstrakt_zu_lang));
            Main.setAsUtf8(Fld::Abstrakt, Utf8Text::cut(RichMemo1->toPlainText().toUtf8(), limit));
        }
        Main.post();
        RichMemo1->document()->setModified(false);
    });
    storingAbstract_ = false;
}

// ---------------------------------------------------------------- formatting commands

void Form1::toggleStyle(int style) {
    QTextCursor c = RichMemo1->textCursor();
    if (!c.hasSelection()) return;
    QTextCursor at(RichMemo1->document());
    at.setPosition(c.selectionStart() + 1);
    const QTextCharFormat current = at.charFormat();
    bool has = false;
    QTextCharFormat change;
    switch (style) {
    case 0:
        has = current.fontWeight() >= QFont::Bold;
        change.setFontWeight(has ? QFont::Normal : QFont::Bold);
        break;
    case 1:
        has = current.fontItalic();
        change.setFontItalic(!has);
        break;
    default:
        has = current.fontUnderline();
        change.setFontUnderline(!has);
        break;
    }
    change.setForeground(Qt::black);
    c.mergeCharFormat(change);
    RichMemo1->document()->setModified(true);
}

void Form1::ToolButtonFettClick() {
    toggleStyle(0);
}

void Form1::ToolButtonKursivClick() {
    toggleStyle(1);
}

void Form1::ToolButtonUnterstrichenClick() {
    toggleStyle(2);
}

void Form1::RichFontSettingClick() {
    QTextCursor c = RichMemo1->textCursor();
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, c.charFormat().font(), this);
    if (!ok || !c.hasSelection()) return;
    QTextCharFormat f;
    f.setFont(font);
    c.mergeCharFormat(f);
}

void Form1::setParagraphAlignment(Qt::Alignment alignment) {
    QTextBlockFormat f;
    f.setAlignment(alignment);
    RichMemo1->textCursor().mergeBlockFormat(f);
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

void Form1::setParagraphNumbering(int style) {
    QTextCursor c = RichMemo1->textCursor();
    QTextCursor start(RichMemo1->document());
    start.setPosition(c.selectionStart());
    QTextList* list = start.currentList();
    const bool same =
        list && (style == QTextListFormat::ListDecimal ? list->format().style() == QTextListFormat::ListDecimal
                                                       : list->format().style() == QTextListFormat::ListDisc);
    c.beginEditBlock();
    if (same) {
        // Off for the paragraphs of the selection: they leave their list.
        QTextBlock block = RichMemo1->document()->findBlock(c.selectionStart());
        const QTextBlock last = RichMemo1->document()->findBlock(c.selectionEnd());
        while (block.isValid()) {
            if (QTextList* l = block.textList()) l->remove(block);
            QTextCursor bc(block);
            QTextBlockFormat bf = bc.blockFormat();
            bf.setIndent(0);
            bc.setBlockFormat(bf);
            if (block == last) break;
            block = block.next();
        }
    } else {
        QTextListFormat f;
        f.setStyle(QTextListFormat::Style(style));
        f.setIndent(1);
        if (style == QTextListFormat::ListDecimal) {
            f.setNumberSuffix(QStringLiteral("."));
        }
        c.createList(f);
    }
    c.endEditBlock();
    RichMemo1->document()->setModified(true);
}

void Form1::RichBulletsClick() {
    setParagraphNumbering(QTextListFormat::ListDisc);
}

void Form1::RichNumbersClick() {
    setParagraphNumbering(QTextListFormat::ListDecimal);
}

void Form1::RichCopyTextClick() {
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
