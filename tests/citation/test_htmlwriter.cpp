/*
 * Tests the low-level HTML helpers: HtmlEscape, the names of colors and alignments, and the
 * HtmlWriter operations on an open device. HtmlEscape gives pure ASCII, with named entities where
 * a rule exists and decimal references for any other code point. The writer keeps the current
 * paragraph alignment, starting left and reset by HtmlBeginDocument, and opens a new paragraph
 * only when a styled line asks for another alignment. A write the device refuses raises IoError at
 * the call that failed.
 */
#include "htmlwriter.h"
#include "ioerror.h"

#include <QBuffer>
#include <QtTest>

namespace {

// What the operations write into a buffer.
template <typename Fn> QByteArray written(Fn&& fn) {
    // Each case gets a fresh buffer and writer, so no alignment state leaks between rows.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    HtmlWriter html(buffer);
    fn(html);
    return buffer.data();
}

} // namespace

class TestHtmlWriter : public QObject {
    Q_OBJECT
private slots:
    void escape_data();
    void escape();
    void escapeGivesAscii();
    void colorName_data();
    void colorName();
    void alignName_data();
    void alignName();
    void operations_data();
    void operations();
    void failedWriteIsReported();
};

void TestHtmlWriter::escape_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    // Ampersands, angle brackets and double quotes are escaped, while the single quote is left as
    // it is.
    QTest::newRow("umlauts and markup") << u"Müller & Söhne <GmbH>"_qs
                                        << u"M&uuml;ller &amp; S&ouml;hne &lt;GmbH&gt;"_qs;
    QTest::newRow("entities are escaped again") << u"&amp;"_qs << u"&amp;amp;"_qs;
    QTest::newRow("quote") << u"\"x\" 'y'"_qs << u"&quot;x&quot; 'y'"_qs;
    QTest::newRow("frac14") << u"¼"_qs << u"&frac14;"_qs;
    QTest::newRow("O acute") << u"Ó"_qs << u"&Oacute;"_qs;
    QTest::newRow("y umlaut") << u"ÿ"_qs << u"&yuml;"_qs;
    QTest::newRow("sharp s, micro, section") << u"Straße 5µm §3"_qs << u"Stra&szlig;e 5&micro;m &sect;3"_qs;
    // No entity rule and no character set: a decimal reference, one per code point.
    QTest::newRow("euro") << u"€"_qs << u"&#8364;"_qs;
    QTest::newRow("l with stroke") << u"ł"_qs << u"&#322;"_qs;
    QTest::newRow("one half") << u"½"_qs << u"&#189;"_qs;
    QTest::newRow("no-break space") << u"a\u00A0b"_qs << u"a&#160;b"_qs;
    QTest::newRow("beyond the BMP") << u"😀!"_qs << u"&#128512;!"_qs;
    QTest::newRow("combining accent") << u"e\u0301"_qs << u"e&#769;"_qs;
    // A lone surrogate is no code point, so it is written as U+FFFD, 65533.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u"x"_qs << u"&#65533;x"_qs;
    // Control characters for line breaks and tabs pass through unchanged.
    QTest::newRow("line breaks stay") << u"a\nb\r\nc\td"_qs << u"a\nb\r\nc\td"_qs;
    QTest::newRow("empty") << QString() << QString();
}

void TestHtmlWriter::escape() {
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(HtmlEscape(text), escaped);
}

void TestHtmlWriter::escapeGivesAscii() {
    // Every character of Latin-1 and a few beyond comes out as ASCII, and each one as its own entity.
    for (char32_t c = 0xA0; c <= 0x17F; ++c) {
        // The range 0xA0 to 0x17F covers Latin-1's upper half and Latin Extended-A.
        const QString out = HtmlEscape(QString::fromUcs4(&c, 1));
        QVERIFY2(out.startsWith(QLatin1Char('&')) && out.endsWith(QLatin1Char(';')) && out.count(u'&') == 1,
                 qPrintable(out));
        for (QChar ch : out)
            QVERIFY(ch.unicode() < 0x80);
    }
}

void TestHtmlWriter::colorName_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("name");
    // Indices 0 to 15 name colors; 16 and -1 are out of range and return the given fallback.
    QTest::newRow("3") << 3 << "white"
                       << "white";
    QTest::newRow("0") << 0 << "black"
                       << "black";
    QTest::newRow("10") << 10 << "white"
                        << "olive";
    QTest::newRow("15") << 15 << "white"
                        << "aqua";
    QTest::newRow("16 is the default") << 16 << "white"
                                       << "white";
    QTest::newRow("-1 is the default") << -1 << "x"
                                       << "x";
}

void TestHtmlWriter::colorName() {
    QFETCH(int, index);
    QFETCH(QString, fallback);
    QFETCH(QString, name);
    QCOMPARE(HtmlColorName(index, fallback), name);
}

void TestHtmlWriter::alignName_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("name");
    // Values 0, 1 and 2 name left, center and right; anything else returns the fallback.
    QTest::newRow("0") << 0 << "left";
    QTest::newRow("1") << 1 << "center";
    QTest::newRow("2") << 2 << "right";
    QTest::newRow("3") << 3 << "default";
    QTest::newRow("7") << 7 << "default";
    QTest::newRow("-1") << -1 << "default";
}

void TestHtmlWriter::alignName() {
    QFETCH(int, alignment);
    QFETCH(QString, name);
    QCOMPARE(HtmlAlignName(alignment, QStringLiteral("default")), name);
}

