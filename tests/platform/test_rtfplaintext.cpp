/*
 * Data-driven Qt tests for RtfPlainText. IsRtf tells whether a value contains the control word
 * \rtf1, ofValue returns plain values unchanged and converts RTF ones, and fromRtf turns RTF bytes
 * into plain text. Each _data method fills a table that QtTest feeds, one row at a time, to the
 * slot of the same name without the suffix, where QFETCH reads the columns. Further tests cover
 * malformed input, very deep nesting of groups, and random bytes; for random bytes only that
 * reading ends and that the output size stays bounded are checked.
 */
#include "rtfplaintext.h"

#include <QRandomGenerator>
#include <QtTest>

class TestRtfPlainText : public QObject {
    Q_OBJECT
private slots:
    void isRtf_data();
    void isRtf();
    void plainValueStaysAsItIs_data();
    void plainValueStaysAsItIs();
    void text_data();
    void text();
    void malformed_data();
    void malformed();
    void deepNesting();
    void randomInputEnds();
};

// The rows show that IsRtf looks for the exact lower-case \rtf followed by 1 anywhere in the
// value, not only at its start: "\RTF1" fails, and so does "\rtf" without a version, even at the
// very end.
void TestRtfPlainText::isRtf_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("rtf");
    QTest::newRow("document") << "{\\rtf1\\ansi Hello}" << true;
    QTest::newRow("quoted in plain text") << "The header is \\rtf1 in every file" << true;
    QTest::newRow("plain") << "Hello" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("upper case") << "{\\RTF1 x}" << false;
    QTest::newRow("without version") << "{\\rtf x}" << false;
    // Backslashes and "\rt" that do not begin \rtf1 do not stop the search, so the later \rtf1
    // still counts.
    QTest::newRow("backslashes before") << "a \\ b \\rt \\rtf1" << true;
    QTest::newRow("cut at the end") << "text \\rtf" << false;
}

void TestRtfPlainText::isRtf() {
    QFETCH(QString, value);
    QFETCH(bool, rtf);
    QCOMPARE(RtfPlainText::IsRtf(value), rtf);
    // The byte overload must give the same answer on the UTF-8 form, so both overloads agree on
    // every row.
    QCOMPARE(RtfPlainText::IsRtf(QByteArrayView(value.toUtf8())), rtf);
}

void TestRtfPlainText::plainValueStaysAsItIs_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("text") << "Hello";
    QTest::newRow("empty") << "";
    // Braces, \par and \'e4 without \rtf1 are not converted, so ofValue returns this value
    // unchanged.
    QTest::newRow("braces and backslashes") << "a {b} \\par \\'e4 c";
    QTest::newRow("lines and umlauts") << "Zeile 1\nZeile 2 für Ärzte";
}

void TestRtfPlainText::plainValueStaysAsItIs() {
    QFETCH(QString, value);
    QCOMPARE(RtfPlainText::ofValue(value), value);
}

