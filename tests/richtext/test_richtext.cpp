/*
 * Tests that rich text survives its stored RTF form. The writer's RTF goes back through the
 * reader; files from three word processors are read; the plain-text extractor must match the
 * document the reader builds; malformed, cut-off and random bytes must be read without a crash. It
 * also tests how an abstract is loaded into an editor document and stored under a byte limit, and
 * the toggles for styles, alignment and lists. The helpers turn a QTextDocument into one
 * comparable string per paragraph, or find the format, paragraph or list item of a piece of text.
 * Fixtures come from the directory QUORIX_TEST_DATA.
 */
#include "abstracttext.h"
#include "rtfplaintext.h"
#include "rtfreader.h"
#include "rtfwriter.h"
#include "textformatting.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

namespace {

// Reads a fixture from the test data directory; a missing file stops the whole run with qFatal
// instead of failing one test.
QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(QUORIX_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// A format without families is described by the document's default family, so a run with no font
// set and a run set to that family describe alike.
QString familyOf(const QTextCharFormat& format, const QTextDocument& document) {
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? document.defaultFont().family() : families.first();
}

// The attributes of one character that a user sees.
QString describeChar(const QTextCharFormat& f, const QTextDocument& document) {
    // Only attributes that change how text looks are listed, in a fixed order, so equal-looking
    // text gives equal strings.
    QStringList parts;
    // Any weight from DemiBold up counts as bold.
    if (f.fontWeight() >= QFont::DemiBold) parts << "b";
    if (f.fontItalic()) parts << "i";
    if (f.fontUnderline()) parts << "u";
    if (f.fontStrikeOut()) parts << "s";
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) parts << "sup";
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) parts << "sub";
    // A colour is listed only when a foreground brush is set, so a default black and an unset
    // colour differ.
    if (f.foreground().style() != Qt::NoBrush) parts << f.foreground().color().name();
    // Without its own point size, a character shows the document's default size, and it is
    // described with that size.
    const qreal size =
        f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : document.defaultFont().pointSizeF();
    // E.g. bold red 20pt Arial gives "b #ff0000 Arial 20pt".
    parts << familyOf(f, document) << QString::number(size) + "pt";
    return parts.join(' ');
}

// The document as text with its paragraph formats, list numbers and character runs, for comparing documents.
QString describe(const QTextDocument& document) {
    // One line per paragraph, such as "[align 4 list 1 indent 1 item 1 "1."]{...}text", so
    // QCOMPARE on two descriptions points straight at the paragraph that differs.
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Left to right, an absolute alignment looks the same as the plain one.
        const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
        QString line = "[align " + QString::number(int(alignment));
        // Style, indent, item number and item text make a list item compare equal only if it sits
        // in a list of the same kind and level and shows the same number.
        if (const QTextList* list = block.textList()) {
            line += QString(" list %1 indent %2 item %3 \"%4\"")
                        .arg(int(list->format().style()))
                        .arg(list->format().indent())
                        .arg(list->itemNumber(block))
                        .arg(list->itemText(block));
        }
        line += "]";
        // Holds the previous fragment's description so that a marker is written only where the
        // format changes.
        QString runFormat;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString format = describeChar(fragment.charFormat(), document);
            // Neighbouring fragments of equal format run together: "ab" split into two bold
            // fragments reads "{b ...}ab", as one fragment would, so how the document splits its
            // fragments does not matter.
            if (format != runFormat) line += "{" + format + "}";
            runFormat = format;
            line += fragment.text();
        }
        lines << line;
    }
    return lines.join('\n');
}

// Takes the first case-sensitive match of the text, which must be unique enough to find the
// intended place.
QTextCharFormat formatOf(const QTextDocument& document, const QString& text) {
    const QTextCursor found = document.find(text, 0, QTextDocument::FindCaseSensitively);
    // A missing text stops the run, since every later check on its format would be meaningless.
    if (found.isNull()) qFatal("text not found: %s", qPrintable(text));
    QTextCursor cursor(found.block());
    // A cursor reports the format of the character before its position, so one past the match's
    // start gives the first character of the match.
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}

