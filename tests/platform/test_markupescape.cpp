/*
 * Checks EscapeMarkup in each of its four MarkupMode values against a table of inputs and expected
 * outputs. escape_data builds rows of mode, input and expected text, and escape runs each row
 * through EscapeMarkup and compares the result. The rows cover markup characters, the CDATA end
 * sequence, control characters, non-characters, lone surrogates, text beyond ASCII and empty
 * input.
 */
#include "markupescape.h"

#include <QtTest>

// Registers MarkupMode as a metatype so it can be a QTest data column; addColumn<MarkupMode> and
// QFETCH need this to compile.
Q_DECLARE_METATYPE(MarkupMode)

namespace {

// Builds a string from raw UTF-16 code units, so that rows can hold lone surrogates and
// non-characters, which a u"" literal cannot spell as escapes.
QString units(std::initializer_list<char16_t> codes) {
    QString s;
    for (char16_t c : codes)
        s += QChar(c);
    return s;
}

} // namespace

class TestMarkupEscape : public QObject {
    Q_OBJECT
private slots:
    void escape_data() {
        QTest::addColumn<MarkupMode>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        constexpr MarkupMode Minimal = MarkupMode::XmlMinimal, Xml = MarkupMode::XmlText, Html = MarkupMode::Html,
                             Ascii = MarkupMode::HtmlAscii;
        // This input is shared by all four modes. The XML modes drop U+0001, U+001F and form feed,
        // and keep tab, newline, carriage return, DEL, the C1 controls and the no-break space. The
        // HTML modes also drop DEL and the C1 controls, keep the form feed, and write the no-break
        // space as &#160;.
        const QString controls = QString::fromUtf8("a\x01\x1F\tb\nc\rd\x7F\x0C"
                                                   "e\xC2\x80\xC2\x9F"
                                                   "f\xC2\xA0");

        // What XML requires, and no more: a data file for programs.
        QTest::newRow("minimal: markup") << Minimal << u"A & B < C > D \"q\" 'a'"_qs
                                         << u"A &amp; B &lt; C > D \"q\" 'a'"_qs;
        QTest::newRow("minimal: end of a CDATA section") << Minimal << u"x]]>y]>z]]]>"_qs << u"x]]&gt;y]>z]]]&gt;"_qs;
        // The dropped \x01 joins the brackets around it into ]]>, and the expected ]]&gt; shows
        // that the escape applies to the joined text.
        QTest::newRow("minimal: ]]> left by a dropped character")
            << Minimal << QString::fromUtf8("]\x01]>") << u"]]&gt;"_qs;
        QTest::newRow("minimal: controls") << Minimal << controls
                                           << QString::fromUtf8("a\tb\nc\rd\x7F"
                                                                "e\xC2\x80\xC2\x9F"
                                                                "f\xC2\xA0");
        // Only U+FFFE and U+FFFF are removed here; U+FDD0 stays.
        QTest::newRow("minimal: non-characters")
            << Minimal << units({u'a', 0xFFFE, 0xFFFF, 0xFDD0, u'b'}) << units({u'a', 0xFDD0, u'b'});
        QTest::newRow("minimal: lone surrogates") << Minimal << units({0xD800, u'a', 0xDC00, u'b', 0xD83D}) << u"ab"_qs;
        QTest::newRow("minimal: beyond ASCII stays") << Minimal << u"München 😀 €"_qs << u"München 😀 €"_qs;
        QTest::newRow("minimal: entities are escaped again") << Minimal << u"&amp;"_qs << u"&amp;amp;"_qs;

        // Every markup character as an entity.
        QTest::newRow("text: markup") << Xml << u"a & <b> \"c\" 'd'"_qs << u"a &amp; &lt;b&gt; \"c\" 'd'"_qs;
        QTest::newRow("text: end of a CDATA section") << Xml << u"]]>"_qs << u"]]&gt;"_qs;
        QTest::newRow("text: controls") << Xml << controls
                                        << QString::fromUtf8("a\tb\nc\rd\x7F"
                                                             "e\xC2\x80\xC2\x9F"
                                                             "f\xC2\xA0");
        QTest::newRow("text: non-characters and lone surrogates")
            << Xml << units({0xFFFE, u'(', 0xDFFF, 0xD83D, 0xDE00, 0xD800, u')', 0xFFFF}) << u"(😀)"_qs;

        // An HTML page without a character set: ASCII only.
        QTest::newRow("html: markup and umlauts") << Html << u"Müller & Söhne <GmbH> \"x\" 'y'"_qs
                                                  << u"M&uuml;ller &amp; S&ouml;hne &lt;GmbH&gt; &quot;x&quot; 'y'"_qs;
        QTest::newRow("html: references") << Html << u"€ ł 😀 e\u0301"_qs << u"&#8364; &#322; &#128512; e&#769;"_qs;
        QTest::newRow("html: controls") << Html << controls
                                        << u"a\tb\nc\rd\x0C"
                                           "ef&#160;"_qs;
        QTest::newRow("html: non-characters stay") << Html << units({0xFFFE, 0xFDD0}) << u"&#65534;&#64976;"_qs;
        QTest::newRow("html: lone surrogates") << Html << units({0xD800, u'x', 0xDC00}) << u"&#65533;x&#65533;"_qs;

        // The same page's title: markup stays.
        QTest::newRow("ascii: markup stays") << Ascii << u"A & B <C> \"q\""_qs << u"A & B <C> \"q\""_qs;
        QTest::newRow("ascii: references") << Ascii << u"Bibliografía €"_qs << u"Bibliograf&#237;a &#8364;"_qs;
        QTest::newRow("ascii: controls") << Ascii << controls
                                         << u"a\tb\nc\rd\x0C"
                                            "ef&#160;"_qs;
        QTest::newRow("ascii: lone surrogate") << Ascii << units({u'x', 0xDBFF}) << u"x&#65533;"_qs;

        // Adds one empty-input row per mode, named by the enum's integer value so that the four
        // row names differ.
        for (MarkupMode mode : {Minimal, Xml, Html, Ascii})
            QTest::addRow("empty %d", int(mode)) << mode << QString() << QString();
    }
    void escape() {
        QFETCH(MarkupMode, mode);
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(EscapeMarkup(text, mode), escaped);
    }
};

QTEST_APPLESS_MAIN(TestMarkupEscape)
#include "test_markupescape.moc"