void TestRtfPlainText::text_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    // A \par between paragraphs gives one newline, but a \par that closes the last paragraph adds
    // none. So "One\par Two\par" gives "One\nTwo", while "One\par\par" leaves one empty paragraph
    // and gives "One\n".
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 One\\par Two\\par}") << "One\nTwo";
    QTest::newRow("last paragraph without mark") << QByteArray("{\\rtf1 One\\par Two}") << "One\nTwo";
    QTest::newRow("empty last paragraph") << QByteArray("{\\rtf1 One\\par\\par}") << "One\n";
    QTest::newRow("empty first paragraph") << QByteArray("{\\rtf1\\par One}") << "\nOne";
    QTest::newRow("empty document") << QByteArray("{\\rtf1\\ansi}") << "";
    QTest::newRow("line break") << QByteArray("{\\rtf1 a\\line b}") << "a\nb";
    // A backslash followed by a line feed counts as a paragraph mark, while bare CR and LF in the
    // source are dropped, as the next row shows.
    QTest::newRow("backslash before line end") << QByteArray("{\\rtf1 a\\\nb}") << "a\nb";
    QTest::newRow("line ends in the source") << QByteArray("{\\rtf1 a\nb\r\nc}") << "abc";
    QTest::newRow("tab") << QByteArray("{\\rtf1 a\\tab b}") << "a\tb";
    // The first space after \b0 only delimits the control word, so only the second of the two
    // spaces reaches the text.
    QTest::newRow("delimiting space") << QByteArray("{\\rtf1\\b bold\\b0  plain}") << "bold plain";
    QTest::newRow("escaped characters") << QByteArray("{\\rtf1 \\{x\\} \\\\}") << "{x} \\";
    QTest::newRow("special characters")
        << QByteArray("{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}")
        << QString::fromUtf8("—–•‘’“”");
    // \~ yields a space, \- yields nothing and \_ yields U+2011.
    QTest::newRow("spaces and hyphens") << QByteArray("{\\rtf1 a\\~b\\-c\\_d}") << QString::fromUtf8("a bc\u2011d");
    // \ansicpg picks the code page for \'hh bytes. Under 1252, 0x80 is the euro sign, and 0x84 and
    // 0x93 are the low and high double quotes.
    QTest::newRow("code page 1252") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 f\\'fcr \\'80 \\'84x\\'93}")
                                    << QString::fromUtf8("für € „x“");
    // Without \ansicpg the bytes still decode here as Windows-1252 would, with 0xf6 giving ö and
    // 0xdf giving ß.
    QTest::newRow("default code page") << QByteArray("{\\rtf1 gr\\'f6\\'dfer}") << QString::fromUtf8("größer");
    QTest::newRow("code page 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}")
                                    << QString::fromUtf8("Привет");
    // Under code page 932 the two escapes form one character together; row "invalid double-byte
    // sequence" shows that the lead byte alone gives U+FFFD.
    QTest::newRow("double-byte code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}") << QString::fromUtf8("あ");
    // \fcharset161 on font 1 makes text in that font decode as Greek, so \'e1\'e2 gives αβ.
    // Switching back to \f0 restores the document's code page for \'e4.
    QTest::newRow("font character set") << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset161 "
                                                      "Arial Greek;}}\\f1 \\'e1\\'e2\\f0  \\'e4}")
                                        << QString::fromUtf8("αβ ä");
    QTest::newRow("unicode") << QByteArray("{\\rtf1 \\u8364?\\u945\\'3f}") << QString::fromUtf8("€α");
    QTest::newRow("unicode above 32767 as negative")
        << QByteArray("{\\rtf1 \\u-3000?}") << QString(QChar(0x10000 - 3000));
    // -10179 + 65536 = 55357 (U+D83D) and -8704 + 65536 = 56832 (U+DE00) form a surrogate pair,
    // which is kept as one character.
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QString::fromUtf8("😀");
    QTest::newRow("skip count 2") << QByteArray("{\\rtf1\\uc2 \\u20013\\'d6\\'d0x}") << QString::fromUtf8("中x");
    QTest::newRow("skip count 0") << QByteArray("{\\rtf1\\uc0 \\u945 b}") << QString::fromUtf8("αb");
    QTest::newRow("skip count belongs to its group")
        << QByteArray("{\\rtf1{\\uc2 \\u945 ab}\\u946 cd}") << QString::fromUtf8("αβd");
    QTest::newRow("skipping ends with the group") << QByteArray("{\\rtf1\\uc3{\\u945 a}b}") << QString::fromUtf8("αb");
    QTest::newRow("control word counts as one skipped character")
        << QByteArray("{\\rtf1 \\u945\\b x}") << QString::fromUtf8("αx");
    // Font, colour and style tables, document information, \*\generator, header and footer groups
    // add no text.
    QTest::newRow("tables and information left out")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                      "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Titel}{\\author Autor}}"
                      "{\\*\\generator Riched20;}{\\header Kopf\\par}{\\footer Fuss\\par}Text}")
        << "Text";
    // A group starting with \* and an unknown word is dropped together with its nested groups,
    // while an unknown word without \* keeps the group's text.
    QTest::newRow("unknown ignorable destination left out") << QByteArray("{\\rtf1 a{\\*\\unknown b{c}}d}") << "ad";
    QTest::newRow("unknown group without star kept") << QByteArray("{\\rtf1 a{\\unknown b}c}") << "abc";
    // Pictures are dropped, whether plain or inside \*\shppict, including their hex data.
    QTest::newRow("picture left out")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e47}{\\*\\shppict{\\pict\\wmetafile8 0100}}b}") << "ab";
    // Of a field only the \fldrslt text is kept; the \fldinst code is dropped.
    QTest::newRow("field result kept, code left out")
        << QByteArray("{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}.}") << "see link.";
    // The list numbers in \pntext and \listtext groups are dropped, so only the item text and the
    // paragraph newline remain.
    QTest::newRow("list numbers left out")
        << QByteArray("{\\rtf1{\\pntext 1.\\tab}One\\par{\\listtext\\pard\\plain \\'b7\\tab}Two}") << "One\nTwo";
    // \bin3 makes the three bytes after its delimiting space raw data, so "{}\" there neither
    // opens nor closes groups.
    QTest::newRow("binary data left out") << QByteArray("{\\rtf1 a\\bin3 {}\\b}") << "ab";
    // Reading stops when the outermost group closes, and text after it is dropped.
    QTest::newRow("text after the document left out") << QByteArray("{\\rtf1 a}b\\par c") << "a";
    // With no opening brace, the text around \rtf1 is kept, and the control word with its
    // delimiting space is removed.
    QTest::newRow("rtf1 in the middle of plain text") << QByteArray("Hello \\rtf1 world") << "Hello world";
    // Bytes above 127 that are not escapes are read as UTF-8.
    QTest::newRow("raw UTF-8 in a stored value")
        << QString::fromUtf8("{\\rtf1 Grüße}").toUtf8() << QString::fromUtf8("Grüße");
    QTest::newRow("control characters dropped") << QByteArray("{\\rtf1 a\\'00\\'0ab\\u13?c}") << "abc";
}