// The paragraph that is the text, else the first that begins with it.
QTextBlock blockOf(const QTextDocument& document, const QString& text) {
    // An exact match wins even when a paragraph that only begins with the text comes first: in the
    // WordPad fixture "Zwei" finds the paragraph "Zwei", not "Zweiter Punkt".
    QTextBlock beginning;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text() == text) return block;
        if (!beginning.isValid() && block.text().startsWith(text)) beginning = block;
    }
    // Stops the run when neither an exact match nor a prefix is found.
    if (!beginning.isValid()) qFatal("paragraph not found: %s", qPrintable(text));
    return beginning;
}

Qt::Alignment alignmentOf(const QTextDocument& document, const QString& text) {
    // Only the horizontal part is kept, so vertical flags cannot make a comparison with
    // Qt::AlignRight and the like fail.
    return blockOf(document, text).blockFormat().alignment() & Qt::AlignHorizontal_Mask;
}

QTextListFormat::Style listStyleOf(const QTextDocument& document, const QString& text) {
    const QTextList* list = blockOf(document, text).textList();
    // ListStyleUndefined stands for a paragraph outside any list.
    return list ? list->format().style() : QTextListFormat::ListStyleUndefined;
}

QString itemTextOf(const QTextDocument& document, const QString& text) {
    const QTextBlock block = blockOf(document, text);
    // The item text is the visible label, such as "2." or "a)"; a paragraph outside a list gives
    // an empty string.
    return block.textList() ? block.textList()->itemText(block) : QString();
}

bool isSevenBit(const QByteArray& data) {
    // RTF stores everything beyond ASCII as escapes, so each written byte must be below 0x80.
    return std::all_of(data.begin(), data.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

class TestRichText : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void plainTextAbstractStoredAsRtf_data();
    void plainTextAbstractStoredAsRtf();
    void writerGroupsRunsOfEqualFormat();
    void wordPad();
    void libreOffice();
    void word();
    void plainTextMatchesDocument_data();
    void plainTextMatchesDocument();
    void valueWithRtf1InTheMiddle();
    void cutOffDocument();
    void malformedInput_data();
    void malformedInput();
    void randomInput();
    void abstractLoadStartsPlain_data();
    void abstractLoadStartsPlain();
    void abstractStoreFallsBackToPlainText_data();
    void abstractStoreFallsBackToPlainText();
    void styleToggle_data();
    void styleToggle();
    void alignmentOfTouchedParagraphs();
    void listToggles();
};

// Each row is HTML that a QTextDocument takes in, covering one kind of formatting the writer must
// keep.
void TestRichText::roundTrip_data() {
    QTest::addColumn<QString>("html");
    QTest::newRow("plain") << "Hello";
    QTest::newRow("empty") << "";
    QTest::newRow("styles") << "<b>fett</b> <i>kursiv</i> <u>unter</u> <s>durch</s> <b><i><u>alles</u></i></b>";
    QTest::newRow("alignment") << "<p align=center>c</p><p align=right>r</p><p align=justify>j</p><p>l</p>";
    QTest::newRow("numbered list") << "<p>vor</p><ol><li>eins</li><li>zwei</li><li>drei</li></ol><p>nach</p>";
    QTest::newRow("bullets") << "<ul><li>a</li><li>b</li></ul>";
    QTest::newRow("bullet kinds") << "<ul type=circle><li>c</li></ul><ul type=square><li>s</li></ul>";
    QTest::newRow("number kinds") << "<ol type=a><li>x</li><li>y</li></ol><ol type=I><li>v</li></ol>"
                                     "<ol type=A><li>w</li></ol><ol type=i><li>z</li></ol>";
    QTest::newRow("nested lists") << "<ol><li>a<ul><li>a1</li><li>a2</li></ul></li><li>b</li></ol>";
    QTest::newRow("centred list") << "<ol><li align=center>mitte</li></ol>";
    QTest::newRow("umlauts") << QString::fromUtf8("Grüße aus Köln: ÄÖÜäöüß € „Zitat“ – «guillemets» ½");
    QTest::newRow("beyond Latin-1") << QString::fromUtf8("αβγ Ω ЖЁ 中文字 日本語 😀 🎉 𝔄");
    QTest::newRow("colour, size and font")
        << "<span style='color:#c0392b'>rot</span> <span style='font-size:20pt'>gross</span> "
           "<span style='font-family:Courier New'>mono</span> <span style='font-size:7.5pt'>klein</span>";
    QTest::newRow("super- and subscript") << "H<sub>2</sub>O x<sup>2</sup>";
    QTest::newRow("line break") << "a<br>b";
    // RTF syntax typed as text must be escaped on writing and come back as the same characters.
    QTest::newRow("characters RTF escapes") << "{braces} back\\slash a&nbsp;b semi;colon \\par \\'e4 \\u8364?";
    QTest::newRow("font name with non-ASCII letters")
        << QString::fromUtf8("<span style='font-family:Schrift Ü'>x</span>");
}

// Compares descriptions, not HTML, so only what a user sees must survive the trip.
void TestRichText::roundTrip() {
    QFETCH(QString, html);
    QTextDocument original;
    original.setHtml(html);
    const QByteArray rtf = RtfWriter::write(&original);
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(isSevenBit(rtf));
    QTextDocument back;
    QVERIFY(RtfReader::read(rtf, &back));
    QCOMPARE(describe(back), describe(original));
    // Storing again what was read changes nothing.
    QCOMPARE(RtfWriter::write(&back), rtf);
}

void TestRichText::plainTextAbstractStoredAsRtf_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("word") << "Hello";
    QTest::newRow("empty") << "";
    QTest::newRow("tabs, empty lines and backslashes") << "a\tb\n\nc:\\temp\\{x}\n";
}

