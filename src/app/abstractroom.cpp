// The rich-text abstract on the page "Inhalt": loading, storing and the formatting commands of its tool bar.
#include "abstractroom.h"

#include "abstracttext.h"
#include "dbmemo.h"
#include "dialogservice.h"
#include "guard.h"
#include "recordfields.h"
#include "resourcestrings.h"
#include "textformatting.h"

#include <QAction>
#include <QEvent>
#include <QFontDialog>
#include <QPainter>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>

namespace {

// Small pictures of the tool bar, drawn so that they need no icon theme.
QIcon glyph(const QString& text, bool bold = false, bool italic = false, bool underline = false) {
    // The pixmap starts transparent so that only the drawn text shows on the tool bar; the flags
    // set the font's weight, slant and underline, so the bold command's "B" is itself drawn bold.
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

// Draws four strokes at y = 3, 6, 9 and 12; marks 0 gives plain alignment lines, 1 a dot before
// each stroke, and any other value the digits 1 to 4 before them.
QIcon lines(Qt::Alignment align, int marks = 0) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    // Alternating lengths give ragged lines; justified alignment overrides them all to 12, so
    // every stroke shares both edges.
    const int widths[] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
        const int y = 3 + i * 3;
        int w = align == Qt::AlignJustify ? 12 : widths[i];
        int x = 2;
        // With marks the stroke is shortened to 9 and starts at x = 6, so the dot or digit fits at
        // the left, whatever the alignment.
        if (marks) {
            w = 9;
            x = 6;
            if (marks == 1)
                p.drawPoint(2, y);
            else
                p.drawText(QRect(0, y - 3, 5, 6), Qt::AlignCenter, QString::number(i + 1));
        } else if (align == Qt::AlignRight) {
            // Right alignment ends every stroke at x = 14: a stroke of width 8 starts at 6.
            x = 14 - w;
        } else if (align == Qt::AlignHCenter) {
            // Centred strokes sit around x = 8: width 8 runs from 4 to 12, width 6 from 5 to 11.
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
        // The sheet is drawn after the board, so it covers the board's lower right part.
        p.drawRect(7, 6, 7, 9);
    } else {
        p.setBrush(Qt::white);
        p.drawRect(2, 2, 8, 10);
        // The second sheet is drawn last, offset by (4, 3), so it hides the lower right part of
        // the first.
        p.drawRect(6, 5, 8, 10);
    }
    return QIcon(pm);
}

} // namespace

// The panel is a child of the page and the tool bar and both editors are children of the panel, so
// Qt's parent ownership deletes them with the page.
AbstractRoom::AbstractRoom(AppState& state, Frame& frame, QWidget* page)
    : Room(state, frame), Panel_abstrakt(new QWidget(page)), BCToolBar1(new QToolBar(Panel_abstrakt)),
      RichMemo1(new QTextEdit(Panel_abstrakt)), DBMemo1(new DbMemo(Panel_abstrakt)) {
    Panel_abstrakt->setObjectName(QStringLiteral("Panel_abstrakt"));
    BCToolBar1->setObjectName(QStringLiteral("BCToolBar1"));
    BCToolBar1->setIconSize(QSize(16, 16));
    RichMemo1->setObjectName(QStringLiteral("RichMemo1"));
    RichMemo1->setAcceptRichText(true);
    // Tab moves on to the next editor here too, as in every other editor of the window.
    RichMemo1->setTabChangesFocus(true);
    RichMemo1->setMinimumHeight(140);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setFixedHeight(70);
    DBMemo1->setTabChangesFocus(true);
    // Called last because it installs the editor's event filter and the table hooks, which need
    // the editor built.
    buildAbstractToolBar();
}

AbstractRoom::~AbstractRoom() {
    // The table outlives the room: it must not call into it any more.
    Main.setBeforeScroll(nullptr);
}

