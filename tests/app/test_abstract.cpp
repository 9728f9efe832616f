/*
 * Tests the abstract page of the main window (page 2), whose rich-text editor RichMemo1 shows the
 * Abstrakt field of the current record. init opens a fresh window for each test and cleanup closes
 * it. Each test adds records through the window's Main table, shows the page, and then drives the
 * editor and its ribbon commands. Results are checked two ways: in the editor's QTextDocument, and
 * in the stored field through RtfPlainText. What is stored becomes observable through focusOut,
 * record navigation or the new-record button. The messages that dialogs_ collects show the single
 * case where RTF is not kept.
 */
#include "abstractroom.h"
#include "recordfields.h"
#include "rtfplaintext.h"
#include "windowtest.h"

#include <QAction>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {
// Puts the anchor at from and the caret at to. With from equal to to, the selection is empty and
// the caret sits at that position.
void select(QTextEdit* edit, int from, int to) {
    QTextCursor c(edit->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
}
// QTextCursor::charFormat gives the format of the character before the cursor, so the cursor is
// placed one step further. For example, formatAt(e, 0) sets position 1 and reads the first
// character.
QTextCharFormat formatAt(QTextEdit* edit, int pos) {
    QTextCursor c(edit->document());
    c.setPosition(pos + 1);
    return c.charFormat();
}
} // namespace

class TestAbstract : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void plainTextIsLoadedAndStoredAsRtf();
    void rtfAnywhereLoadsAsRtf();
    void pageShowsCurrentRecord();
    void typedTextIsNeverLost();
    void styleToggles();
    void newRecordStartsWithPlainFormat();
    void alignmentAndNumbering();
    void tooLongRtfKeepsPlainText();
    void exportWritesPlainText();

private:
    // Appends only when the table is not already inserting, so a record that is still being
    // inserted gets filled instead of a second one being begun. post leaves the table in Browse.
    void record(const QString& key, const QString& abstract);
};

void TestAbstract::init() {
    openWindow();
}

void TestAbstract::cleanup() {
    closeWindow();
}

void TestAbstract::record(const QString& key, const QString& abstract) {
    if (w_->state().Main.state() != RecordTable::State::Insert) w_->state().Main.append();
    w_->state().Main.setAsString(Fld::Kuerzel, key);
    w_->state().Main.setAsString(Fld::Abstrakt, abstract);
    w_->state().Main.post();
}

// A value without RTF is shown as it is. Once the focus leaves, it is written back as RTF and
// posted. The second record checks that an empty abstract is also stored as RTF; showing page 0
// and then page 2 again makes the editor load that record.
void TestAbstract::plainTextIsLoadedAndStoredAsRtf() {
    record(QStringLiteral("a"), QStringLiteral("Hello"));
    w_->showPage(2);
    QCOMPARE(w_->abstract()->RichMemo1->toPlainText(), QStringLiteral("Hello"));
    focusOut(w_->abstract()->RichMemo1);
    const QString stored = w_->state().Main.asString(Fld::Abstrakt);
    QVERIFY(RtfPlainText::IsRtf(stored));
    QCOMPARE(RtfPlainText::fromRtf(stored.toUtf8()), QStringLiteral("Hello"));
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Browse); // posted

    record(QStringLiteral("b"), QString());
    w_->showPage(0);
    w_->showPage(2);
    QCOMPARE(w_->abstract()->RichMemo1->toPlainText(), QString());
    focusOut(w_->abstract()->RichMemo1);
    QVERIFY(RtfPlainText::IsRtf(w_->state().Main.asString(Fld::Abstrakt)));
}

// The RTF group starts after ordinary text, yet it is still parsed: no control word is left in the
// shown text, and the text of the nested group runs on into "bold text".
void TestAbstract::rtfAnywhereLoadsAsRtf() {
    record(QStringLiteral("a"), QStringLiteral("Quoted: {\\rtf1 {\\b bold} text}"));
    w_->showPage(2);
    QVERIFY(!w_->abstract()->RichMemo1->toPlainText().contains(QLatin1String("\\rtf1")));
    QVERIFY(w_->abstract()->RichMemo1->toPlainText().contains(QLatin1String("bold text")));
}

// Leaving the page, moving the table and returning reloads the editor. The previous-record button
// is different: the editor follows it while the page is still shown.
void TestAbstract::pageShowsCurrentRecord() {
    record(QStringLiteral("a"), QStringLiteral("first"));
    record(QStringLiteral("b"), QStringLiteral("second"));
    w_->state().Main.first();
    w_->showPage(2);
    QCOMPARE(w_->abstract()->RichMemo1->toPlainText(), QStringLiteral("first"));
    w_->showPage(0);
    w_->state().Main.next();
    w_->showPage(2);
    QCOMPARE(w_->abstract()->RichMemo1->toPlainText(), QStringLiteral("second"));
    w_->records()->VorigerDatensatzClick(); // the navigation stores the abstract first and the editor follows
    QCOMPARE(w_->abstract()->RichMemo1->toPlainText(), QStringLiteral("first"));
}