// A plain-text abstract shown in the editor and stored again keeps its text.
void TestRichText::plainTextAbstractStoredAsRtf() {
    QFETCH(QString, text);
    QTextDocument document;
    document.setPlainText(text);
    const QByteArray rtf = RtfWriter::write(&document);
    QVERIFY(RtfPlainText::IsRtf(QString::fromLatin1(rtf)));
    QCOMPARE(RtfPlainText::ofValue(QString::fromLatin1(rtf)), text);
    QTextDocument back;
    QVERIFY(RtfReader::read(rtf, &back));
    QCOMPARE(back.toPlainText(), text);
}

// Builds 50 copies of the sentence, one character at a time, with copies 0, 10, 20, 30 and 40 in
// bold.
void TestRichText::writerGroupsRunsOfEqualFormat() {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog. ");
    for (int i = 0; i < 50; ++i)
        for (QChar c : sentence) // typed one character at a time
            cursor.insertText(QString(c), i % 10 == 0 ? bold : QTextCharFormat());
    const QByteArray rtf = RtfWriter::write(&document);
    // Five bold runs give exactly five "\b " words, however many single-character inserts made
    // them.
    QCOMPARE(rtf.count("\\b "), 5);
    // The RTF may add at most 300 bytes to the text, which a control word per character would far
    // exceed.
    QVERIFY2(rtf.size() < 50 * sentence.size() + 300, rtf.constData());
}

// Checks text, character formats, lists and alignment read from a WordPad file.
void TestRichText::wordPad() {
    QTextDocument document;
    QVERIFY(RtfReader::read(fixture("wordpad.rtf"), &document));
    QCOMPARE(document.toPlainText(), QString::fromUtf8("Zusammenfassung\n"
                                                       "Die Ergebnisse zeigen deutliche Unterschiede für größere "
                                                       "Proben (€ 12).\n"
                                                       "Erster Punkt\nZweiter Punkt\nEins\nZwei\nZentriert\nRechts\n"
                                                       "Blocksatz mit € und αβ"));
    QCOMPARE(formatOf(document, "Zusammenfassung").fontWeight(), int(QFont::Bold));
    QCOMPARE(formatOf(document, "Zusammenfassung").fontPointSize(), 11.0);
    QCOMPARE(formatOf(document, "Zusammenfassung").fontFamilies().toStringList(), QStringList("Calibri"));
    QCOMPARE(formatOf(document, "Die").fontWeight(), int(QFont::Normal));
    QVERIFY(formatOf(document, "Ergebnisse").fontItalic());
    QVERIFY(!formatOf(document, "zeigen").fontItalic());
    QVERIFY(formatOf(document, "deutliche").fontUnderline());
    QCOMPARE(formatOf(document, "Unterschiede").foreground().color(), QColor(255, 0, 0));
    QCOMPARE(formatOf(document, "Proben").foreground().style(), Qt::NoBrush);
    QVERIFY(formatOf(document, "Rechts").fontStrikeOut());
    QCOMPARE(formatOf(document, "Blocksatz").foreground().color(), QColor(0, 77, 187));
    QCOMPARE(listStyleOf(document, "Erster"), QTextListFormat::ListDisc);
    // Both items must belong to one list object, not two lists of one item each.
    QCOMPARE(blockOf(document, "Erster").textList(), blockOf(document, "Zweiter").textList());
    QCOMPARE(listStyleOf(document, "Eins"), QTextListFormat::ListDecimal);
    QCOMPARE(itemTextOf(document, "Zwei"), QStringLiteral("2."));
    QCOMPARE(listStyleOf(document, "Zentriert"), QTextListFormat::ListStyleUndefined);
    QCOMPARE(alignmentOf(document, "Zusammenfassung"), Qt::AlignLeft);
    QCOMPARE(alignmentOf(document, "Zentriert"), Qt::AlignHCenter);
    QCOMPARE(alignmentOf(document, "Rechts"), Qt::AlignRight);
    QCOMPARE(alignmentOf(document, "Blocksatz"), Qt::AlignJustify);
}