void AbstractRoom::buildAbstractToolBar() {
    // An entry with a null name stands for a separator; the handler is a member of this room,
    // connected to the action's triggered signal.
    struct Item {
        const char* name;
        QIcon icon;
        void (AbstractRoom::*handler)();
    };
    const Item items[] = {
        {"ToolButton3", glyph(QStringLiteral("B"), true), &AbstractRoom::ToolButtonFettClick},
        {"ToolButton5", glyph(QStringLiteral("U"), false, false, true), &AbstractRoom::ToolButtonUnterstrichenClick},
        {"ToolButton4", glyph(QStringLiteral("I"), false, true), &AbstractRoom::ToolButtonKursivClick},
        {"RichFontSetting", glyph(QStringLiteral("Aa")), &AbstractRoom::RichFontSettingClick},
        {nullptr, QIcon(), nullptr},
        {"RichAlignLeft", lines(Qt::AlignLeft), &AbstractRoom::RichAlignLeftClick},
        {"RichAlignCenter", lines(Qt::AlignHCenter), &AbstractRoom::RichAlignCenterClick},
        {"RichAlighRight", lines(Qt::AlignRight), &AbstractRoom::RichAlighRightClick},
        {"RichAlignJustify", lines(Qt::AlignJustify), &AbstractRoom::RichAlignJustifyClick},
        {nullptr, QIcon(), nullptr},
        {"RichBullets", lines(Qt::AlignLeft, 1), &AbstractRoom::RichBulletsClick},
        {"RichNumbers", lines(Qt::AlignLeft, 2), &AbstractRoom::RichNumbersClick},
        {nullptr, QIcon(), nullptr},
        {"RichCopyText", sheets(false), &AbstractRoom::RichCopyTextClick},
        {"RichPasteFromClipboard", sheets(true), &AbstractRoom::RichPasteFromClipboardClick},
        {"RichCut", glyph(QStringLiteral("✂")), &AbstractRoom::RichCutClick},
        {nullptr, QIcon(), nullptr},
        {"RichUndo", glyph(QStringLiteral("↶")), &AbstractRoom::RichUndoClick},
    };
    // The array's order is the order on the tool bar.
    for (const Item& item : items) {
        if (!item.name) {
            BCToolBar1->addSeparator();
            continue;
        }
        // The action has no text, only its icon; its object name tells the actions apart.
        QAction* a = BCToolBar1->addAction(item.icon, QString());
        a->setObjectName(QString::fromLatin1(item.name));
        connect(a, &QAction::triggered, this, item.handler);
    }
    // Filtering the editor's events lets eventFilter store the abstract when the editor loses the
    // focus.
    RichMemo1->installEventFilter(this);
    // Text typed into the abstract is stored before the table leaves the record, whatever moves it.
    Main.setBeforeScroll([this](RecordTable&) {
        // The flag skips the hook while RichMemo1Exit is itself storing, so no second store starts
        // during the first.
        if (!storingAbstract_ && RichMemo1->document()->isModified()) RichMemo1Exit();
    });
    // Every change of the current record reaches DataSource1DataChange, which decides whether the
    // editor reloads.
    connect(&Main, &RecordTable::currentChanged, this, &AbstractRoom::DataSource1DataChange);
}

// Focus leaving the editor stores the abstract; focus entering repaints the viewport. The event
// always goes on to Room's filter, so nothing is consumed here.
bool AbstractRoom::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RichMemo1 && event->type() == QEvent::FocusOut)
        RichMemo1Exit();
    else if (watched == RichMemo1 && event->type() == QEvent::FocusIn)
        RichMemo1->viewport()->update();
    return Room::eventFilter(watched, event);
}

// ---------------------------------------------------------------- load and store

void AbstractRoom::loadAbstract(const QString& value) {
    AbstractText::load(value, RichMemo1->document());
    // A fresh cursor at the end: what is typed next takes the loaded text's format, never the format last used in
    // the editor (an empty abstract starts plain).
    QTextCursor end(RichMemo1->document());
    end.movePosition(QTextCursor::End);
    RichMemo1->setTextCursor(end);
    // The loaded text counts as stored, so storeIfModified and the before-scroll hook write it
    // back only after the user changes it.
    RichMemo1->document()->setModified(false);
    // A record being inserted has no bookmark yet, so it is remembered as 0 with the insert flag
    // set; DataSource1DataChange compares both values to tell another record from the same one.
    loadedAbstractOf_ = Main.state() == RecordTable::State::Insert ? 0 : Main.bookmark();
    loadedAbstractInsert_ = Main.state() == RecordTable::State::Insert;
}

// Loads unconditionally: while another page showed, DataSource1DataChange returned early and left
// the remembered record behind.
void AbstractRoom::inhaltPageShown() {
    // While the page is visible the editor never holds another record's abstract.
    loadAbstract(Main.active() ? Main.asString(Fld::Abstrakt) : QString());
}