void TestRtfPlainText::text() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(RtfPlainText::fromRtf(rtf), expected);
    // ofValue must convert exactly the values that IsRtf flags and return the rest unchanged, so
    // each row also checks it on the decoded string.
    QCOMPARE(RtfPlainText::ofValue(QString::fromUtf8(rtf)),
             RtfPlainText::IsRtf(QString::fromUtf8(rtf)) ? expected : QString::fromUtf8(rtf));
}

void TestRtfPlainText::malformed_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    // Input that ends inside groups still gives the text read so far, as though the groups had
    // been closed.
    QTest::newRow("cut off") << QByteArray("{\\rtf1 abc\\par de") << "abc\nde";
    QTest::newRow("closing braces too many") << QByteArray("{\\rtf1 a}}}") << "a";
    // Closing braces before any group has opened are ignored.
    QTest::newRow("closing braces before the document") << QByteArray("}}{\\rtf1 a}") << "a";
    QTest::newRow("cut-off hex escape") << QByteArray("{\\rtf1 a\\'e") << "a";
    // A \' without two hex digits after it is dropped, and the characters that follow are kept as
    // text.
    QTest::newRow("invalid hex escape") << QByteArray("{\\rtf1 a\\'zzb}") << "azzb";
    QTest::newRow("cut-off control word") << QByteArray("{\\rtf1 a\\") << "a";
    QTest::newRow("cut-off unicode skip") << QByteArray("{\\rtf1 a\\u945") << QString::fromUtf8("aα");
    QTest::newRow("huge unicode number") << QByteArray("{\\rtf1 \\u99999999999999999999 a\\fs99999999999 b}")
                                         << QString(QChar(QChar::ReplacementCharacter)) + "b";
    // -70000 lies below the signed 16-bit range, so it gives U+FFFD, and ? is still skipped.
    QTest::newRow("unicode number out of range")
        << QByteArray("{\\rtf1 \\u-70000?x}") << QString(QChar(QChar::ReplacementCharacter)) + "x";
    // A high surrogate not followed by a low one becomes U+FFFD.
    QTest::newRow("lone surrogate") << QByteArray("{\\rtf1 \\u-10179?x}")
                                    << QString(QChar(QChar::ReplacementCharacter)) + "x";
    // A skip count of 2147483647 skips "abc" up to the brace that closes the document, and d after
    // it is dropped.
    QTest::newRow("huge skip count") << QByteArray("{\\rtf1\\uc2147483647\\u945 abc}d}") << QString::fromUtf8("α");
    // A \bin length beyond the remaining input takes the rest of it.
    QTest::newRow("huge binary length") << QByteArray("{\\rtf1 a\\bin2147483647 xyz}") << "a";
    // An \ansicpg that names no known code page keeps the default decoding, so 0xe4 still gives ä.
    QTest::newRow("unknown code page") << QByteArray("{\\rtf1\\ansicpg99999 \\'e4}") << QString::fromUtf8("ä");
    QTest::newRow("invalid double-byte sequence")
        << QByteArray("{\\rtf1\\ansicpg932 \\'82}") << QString(QChar(QChar::ReplacementCharacter));
    QTest::newRow("cut-off font table") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Ari") << "";
    QTest::newRow("only a backslash") << QByteArray("\\") << "";
}