// The LibreOffice file holds a numbered list with a nested lettered sublist.
void TestRichText::libreOffice() {
    QTextDocument document;
    QVERIFY(RtfReader::read(fixture("libreoffice.rtf"), &document));
    QCOMPARE(document.toPlainText(),
             QString::fromUtf8("Überschrift\n"
                               "Text mit kursivem und rotem Wort, Griechisch αβ und CJK 中文.\n"
                               "Erstens\nZweitens\nUnterpunkt\nDrittens\nPunkt\nUnterstrichen und groß 😀"));
    QCOMPARE(formatOf(document, "Überschrift").fontWeight(), int(QFont::Bold));
    QCOMPARE(formatOf(document, "Text").fontFamilies().toStringList(), QStringList("Liberation Serif"));
    QCOMPARE(formatOf(document, "Text").fontPointSize(), 12.0);
    QVERIFY(formatOf(document, "kursivem").fontItalic());
    QCOMPARE(formatOf(document, "rotem").foreground().color(), QColor(201, 33, 30));
    QVERIFY(formatOf(document, "Unterstrichen").fontUnderline());
    // The match starts at the blank after "Unterstrichen", so the underline must end before that
    // blank.
    QVERIFY(!formatOf(document, " und groß").fontUnderline());
    QCOMPARE(formatOf(document, "groß").fontPointSize(), 16.0);
    QCOMPARE(formatOf(document, "groß").fontFamilies().toStringList(), QStringList("Liberation Sans"));
    QCOMPARE(alignmentOf(document, "Überschrift"), Qt::AlignHCenter);
    QCOMPARE(alignmentOf(document, "Unterstrichen"), Qt::AlignJustify);
    QCOMPARE(listStyleOf(document, "Erstens"), QTextListFormat::ListDecimal);
    QCOMPARE(itemTextOf(document, "Zweitens"), QStringLiteral("2."));
    QCOMPARE(listStyleOf(document, "Unterpunkt"), QTextListFormat::ListLowerAlpha);
    QCOMPARE(itemTextOf(document, "Unterpunkt"), QStringLiteral("a)"));
    // The sublist is one level deeper than its numbered parent, at indent 2.
    QCOMPARE(blockOf(document, "Unterpunkt").textList()->format().indent(), 2);
    // Numbering goes on with "3." after the sublist instead of starting again.
    QCOMPARE(itemTextOf(document, "Drittens"), QStringLiteral("3."));
    QCOMPARE(listStyleOf(document, "Punkt"), QTextListFormat::ListDisc);
    QCOMPARE(listStyleOf(document, "Unterstrichen"), QTextListFormat::ListStyleUndefined);
}

