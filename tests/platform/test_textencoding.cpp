/*
 * Tests the file encoding helpers on files written to a temporary directory. IsUTF8File tells
 * whether a file begins with a UTF-8 byte-order mark, and ConvertFileToUTF8 returns a file's
 * content as UTF-8 with LF line ends and a final LF. IconvToUtf8 converts bytes from a named
 * encoding in strict or lenient mode, and Utf8FileLines reads a plain UTF-8 file in chunks, one
 * line at a time. Each row writes its bytes into a new numbered file through writeFile. The line
 * reader is checked against the lines of ConvertFileToUTF8, so the two must agree, and a missing
 * file must raise TextFileError.
 */
#include "testfiles.h"
#include "textencoding.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

class TestTextEncoding : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Numbers the files, so each row writes a new file instead of overwriting an earlier one.
    int files_ = 0;

    // Writes the bytes under the next file name in the temporary directory; the tests use the
    // returned string as the file's path.
    QString writeFile(const QByteArray& bytes) {
        return ::writeFile(dir_.filePath(QStringLiteral("file%1.bib").arg(++files_)), bytes);
    }

    // The text in UTF-16 with its byte-order mark.
    static QByteArray utf16(QStringConverter::Encoding encoding, QStringView text) {
        // WriteBom puts the mark before the first character, and the UTF-16 rows rely on that mark
        // being there.
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        return encoder.encode(text);
    }

