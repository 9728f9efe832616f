/*
 * Checks the Utf8Text helpers, which work on UTF-8 bytes directly, against QString on the decoded
 * text. Each row is checked for decoding, trimming, the length without trailing spaces, the last
 * non-space character, and lower and upper case. Rows include broken, cut-off, surrogate and
 * overlong sequences, so the helpers must decode invalid bytes as QString::fromUtf8 does.
 */
#include "utf8text.h"

#include <QtTest>

// The readers that work on UTF-8 rely on these helpers telling what QString's functions tell of the decoded text.
class TestUtf8Text : public QObject {
    Q_OBJECT

private slots:
    void asQStringTellsIt_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ASCII blanks") << QByteArray(" \t\v\f a b \t");
        QTest::newRow("only blanks") << QByteArray(" \t ");
        // Spaces outside ASCII, such as U+00A0, U+2003, U+3000 and U+2028, must be trimmed just as
        // QChar::isSpace trims them.
        QTest::newRow("no-break and em spaces") << QByteArray("\xC2\xA0x y\xE2\x80\x83");
        QTest::newRow("ideographic space, line separator") << QByteArray("\xE3\x80\x80z\xE2\x80\xA8");
        QTest::newRow("only spaces outside ASCII") << QByteArray("\xC2\xA0\xE3\x80\x80");
        QTest::newRow("letters outside ASCII at the ends") << QByteArray("\xC3\xA4 M\xC3\xBCller \xC3\x9F");
        QTest::newRow("beyond the first plane") << QByteArray(" \xF0\x9F\x98\x80 ");
        QTest::newRow("broken byte at the end after a space") << QByteArray("a\xC2\xA0\xFF");
        QTest::newRow("sequence cut off at the end") << QByteArray("a \xE2\x80");
        QTest::newRow("cut-off space before a space") << QByteArray("a\xE2\x80 ");
        // ED A0 80 encodes a surrogate, which UTF-8 forbids, so it must decode to what QString
        // gives for those bytes.
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80 ");
        QTest::newRow("overlong slash") << QByteArray(" \xC0\xAF");
        // Case mappings that change length, such as ß and the fi ligature, and İ must match
        // QString.
        QTest::newRow("case: dotted capital I, sharp s, ligature") << QByteArray("\xC4\xB0stanbul Stra\xC3\x9F"
                                                                                 "e \xEF\xAC\x81");
        QTest::newRow("case: ASCII only") << QByteArray("Title-2 OF x");
    }
    void asQStringTellsIt() {
        QFETCH(QByteArray, utf8);
        const QString text = Utf8Text::toQString(utf8);
        QCOMPARE(text, QString::fromUtf8(utf8));
        QCOMPARE(Utf8Text::toQString(Utf8Text::trimmed(utf8)), text.trimmed());
        qsizetype last = text.size();
        // last becomes the length of the text without trailing spaces, counted in UTF-16 units.
        while (last > 0 && text.at(last - 1).isSpace())
            --last;
        // endWithoutSpace returns a byte count, checked by decoding the bytes it keeps.
        QCOMPARE(Utf8Text::toQString(QByteArrayView(utf8).first(Utf8Text::endWithoutSpace(utf8))), text.left(last));
        // A low surrogate at the end means the character takes two units, so both are taken to
        // rebuild the code point.
        const QString lastChar = text.left(last).right(last > 1 && text.at(last - 1).isLowSurrogate() ? 2 : 1);
        // lastNonSpace must give 0 when the text is empty or all spaces.
        QCOMPARE(Utf8Text::lastNonSpace(utf8), lastChar.isEmpty() ? 0 : lastChar.toUcs4().front());
        std::string out;
        // The same out string is used again for toUpper, so each call must replace its content and
        // not append to it.
        Utf8Text::toLower(utf8, out);
        QCOMPARE(QString::fromStdString(out), text.toLower());
        Utf8Text::toUpper(utf8, out);
        QCOMPARE(QString::fromStdString(out), text.toUpper());
    }

    void byteOrderMarkStaysACharacter() {
        // Unlike QString::fromUtf8, which drops it at the start.
        QCOMPARE(Utf8Text::toQString("\xEF\xBB\xBF"
                                     "a"),
                 QStringView(u"\uFEFFa").toString());
    }
};

QTEST_GUILESS_MAIN(TestUtf8Text)
#include "test_utf8text.moc"