void TestRichText::word() {
    QTextDocument document;
    QVERIFY(RtfReader::read(fixture("word.rtf"), &document));
    QCOMPARE(document.toPlainText(),
             QString::fromUtf8("Kurzfassung\n"
                               "Wir untersuchen die Wirkung von „Stress“ auf Pflanzen – siehe example.org.\n"
                               "Wurzeln\nBlätter\nSpaltöffnungen\nMessung\nAuswertung mit Ω = 5 k\u2126, αβ und 日本\n"
                               "veraltet"));
    QCOMPARE(formatOf(document, "Kurzfassung").fontWeight(), int(QFont::Bold));
    QCOMPARE(formatOf(document, "Kurzfassung").fontPointSize(), 14.0);
    QCOMPARE(formatOf(document, "Kurzfassung").fontFamilies().toStringList(), QStringList("Calibri"));
    QCOMPARE(formatOf(document, "Wir").fontPointSize(), 11.0);
    QCOMPARE(formatOf(document, "Wir").fontWeight(), int(QFont::Normal));
    QVERIFY(formatOf(document, "Wirkung").fontItalic());
    QCOMPARE(formatOf(document, "Pflanzen").foreground().color(), QColor(255, 0, 0));
    QVERIFY(formatOf(document, "example.org").fontUnderline());
    QCOMPARE(formatOf(document, "example.org").foreground().color(), QColor(0, 0, 255));
    QVERIFY(formatOf(document, "veraltet").fontStrikeOut());
    QCOMPARE(alignmentOf(document, "Kurzfassung"), Qt::AlignHCenter);
    QCOMPARE(alignmentOf(document, "Wir"), Qt::AlignJustify);
    QCOMPARE(alignmentOf(document, "veraltet"), Qt::AlignRight);
    QCOMPARE(listStyleOf(document, "Wurzeln"), QTextListFormat::ListDisc);
    QCOMPARE(blockOf(document, "Wurzeln").textList(), blockOf(document, "Blätter").textList());
    QCOMPARE(listStyleOf(document, "Spaltöffnungen"), QTextListFormat::ListCircle);
    // The circle bullets form the second level, at indent 2.
    QCOMPARE(blockOf(document, "Spaltöffnungen").textList()->format().indent(), 2);
    QCOMPARE(listStyleOf(document, "Messung"), QTextListFormat::ListDecimal);
    QCOMPARE(itemTextOf(document, "Messung"), QStringLiteral("1."));
    QCOMPARE(itemTextOf(document, "Auswertung"), QStringLiteral("2."));
    QCOMPARE(listStyleOf(document, "veraltet"), QTextListFormat::ListStyleUndefined);
}

void TestRichText::plainTextMatchesDocument_data() {
    QTest::addColumn<QByteArray>("rtf");
    for (const char* name : {"wordpad.rtf", "libreoffice.rtf", "word.rtf"})
        QTest::newRow(name) << fixture(name);
    // A line break, a non-breaking blank, an empty paragraph and a tab, each of which the
    // extractor must render as the reader does.
    QTest::newRow("breaks and spaces") << QByteArray("{\\rtf1 a\\line b\\~c\\par\\par d\\tab e\\par}");
}

// The search selects what it found in the plain text by position, so both must be the same text.
void TestRichText::plainTextMatchesDocument() {
    QFETCH(QByteArray, rtf);
    QTextDocument document;
    // The reader's result is not checked here; only the two texts have to agree.
    RtfReader::read(rtf, &document);
    QCOMPARE(RtfPlainText::fromRtf(rtf), document.toPlainText());
}

// A value that merely mentions "\rtf1" counts as RTF for IsRtf, but the reader reports failure and
// still keeps the text around the control word.
void TestRichText::valueWithRtf1InTheMiddle() {
    const QString value = QStringLiteral("Plain text that quotes \\rtf1 here");
    QVERIFY(RtfPlainText::IsRtf(value));
    QTextDocument document;
    QVERIFY(!RtfReader::read(value.toUtf8(), &document));
    QCOMPARE(document.toPlainText(), QStringLiteral("Plain text that quotes here"));
}

// A value cut at the field's size reads as far as it goes.
void TestRichText::cutOffDocument() {
    // Cuts the file four bytes into "Zweitens", inside an open list item.
    const QByteArray rtf = fixture("libreoffice.rtf");
    QTextDocument document;
    // Reading a cut value reports failure, yet the text up to the cut and the list numbering stay.
    QVERIFY(!RtfReader::read(rtf.left(rtf.indexOf("Zweitens") + 4), &document));
    QVERIFY(document.toPlainText().endsWith(QStringLiteral("Erstens\nZwei")));
    QCOMPARE(itemTextOf(document, "Erstens"), QStringLiteral("1."));
}