// The editor starts on a new record that has no key. Pressing the new-record button while in that
// state must post the typed record first. Cancel then drops only the empty record the button
// began, which leaves exactly one record. Moving with last and then first only shows the added "
// plus" if it was stored when the editor's record was left.
void TestAbstract::typedTextIsNeverLost() {
    // A new record without a key: typing and then pressing a ribbon button (which takes no focus) keeps the text.
    w_->showPage(2);
    QTest::keyClicks(w_->abstract()->RichMemo1, QStringLiteral("Mein Abstrakt"));
    w_->records()->NeuerDatenSatzClick();
    w_->state().Main.cancel();
    QCOMPARE(w_->state().Main.recordCount(), 1);
    w_->state().Main.first();
    QCOMPARE(RtfPlainText::ofValue(w_->state().Main.asString(Fld::Abstrakt)), QStringLiteral("Mein Abstrakt"));
    // Typed text is stored before the grid or any other command moves to another record.
    record(QStringLiteral("z"), QStringLiteral("other"));
    w_->state().Main.first();
    QCOMPARE(w_->abstract()->RichMemo1->toPlainText(), QStringLiteral("Mein Abstrakt"));
    QTest::keyClicks(w_->abstract()->RichMemo1, QStringLiteral(" plus"));
    w_->state().Main.last();
    w_->state().Main.first();
    QVERIFY(RtfPlainText::ofValue(w_->state().Main.asString(Fld::Abstrakt)).endsWith(QLatin1String(" plus")));
}

// Characters 0 to 2 become italic and red. The italic button looks at the start of the selection:
// if it is italic, italic is removed from the whole range; if it is upright, the whole range is
// made italic. Position 4 lies outside the part that was italic, and it is checked to show that
// the whole selection is affected. The test also expects the red of position 1 to read as black
// after the toggle. Bold added later keeps the italic.
void TestAbstract::styleToggles() {
    record(QStringLiteral("a"), QString());
    w_->showPage(2);
    QTextEdit* e = w_->abstract()->RichMemo1;
    e->setPlainText(QStringLiteral("abcdef"));
    QTextCursor c(e->document());
    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);
    QTextCharFormat red;
    red.setFontItalic(true);
    red.setForeground(Qt::red);
    c.mergeCharFormat(red);
    select(e, 0, 6); // starts italic: italic goes from the whole selection
    w_->abstract()->ToolButtonKursivClick();
    QVERIFY(!formatAt(e, 0).fontItalic());
    QVERIFY(!formatAt(e, 4).fontItalic());
    QCOMPARE(formatAt(e, 1).foreground().color(), QColor(Qt::black));
    select(e, 3, 6); // starts upright: all of it becomes italic
    w_->abstract()->ToolButtonKursivClick();
    QVERIFY(formatAt(e, 4).fontItalic());
    w_->abstract()->ToolButtonFettClick();
    QVERIFY(formatAt(e, 4).fontWeight() >= QFont::Bold);
    QVERIFY(formatAt(e, 4).fontItalic());
    select(e, 2, 2);
    w_->abstract()->ToolButtonUnterstrichenClick(); // an empty selection changes nothing
    QVERIFY(!formatAt(e, 1).fontUnderline());
}