void AbstractRoom::DataSource1DataChange() {
    // Reloads only when page 2 is current and the table is open, not while the record is in edit,
    // and not during the room's own store in RichMemo1Exit.
    if (frame_.currentPage() != 2 || !Main.active() || Main.state() == RecordTable::State::Edit || storingAbstract_)
        return;
    const bool insert = Main.state() == RecordTable::State::Insert;
    const RecordTable::Bookmark bm = insert ? 0 : Main.bookmark();
    // Only a change of the whole record reloads; the change of a single field does not.
    if (bm == loadedAbstractOf_ && insert == loadedAbstractInsert_) return;
    loadAbstract(Main.asString(Fld::Abstrakt));
}

void AbstractRoom::storeIfModified() {
    // Writes only when the document holds unstored changes, so repeated calls store once.
    if (RichMemo1->document()->isModified()) RichMemo1Exit();
}

void AbstractRoom::RichMemo1Exit() {
    // With no open table there is nothing to store into; a call arriving while this store runs,
    // from the before-scroll hook or the focus-out filter, returns at once.
    if (!Main.active() || storingAbstract_) return;
    storingAbstract_ = true;
    guarded(window(), [this] {
        Main.edit();
        // The field's size limits the stored value; when formatting had to be dropped to fit, the
        // user is told before the value is written.
        const AbstractText::Stored stored = AbstractText::store(RichMemo1->document(), Main.field(Fld::Abstrakt).size);
        if (stored.formattingDropped) DialogService::instance().showMessage(window(), rs(rs_x_abstrakt_zu_lang));
        Main.setAsUtf8(Fld::Abstrakt, stored.value);
        Main.post();
        // The document counts as stored only after the post has run.
        RichMemo1->document()->setModified(false);
    });
    storingAbstract_ = false;
}

// ---------------------------------------------------------------- formatting commands

void AbstractRoom::toggleStyle(TextFormatting::Style style) {
    // The document is marked modified only when toggleStyle reports a change, so a toggle that did
    // nothing causes no store.
    if (TextFormatting::toggleStyle(RichMemo1->textCursor(), style)) RichMemo1->document()->setModified(true);
}

void AbstractRoom::ToolButtonFettClick() {
    toggleStyle(TextFormatting::Style::Bold);
}

void AbstractRoom::ToolButtonKursivClick() {
    toggleStyle(TextFormatting::Style::Italic);
}

void AbstractRoom::ToolButtonUnterstrichenClick() {
    toggleStyle(TextFormatting::Style::Underline);
}

void AbstractRoom::RichFontSettingClick() {
    QTextCursor c = RichMemo1->textCursor();
    bool ok = false;
    // The dialog opens on the font at the cursor; a cancelled dialog, or a cursor without a
    // selection, leaves the text unchanged.
    const QFont font = QFontDialog::getFont(&ok, c.charFormat().font(), window());
    if (!ok || !c.hasSelection()) return;
    QTextCharFormat f;
    f.setFont(font);
    c.mergeCharFormat(f);
}

void AbstractRoom::setParagraphAlignment(Qt::Alignment alignment) {
    TextFormatting::setAlignment(RichMemo1->textCursor(), alignment);
    // Marked modified even when the paragraph already had this alignment, so the abstract is
    // stored when the editor is left.
    RichMemo1->document()->setModified(true);
}

void AbstractRoom::RichAlignLeftClick() {
    setParagraphAlignment(Qt::AlignLeft);
}

void AbstractRoom::RichAlignCenterClick() {
    setParagraphAlignment(Qt::AlignHCenter);
}

void AbstractRoom::RichAlighRightClick() {
    setParagraphAlignment(Qt::AlignRight);
}

void AbstractRoom::RichAlignJustifyClick() {
    setParagraphAlignment(Qt::AlignJustify);
}

void AbstractRoom::setParagraphNumbering(TextFormatting::List list) {
    TextFormatting::toggleList(RichMemo1->textCursor(), list);
    // As with alignment, every list toggle marks the document modified.
    RichMemo1->document()->setModified(true);
}

void AbstractRoom::RichBulletsClick() {
    setParagraphNumbering(TextFormatting::List::Bullets);
}

void AbstractRoom::RichNumbersClick() {
    setParagraphNumbering(TextFormatting::List::Numbers);
}

void AbstractRoom::RichCopyTextClick() {
    RichMemo1->copy();
}

void AbstractRoom::RichCutClick() {
    RichMemo1->cut();
}

void AbstractRoom::RichPasteFromClipboardClick() {
    RichMemo1->paste();
}

void AbstractRoom::RichUndoClick() {
    // Undo works on the editor's own undo stack, which also holds the changes the formatting
    // commands made through its cursor.
    RichMemo1->undo();
}