void TestRichText::malformedInput_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("closing braces only") << QByteArray("}}}}") << "";
    // Extra closing braces and groups left open must neither crash nor hide the "a" in between.
    QTest::newRow("unbalanced") << QByteArray("{\\rtf1{\\b a}}}{{{b") << "a";
    QTest::newRow("numbering group outside a paragraph") << QByteArray("{\\rtf1{\\pntxta x}{\\pn}y}") << "y";
    QTest::newRow("list number without list table")
        << QByteArray("{\\rtf1\\ls5\\ilvl99 {\\listtext 1.\\tab}x\\par}") << "x";
    QTest::newRow("list level text outside the list table") << QByteArray("{\\rtf1{\\leveltext\\'01x;}y}") << "y";
    // Parameters at and beyond the range of int must not overflow into a crash.
    QTest::newRow("huge numbers") << QByteArray("{\\rtf1\\fs2147483647\\cf2147483647\\f-2147483647\\li-99999999999 x}")
                                  << "x";
    // 50000 open groups that never close.
    QTest::newRow("deep nesting") << QByteArray(50000, '{') + "x"
                                  << "x";
}

// Whatever the reader made of bad input must write and read back to the same text.
void TestRichText::malformedInput() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument document;
    RtfReader::read(rtf, &document);
    QCOMPARE(document.toPlainText(), text);
    QTextDocument back;
    QVERIFY(RtfReader::read(RtfWriter::write(&document), &back));
    QCOMPARE(back.toPlainText(), text);
}

// Random bytes and damaged real documents are read without a crash or a hang, and what was read can be stored.
void TestRichText::randomInput() {
    // The seed 4711 gives the same 200 inputs on every run, so a failure can be repeated.
    const QList<QByteArray> documents = {fixture("wordpad.rtf"), fixture("libreoffice.rtf"), fixture("word.rtf")};
    // Braces and backslashes appear several times so that random text is mostly RTF syntax.
    const QByteArray alphabet = "{}{}\\\\\\'*;- 0123456789abcdefuxlsipnqcrtf\r\n";
    QRandomGenerator random(4711);
    for (int round = 0; round < 200; ++round) {
        QByteArray input;
        // Odd rounds damage a real document by overwriting 20 random bytes; even rounds build up
        // to 2999 bytes, about one in four of them any byte at all.
        if (round % 2) {
            input = documents.at(round % documents.size());
            for (int i = 0; i < 20; ++i)
                input[int(random.bounded(int(input.size())))] = alphabet.at(random.bounded(int(alphabet.size())));
        } else {
            const int length = int(random.bounded(3000));
            for (int i = 0; i < length; ++i)
                input += random.bounded(4) == 0 ? char(random.bounded(256))
                                                : alphabet.at(random.bounded(int(alphabet.size())));
        }
        QTextDocument document;
        RtfReader::read(input, &document);
        // The extractor and the reader must agree even on broken input.
        QCOMPARE(RtfPlainText::fromRtf(input), document.toPlainText());
        QTextDocument back;
        QVERIFY(RtfReader::read(RtfWriter::write(&document), &back));
        QCOMPARE(back.toPlainText(), document.toPlainText());
    }
}

// Each row gives a stored value, the text it shows, and whether text typed at its end comes out
// bold.
void TestRichText::abstractLoadStartsPlain_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typedBold"); // text typed at the end takes the format of the loaded text's end
    QTest::newRow("empty") << QString() << QString() << false;
    QTest::newRow("plain text") << QStringLiteral("Hello {\\b not RTF}") << QStringLiteral("Hello {\\b not RTF}")
                                << false;
    QTest::newRow("RTF") << QStringLiteral("{\\rtf1\\ansi und {\\b Fett}}") << QStringLiteral("und Fett") << true;
    // "\rtf1" after plain text still reads as RTF here, but the final "z" is not bold, so typing
    // after it is plain.
    QTest::newRow("\\rtf1 in the middle") << QStringLiteral("x {\\rtf1 {\\b y} z}") << QStringLiteral("x y z") << false;
}