private slots:
    // Only the full three-byte mark EF BB BF at the start counts. UTF-8 text without it, UTF-16
    // marks, two bytes of the mark and an empty file all give false.
    void isUtf8File_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("expected");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF@book{a,\n") << true;
        QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF") << true;
        QTest::newRow("UTF-8 without mark") << QByteArray("M\xC3\xBCller\n") << false;
        QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFE@\x00", 4) << false;
        QTest::newRow("UTF-16 BE mark") << QByteArray("\xFE\xFF\x00@", 4) << false;
        QTest::newRow("part of a mark") << QByteArray("\xEF\xBB") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void isUtf8File() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, expected);
        QCOMPARE(IsUTF8File(writeFile(bytes)), expected);
    }

    // Every non-empty result ends with LF, CR LF and lone CR become LF, and a UTF-8 mark is
    // dropped; an empty file stays empty.
    void convert_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray text("M\xC3\xBCller\nzweite Zeile\n");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("ASCII, last line without end") << QByteArray("a\nb") << QByteArray("a\nb\n");
        QTest::newRow("UTF-8 without mark") << QByteArray("M\xC3\xBCller\nzweite Zeile") << text;
        QTest::newRow("UTF-8 mark dropped") << QByteArray("\xEF\xBB\xBFM\xC3\xBCller\r\nzweite Zeile\r\n") << text;
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("a\nb\n");
        QTest::newRow("CR alone") << QByteArray("a\rb\r") << QByteArray("a\nb\n");
        // "\r\n\r\n\n" gives three line ends, so CR LF counts as one end, not two.
        QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\n\nb") << QByteArray("a\n\n\nb\n");
        // UTF-16 input is recognised by its mark and re-encoded as UTF-8, with line ends turned
        // into LF as for any other input.
        QTest::newRow("UTF-16 LE") << utf16(QStringConverter::Utf16LE, u"M\u00fcller\r\nz\n")
                                   << QByteArray("M\xC3\xBCller\nz\n");
        QTest::newRow("UTF-16 BE") << utf16(QStringConverter::Utf16BE, u"M\u00fcller\r\nz\r")
                                   << QByteArray("M\xC3\xBCller\nz\n");
        QTest::newRow("UTF-16 LE beyond the first plane")
            << utf16(QStringConverter::Utf16LE, u"\U0001F600") << QByteArray("\xF0\x9F\x98\x80\n");
        // Bytes that are not valid UTF-8 are read as an 8-bit encoding; here 0xFC and 0xDF decode
        // to ü and ß.
        QTest::newRow("ISO-8859-1") << QByteArray("M\xFCller\r\nStra\xDF"
                                                  "e\r\n")
                                    << QByteArray("M\xC3\xBCller\nStra\xC3\x9F"
                                                  "e\n");
        // 0x93, 0x94, 0x96, 0x80 and 0x85 decode as in Windows-1252, to quotes, an en dash, the
        // euro sign and an ellipsis, not to ISO-8859-1 control characters.
        QTest::newRow("not UTF-8: Windows-1252, quotes, dashes and euro")
            << QByteArray("\x93Zitat\x94 \x96 5 \x80 \x85\n")
            << QString::fromUtf8("\u201CZitat\u201D \u2013 5 \u20AC \u2026\n").toUtf8();
        QTest::newRow("UTF-8 beyond the first plane")
            << QByteArray("\xF0\x9F\x98\x80\n") << QByteArray("\xF0\x9F\x98\x80\n");
        // A lone 0xC3 at the end makes the whole file non-UTF-8, so it is decoded as 8-bit and
        // becomes Ã, which is C3 83 in UTF-8.
        QTest::newRow("cut-off UTF-8 sequence is 8-bit") << QByteArray("ab\xC3") << QByteArray("ab\xC3\x83\n");
        // C0 AF is an overlong form that UTF-8 forbids, so the bytes become À and ¯, written as C3
        // 80 and C2 AF.
        QTest::newRow("overlong form is 8-bit") << QByteArray("\xC0\xAF") << QByteArray("\xC3\x80\xC2\xAF\n");
        // After the LE mark, 3D D8 is the high surrogate D83D with no low surrogate after it, so
        // it becomes U+FFFD (EF BF BD), and the a is kept.
        QTest::newRow("UTF-16 broken pair") << QByteArray("\xFF\xFE\x3D\xD8"
                                                          "a\x00",
                                                          6)
                                            << QByteArray("\xEF\xBF\xBD"
                                                          "a\n");
        // After the BE mark, 00 61 gives a, and the leftover single byte becomes U+FFFD.
        QTest::newRow("UTF-16 odd last byte") << QByteArray("\xFE\xFF\x00"
                                                            "a\x00",
                                                            5)
                                              << QByteArray("a\xEF\xBF\xBD\n");
        // A {%encoding name} line declares the encoding of the file. The line itself is kept, and
        // 0x80 under cp1252 becomes the euro sign, E2 82 AC.
        QTest::newRow("declared cp1252") << QByteArray("{%encoding cp1252}\n\x80 5\n")
                                         << QByteArray("{%encoding cp1252}\n\xE2\x82\xAC 5\n");
        // The declared name is read up to the first blank, so iso88591 is still recognised and
        // 0xE9 becomes é.
        QTest::newRow("declared name ends at a blank")
            << QByteArray("{%encoding iso88591 }\n\xE9\n") << QByteArray("{%encoding iso88591 }\n\xC3\xA9\n");
        // With an unknown name the bytes stay as they are, but CR LF still becomes LF.
        QTest::newRow("declared encoding unknown: unchanged")
            << QByteArray("{%encoding nonsense}\r\n\xE9\n") << QByteArray("{%encoding nonsense}\n\xE9\n");
        // Declared utf8 with bytes that are not UTF-8 also keeps them unchanged, with no fall-back
        // to 8-bit.
        QTest::newRow("declared UTF-8, invalid bytes: unchanged")
            << QByteArray("{%encoding utf8}\n\xE9\n") << QByteArray("{%encoding utf8}\n\xE9\n");
    }
    void convert() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        QCOMPARE(ConvertFileToUTF8(writeFile(bytes)), expected);
    }

    void iconvConversion_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QString>("strict"); // "<none>" when the strict conversion fails
        QTest::addColumn<QString>("lenient");
        // Strict mode returns nothing on an invalid or cut-off sequence, and lenient mode puts
        // U+FFFD in its place. An unknown encoding gives nothing in both modes.
        QTest::newRow("Latin-1") << QByteArray("f\xFCr") << QByteArray("ISO-8859-1") << QString::fromUtf8("für")
                                 << QString::fromUtf8("für");
        QTest::newRow("Shift-JIS") << QByteArray("\x82\xA0") << QByteArray("CP932") << QString::fromUtf8("あ")
                                   << QString::fromUtf8("あ");
        QTest::newRow("invalid byte") << QByteArray("a\xFF"
                                                    "b")
                                      << QByteArray("UTF-8") << QString("<none>") << QString::fromUtf8("a\uFFFDb");
        QTest::newRow("cut-off sequence")
            << QByteArray("a\x82") << QByteArray("CP932") << QString("<none>") << QString::fromUtf8("a\uFFFD");
        QTest::newRow("unknown encoding")
            << QByteArray("a") << QByteArray("NO-SUCH-SET") << QString("<none>") << QString("<none>");
    }

    void iconvConversion() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, from);
        QFETCH(QString, strict);
        QFETCH(QString, lenient);
        const auto text = [](const std::optional<QByteArray>& utf8) {
            return utf8 ? QString::fromUtf8(*utf8) : QStringLiteral("<none>");
        };
        // The last argument selects lenient mode: false here, true on the next line.
        QCOMPARE(text(IconvToUtf8(bytes, from.constData(), false)), strict);
        QCOMPARE(text(IconvToUtf8(bytes, from.constData(), true)), lenient);
    }

    // A file of plain UTF-8 is read line by line, in chunks of any size, giving the lines of the converted whole text;
    // any other file is left to the conversion.
    void linesOfALargeFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("streamed");
        // streamed is what open must return. A leading mark is accepted, while a broken or cut-off
        // sequence, CR, NUL, UTF-16 or a {%encoding} line makes open refuse the file.
        QTest::newRow("plain") << QByteArray("a\nbc\n\nd") << true;
        QTest::newRow("last line ended") << QByteArray("a\n") << true;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("characters of two to four bytes")
            << QByteArray("\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\nx\xF0\x9F\x98\x80y\n") << true;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "a\nb")
                                         << true;
        QTest::newRow("byte-order mark only") << QByteArray("\xEF\xBB\xBF") << true;
        // Broken bytes after a leading mark do not make open refuse the file; the lines read must
        // still equal those of the conversion.
        QTest::newRow("byte-order mark, broken bytes") << QByteArray("\xEF\xBB\xBF"
                                                                     "a\xFF\n\xC3")
                                                       << true;
        // A mark at the start of a later line, not of the file, still leaves the file streamable.
        QTest::newRow("byte-order mark beginning a later line") << QByteArray("a\n\xEF\xBB\xBF"
                                                                              "b\n")
                                                                << true;
        QTest::newRow("broken sequence") << QByteArray("a\xC3(\nb") << false;
        QTest::newRow("sequence cut off at the end") << QByteArray("a\n\xE2\x82") << false;
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << false;
        QTest::newRow("NUL") << QByteArray("a\0b", 3) << false;
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE"
                                              "a\0",
                                              4)
                                << false;
        QTest::newRow("declared encoding") << QByteArray("{%encoding latin1}\nx") << false;
    }
    void linesOfALargeFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, streamed);
        const QString file = writeFile(bytes);
        // Each line of the converted text decoded on its own, as the line reader of a whole text decodes it.
        QStringList expected;
        for (const QByteArray& line : ConvertFileToUTF8(file).split('\n'))
            expected.append(QString::fromUtf8(line));
        // Because of that final LF, split leaves one empty element at the end. For an empty file
        // the only element is that empty one, so no lines are expected.
        expected.removeLast(); // every line ends with LF
        // Chunks of 1, 2 and 3 bytes split the mark and the two- to four-byte sequences across
        // reads, while 4096 takes each test file in one read.
        for (const qsizetype chunk : {1, 2, 3, 5, 4096}) {
            Utf8FileLines lines(file, chunk);
            // Files that open refuses are left to the conversion, so nothing more is checked for
            // them.
            QCOMPARE(lines.open(), streamed);
            if (!streamed) continue;
            // count must give the number of lines before any line is read.
            QCOMPARE(lines.count(), expected.size());
            QStringList read;
            for (QString line; lines.next(line);)
                read.append(line);
            QCOMPARE(read, expected);
            // The same lines as bytes, for readers that work on UTF-8 themselves.
            Utf8FileLines views(file, chunk);
            QVERIFY(views.open());
            // validUtf8 must be false when the file starts with the mark, even one followed by
            // broken bytes, and true for every other file that opens.
            QCOMPARE(views.validUtf8(), !bytes.startsWith("\xEF\xBB\xBF"));
            QStringList readBytes;
            for (QByteArrayView line; views.next(line);)
                readBytes.append(QString::fromUtf8(line));
            QCOMPARE(readBytes, expected);
        }
    }

    // For a file that does not exist, both IsUTF8File and ConvertFileToUTF8 throw TextFileError,
    // and the message must contain the path.
    void missingFileIsReported() {
        const QString missing = dir_.filePath(QStringLiteral("missing.bib"));
        QVERIFY_THROWS_EXCEPTION(TextFileError, IsUTF8File(missing));
        try {
            ConvertFileToUTF8(missing);
            // Reached only when ConvertFileToUTF8 throws nothing.
            QFAIL("no failure reported");
        } catch (const TextFileError& e) {
            QVERIFY(e.message().contains(missing));
        }
    }
};

QTEST_GUILESS_MAIN(TestTextEncoding)
#include "test_textencoding.moc"