using Steps = std::function<void(HtmlWriter&)>;
// QtTest columns need a registered metatype, so the std::function type is declared here.
Q_DECLARE_METATYPE(Steps)

void TestHtmlWriter::operations_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QByteArray>("text");
    // The title is not escaped for "&", but characters beyond ASCII become decimal references,
    // unlike HtmlEscape's named entities.
    QTest::newRow("head with an unescaped title")
        << Steps([](HtmlWriter& h) { h.HtmlBeginDocument(u"A & B"_qs, 3, 0); })
        << QByteArray("<HTML>\n<HEAD>\n<TITLE>A & B</TITLE>\n<BODY bgcolor=white text=black>\n");
    // 10 gives olive; 99 is out of range, so the text color falls back to black.
    QTest::newRow("title beyond ASCII as references")
        << Steps([](HtmlWriter& h) { h.HtmlBeginDocument(u"Bibliografía €"_qs, 10, 99); })
        << QByteArray("<HTML>\n<HEAD>\n<TITLE>Bibliograf&#237;a &#8364;</TITLE>\n<BODY bgcolor=olive text=black>\n");
    // HtmlSpaces writes no newline, so the paragraph tag follows on the same line.
    QTest::newRow("spaces before a paragraph share its line") << Steps([](HtmlWriter& h) {
        h.HtmlSpaces(2);
        h.HtmlBeginParagraph(0);
    }) << QByteArray("&nbsp;&nbsp;<P align=left>\n");
    QTest::newRow("no spaces for 0 or less") << Steps([](HtmlWriter& h) {
        h.HtmlSpaces(0);
        h.HtmlSpaces(-3);
    }) << QByteArray();
    // HtmlBeginParagraph uses "left" as its fallback for an unknown alignment.
    QTest::newRow("unknown alignment is written left")
        << Steps([](HtmlWriter& h) { h.HtmlBeginParagraph(7); }) << QByteArray("<P align=left>\n");
    QTest::newRow("heading") << Steps([](HtmlWriter& h) { h.HtmlHeading(u"2"_qs, u"Literaturverzeichnis"_qs); })
                             << QByteArray("<H2>\nLiteraturverzeichnis</H2>\n");
    QTest::newRow("heading escaped") << Steps([](HtmlWriter& h) { h.HtmlHeading(u"1"_qs, u"Bücher & mehr"_qs); })
                                     << QByteArray("<H1>\nB&uuml;cher &amp; mehr</H1>\n");
    QTest::newRow("empty text keeps its tags")
        << Steps([](HtmlWriter& h) { h.HtmlStyledText(3, QString()); }) << QByteArray("<I><B></B></I>");
    QTest::newRow("all styles") << Steps([](HtmlWriter& h) { h.HtmlStyledText(7, u"<x>"_qs); })
                                << QByteArray("<I><B><U>&lt;x&gt;</U></B></I>");
    QTest::newRow("underline alone") << Steps([](HtmlWriter& h) { h.HtmlStyledText(4, u"u"_qs); })
                                     << QByteArray("<U>u</U>");
    QTest::newRow("line in the current alignment")
        << Steps([](HtmlWriter& h) { h.HtmlStyledLine(0, 0, QString()); }) << QByteArray("<BR>\n");
    // The writer starts left, so alignment 1 closes that paragraph and opens a centered one; the
    // second line keeps center and opens nothing new.
    QTest::newRow("line in another alignment starts a paragraph") << Steps([](HtmlWriter& h) {
        h.HtmlStyledLine(1, 2, u"x"_qs);
        h.HtmlStyledLine(1, 0, u"y"_qs);
    }) << QByteArray("</P>\n<P align=center>\n<B>x</B><BR>\ny<BR>\n");
    QTest::newRow("paragraph sets the alignment of later lines") << Steps([](HtmlWriter& h) {
        h.HtmlBeginParagraph(2);
        h.HtmlStyledLine(2, 1, u"r"_qs);
    }) << QByteArray("<P align=right>\n<I>r</I><BR>\n");
    // HtmlBeginDocument resets the alignment to left, so the following left line opens no
    // paragraph.
    QTest::newRow("a new document starts left") << Steps([](HtmlWriter& h) {
        h.HtmlBeginParagraph(1);
        h.HtmlBeginDocument(u"t"_qs, 0, 3);
        h.HtmlStyledLine(0, 0, u"z"_qs);
    }) << QByteArray("<P align=center>\n<HTML>\n<HEAD>\n<TITLE>t</TITLE>\n<BODY bgcolor=black text=white>\nz<BR>\n");
    QTest::newRow("line break") << Steps([](HtmlWriter& h) { h.HtmlLineBreak(); }) << QByteArray("<BR>\n");
    QTest::newRow("end") << Steps([](HtmlWriter& h) { h.HtmlEndDocument(); })
                         << QByteArray("</P>\n\n</BODY>\n</HTML>\n");
}

void TestHtmlWriter::operations() {
    QFETCH(Steps, steps);
    QFETCH(QByteArray, text);
    QCOMPARE(written(steps), text);
}

void TestHtmlWriter::failedWriteIsReported() {
    // The buffer is open only for reading, so the first write fails.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    HtmlWriter html(readOnly);
    QVERIFY_THROWS_EXCEPTION(IoError, html.HtmlLineBreak());
}

// No Qt application object is needed, since only buffers and strings are used.
QTEST_APPLESS_MAIN(TestHtmlWriter)
#include "test_htmlwriter.moc"