void TestRichText::abstractLoadStartsPlain() {
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(bool, typedBold);
    // The document held italic text before: nothing of its format may reach the loaded value.
    QTextDocument document;
    QTextCursor before(&document);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    before.insertText(QStringLiteral("earlier record"), italic);
    // Loading replaces the italic text, whose format must not carry over.
    AbstractText::load(value, &document);
    QCOMPARE(document.toPlainText(), text);
    // The load must leave nothing to undo, so undo cannot bring back the earlier record.
    QVERIFY(!document.isUndoAvailable());
    QTextCursor typing(&document);
    typing.movePosition(QTextCursor::End);
    // A character typed at the end takes the format of the loaded text's last character.
    typing.insertText(QStringLiteral("!"));
    const QTextCharFormat typed = formatOf(document, QStringLiteral("!"));
    QVERIFY(!typed.fontItalic());
    QCOMPARE(typed.fontWeight() >= QFont::Bold, typedBold);
}

// The limit is in bytes of the stored UTF-8 value.
void TestRichText::abstractStoreFallsBackToPlainText_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("RTF fits") << 10000 << false;
    QTest::newRow("RTF too long, the text fits") << 400 << true;
    // The plain text's 31st byte falls inside "ö", so the value must stop after 30 bytes.
    QTest::newRow("text cut inside a two-byte character") << 31 << true;
}

void TestRichText::abstractStoreFallsBackToPlainText() {
    QFETCH(int, limit);
    QFETCH(bool, dropped);
    QTextDocument document;
    QTextCursor c(&document);
    // Twenty groups "äöü " of 7 UTF-8 bytes each, each in its own colour with hue steps of 17,
    // make an RTF much longer than the 140 bytes of plain text.
    for (int i = 0; i < 20; ++i) {
        QTextCharFormat f;
        f.setForeground(QColor::fromHsv(i * 17, 255, 200));
        c.insertText(QString::fromUtf8("äöü "), f);
    }
    // A limit of 400 leaves room for the 140 bytes of text but not for the RTF with its 20
    // colours.
    const AbstractText::Stored stored = AbstractText::store(&document, limit);
    QCOMPARE(stored.formattingDropped, dropped);
    QVERIFY(stored.value.size() <= limit);
    if (!dropped) {
        QVERIFY(RtfPlainText::IsRtf(QString::fromUtf8(stored.value)));
        QCOMPARE(RtfPlainText::fromRtf(stored.value), document.toPlainText());
        return;
    }
    // The plain text, or as many whole characters of it as fit.
    const QString plain = document.toPlainText();
    const QString text = QString::fromUtf8(stored.value);
    // Decoding and encoding again gives the same bytes only when no character was cut in half.
    QCOMPARE(text.toUtf8(), stored.value);
    QVERIFY(plain.startsWith(text));
    // Either the whole text is kept or one more character would pass the limit: at 31 bytes, 4
    // groups of 7 bytes and "ä" make 30 bytes and 17 characters.
    QVERIFY(text == plain || plain.left(text.size() + 1).toUtf8().size() > limit);
}

// Each style gets two rows: starting on styled "abc" turns it off, starting on plain "d" turns it
// on.
void TestRichText::styleToggle_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("on");
    // "abcdef": "abc" is bold, italic, underlined and red; the selection runs from "from" to the end.
    for (const auto& [name, style] :
         {std::pair<const char*, TextFormatting::Style>{"bold", TextFormatting::Style::Bold},
          {"italic", TextFormatting::Style::Italic},
          {"underline", TextFormatting::Style::Underline}}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 off from a styled start").arg(QLatin1String(name))))
            << int(style) << 0 << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 on from a plain start").arg(QLatin1String(name))))
            << int(style) << 3 << true;
    }
}