// Uses real mouse and key events, so the window must be active before clicks can move the focus.
// button finds the widget that the toolbar shows for a named action. "Alt" is made bold and
// italic, and the "er" typed at the end continues that format: position 4 is the final "r". The
// new-record button must empty the editor and drop that typing format, so "Neu" comes out plain.
void TestAbstract::newRecordStartsWithPlainFormat() {
    record(QStringLiteral("a"), QString());
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    w_->showPage(2);
    QTextEdit* e = w_->abstract()->RichMemo1;
    auto button = [&](const char* name) {
        return w_->abstract()->BCToolBar1->widgetForAction(
            w_->abstract()->BCToolBar1->findChild<QAction*>(QString::fromLatin1(name)));
    };
    QTest::mouseClick(e->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::keyClicks(e, QStringLiteral("Alt"));
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::mouseClick(button("ToolButton3"), Qt::LeftButton); // bold
    QTest::mouseClick(button("ToolButton4"), Qt::LeftButton); // italic
    QTest::keyClick(e, Qt::Key_End);
    QTest::keyClicks(e, QStringLiteral("er"));
    QVERIFY(formatAt(e, 4).fontItalic());
    QTest::mouseClick(w_->findChild<QToolButton*>(QStringLiteral("NeuerDatensatz")), Qt::LeftButton);
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Insert);
    QCOMPARE(e->toPlainText(), QString());
    QTest::mouseClick(e->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::keyClicks(e, QStringLiteral("Neu"));
    QCOMPARE(e->toPlainText(), QStringLiteral("Neu"));
    for (int pos = 0; pos < 3; ++pos) {
        QVERIFY(!formatAt(e, pos).fontItalic());
        QVERIFY(formatAt(e, pos).fontWeight() < QFont::Bold);
    }
}

// Positions 0 to 6 cover "eins", the line break at 4, and the first character of "zwei" at 5, so
// only blocks 0 and 1 take the alignment. Numbers turn the bulleted blocks into one decimal list
// with the "." suffix. A second click removes the list. Storing still writes RTF.
void TestAbstract::alignmentAndNumbering() {
    record(QStringLiteral("a"), QString());
    w_->showPage(2);
    QTextEdit* e = w_->abstract()->RichMemo1;
    e->setPlainText(QStringLiteral("eins\nzwei\ndrei"));
    select(e, 0, 6);
    w_->abstract()->RichAlignCenterClick();
    QCOMPARE(e->document()->findBlockByNumber(0).blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(e->document()->findBlockByNumber(1).blockFormat().alignment(), Qt::AlignHCenter);
    QVERIFY(e->document()->findBlockByNumber(2).blockFormat().alignment() != Qt::AlignHCenter);
    w_->abstract()->RichBulletsClick();
    QTextList* list = e->document()->findBlockByNumber(0).textList();
    QVERIFY(list);
    QCOMPARE(list->format().style(), QTextListFormat::ListDisc);
    w_->abstract()->RichNumbersClick(); // a bulleted paragraph becomes numbered
    list = e->document()->findBlockByNumber(0).textList();
    QCOMPARE(list->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(list->format().numberSuffix(), QStringLiteral("."));
    QCOMPARE(e->document()->findBlockByNumber(1).textList(), list);
    w_->abstract()->RichNumbersClick();
    QVERIFY(!e->document()->findBlockByNumber(0).textList());
    focusOut(e);
    QVERIFY(RtfPlainText::IsRtf(w_->state().Main.asString(Fld::Abstrakt)));
}

// 400 words, "Wort0 " to "Wort399 ", each get their own colour and point size. This makes the RTF
// longer than the field allows. Exactly one message is expected, and the stored value is the plain
// text.
void TestAbstract::tooLongRtfKeepsPlainText() {
    record(QStringLiteral("a"), QString());
    w_->showPage(2);
    QTextEdit* e = w_->abstract()->RichMemo1;
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("Wort%1 ").arg(i);
    e->setPlainText(text);
    // Every word in its own colour makes the RTF far longer than the field.
    QTextCursor c(e->document());
    // NextWord with KeepAnchor selects one word. clearSelection moves the anchor up to the caret,
    // so the next pass selects the following word. For example, i = 25 gives hue 25 and 13 points;
    // the size repeats every 20 words, from 8 to 27.
    for (int i = 0; i < 400; ++i) {
        c.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setForeground(QColor::fromHsv(i % 360, 255, 200));
        f.setFontPointSize(8 + i % 20);
        c.mergeCharFormat(f);
        c.clearSelection();
    }
    e->document()->setModified(true);
    focusOut(e);
    QCOMPARE(dialogs_->messages.size(), 1);
    const QString stored = w_->state().Main.asString(Fld::Abstrakt);
    QVERIFY(!RtfPlainText::IsRtf(stored));
    QVERIFY(stored.startsWith(QLatin1String("Wort0 Wort1")));
}

// abstractToText is a callable member, so the test first checks that it is set. A value with
// braces and a backslash but no RTF start is returned unchanged. For the RTF value, the control
// words and groups are dropped and the escaped byte comes out as the "ä" the test expects.
void TestAbstract::exportWritesPlainText() {
    QVERIFY(w_->abstractToText);
    QCOMPARE(w_->abstractToText(QStringLiteral("C:\\temp {x}")), QStringLiteral("C:\\temp {x}")); // plain stays plain
    QCOMPARE(w_->abstractToText(QStringLiteral("{\\rtf1\\ansi {\\b Fett} und \\'e4}")),
             QString::fromUtf8("Fett und ä"));
}

// The test class is declared in this .cpp file, so its moc output is included here.
QTEST_MAIN(TestAbstract)
#include "test_abstract.moc"