void TestRtfPlainText::malformed() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(RtfPlainText::fromRtf(rtf), expected);
}

// 100000 nested groups must be read through. The first case keeps text from inside and after them,
// the second drops them all inside an ignorable destination, and the third leaves them all
// unclosed.
void TestRtfPlainText::deepNesting() {
    const int depth = 100000;
    QCOMPARE(RtfPlainText::fromRtf("{\\rtf1 " + QByteArray(depth, '{') + "x" + QByteArray(depth, '}') + "y}"),
             QStringLiteral("xy"));
    QCOMPARE(RtfPlainText::fromRtf("{\\rtf1 a{\\*\\skipped " + QByteArray(depth, '{') + "x" + QByteArray(depth, '}') +
                                   "}b}"),
             QStringLiteral("ab"));
    QCOMPARE(RtfPlainText::fromRtf("{\\rtf1 " + QByteArray(depth, '{') + "x"), QStringLiteral("x"));
}

// Random input, biased towards RTF's own characters, is read to its end.
void TestRtfPlainText::randomInputEnds() {
    // Braces and backslashes appear more than once so they are drawn more often, and the letters
    // of rtf, bin and u plus the hex digits make control words and escapes likely.
    const QByteArray alphabet = "{}{}\\\\\\'*;- 0123456789abcdefuxbinrtf\r\n";
    // A fixed seed makes every run read the same inputs.
    QRandomGenerator random(20240305);
    for (int round = 0; round < 300; ++round) {
        // Odd rounds start with a document header, and even rounds start with arbitrary bytes.
        QByteArray input = round % 2 ? QByteArray("{\\rtf1 ") : QByteArray();
        const int length = int(random.bounded(4000));
        for (int i = 0; i < length; ++i) {
            // About one byte in four is drawn from all 256 values instead of the alphabet.
            const bool anyByte = random.bounded(4) == 0;
            input += anyByte ? char(random.bounded(256)) : alphabet.at(random.bounded(int(alphabet.size())));
        }
        const QString text = RtfPlainText::fromRtf(input);
        // Apart from ending, the only check is that the text holds at most two UTF-16 units per
        // input byte, plus one.
        QVERIFY(text.size() <= 2 * input.size() + 1);
    }
}

QTEST_GUILESS_MAIN(TestRtfPlainText)
#include "test_rtfplaintext.moc"