void TestRichText::styleToggle() {
    QFETCH(int, style);
    QFETCH(int, from);
    QFETCH(bool, on);
    QTextDocument document(QStringLiteral("abcdef"));
    QTextCursor c(&document);
    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);
    QTextCharFormat marked;
    marked.setFontWeight(QFont::Bold);
    marked.setFontItalic(true);
    marked.setFontUnderline(true);
    marked.setForeground(Qt::red);
    c.mergeCharFormat(marked);
    // Reads the format of the character at pos through a cursor one further, since a cursor
    // reports the character before it.
    auto has = [&](int pos) {
        QTextCursor at(&document);
        at.setPosition(pos + 1);
        const QTextCharFormat f = at.charFormat();
        switch (TextFormatting::Style(style)) {
        case TextFormatting::Style::Bold:
            return f.fontWeight() >= QFont::Bold;
        case TextFormatting::Style::Italic:
            return f.fontItalic();
        default:
            return f.fontUnderline();
        }
    };
    QTextCursor empty(&document);
    empty.setPosition(from);
    // A cursor without a selection changes nothing and returns false.
    QVERIFY(!TextFormatting::toggleStyle(empty, TextFormatting::Style(style))); // no selection: nothing
    // Only "abc" was marked, so the character at from carries the style only when from is 0.
    QCOMPARE(has(from), from == 0);
    QTextCursor selection(&document);
    selection.setPosition(from);
    selection.setPosition(6, QTextCursor::KeepAnchor);
    // The selection always runs to the end of "abcdef".
    QVERIFY(TextFormatting::toggleStyle(selection, TextFormatting::Style(style)));
    for (int pos = from; pos < 6; ++pos) {
        QCOMPARE(has(pos), on);
        QTextCursor at(&document);
        at.setPosition(pos + 1);
        // A default brush's colour is black, so each character from from to the end must report
        // black after the toggle; with from 0 that includes the "abc" that was red.
        QCOMPARE(at.charFormat().foreground().color(), QColor(Qt::black));
    }
    // Only the toggled style goes: "a" keeps two of its three styles.
    if (from == 0) { // the other styles stay
        QTextCursor at(&document);
        at.setPosition(1);
        const QTextCharFormat f = at.charFormat();
        const int kept = int(f.fontWeight() >= QFont::Bold) + int(f.fontItalic()) + int(f.fontUnderline());
        QCOMPARE(kept, 2);
    }
}

// Positions 2 to 6 reach from inside "eins" into "zwei", so both paragraphs the selection touches
// change.
void TestRichText::alignmentOfTouchedParagraphs() {
    QTextDocument document(QStringLiteral("eins\nzwei\ndrei"));
    QTextCursor c(&document);
    c.setPosition(2);
    c.setPosition(6, QTextCursor::KeepAnchor);
    TextFormatting::setAlignment(c, Qt::AlignRight);
    QCOMPARE(alignmentOf(document, QStringLiteral("eins")), Qt::AlignRight);
    QCOMPARE(alignmentOf(document, QStringLiteral("zwei")), Qt::AlignRight);
    QVERIFY(alignmentOf(document, QStringLiteral("drei")) != Qt::AlignRight);
}

// The selection from 0 to 6 covers "eins" and part of "zwei", not "drei".
void TestRichText::listToggles() {
    QTextDocument document(QStringLiteral("eins\nzwei\ndrei"));
    QTextCursor c(&document);
    c.setPosition(0);
    c.setPosition(6, QTextCursor::KeepAnchor);
    TextFormatting::toggleList(c, TextFormatting::List::Bullets);
    QCOMPARE(listStyleOf(document, QStringLiteral("eins")), QTextListFormat::ListDisc);
    QCOMPARE(listStyleOf(document, QStringLiteral("zwei")), QTextListFormat::ListDisc);
    QCOMPARE(listStyleOf(document, QStringLiteral("drei")), QTextListFormat::ListStyleUndefined);
    // Numbers on a bulleted selection change the list's kind instead of removing it.
    TextFormatting::toggleList(c, TextFormatting::List::Numbers); // bullets become numbers
    QCOMPARE(listStyleOf(document, QStringLiteral("eins")), QTextListFormat::ListDecimal);
    QCOMPARE(itemTextOf(document, QStringLiteral("eins")), QStringLiteral("1."));
    QCOMPARE(itemTextOf(document, QStringLiteral("zwei")), QStringLiteral("2."));
    // A second toggle of the same kind takes the paragraphs out of the list.
    TextFormatting::toggleList(c, TextFormatting::List::Numbers); // and go again
    QCOMPARE(listStyleOf(document, QStringLiteral("eins")), QTextListFormat::ListStyleUndefined);
    QCOMPARE(listStyleOf(document, QStringLiteral("zwei")), QTextListFormat::ListStyleUndefined);
    // Leaving the list must not leave the paragraph indented.
    QCOMPARE(document.findBlockByNumber(0).blockFormat().indent(), 0);
}

QTEST_MAIN(TestRichText)
#include "test_richtext.moc"
