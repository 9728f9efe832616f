/*
 * Checks GettextCatalog against gettext translation files: PO text parsed by parsePo, binary MO
 * data built in memory by moFile and parsed by parseMo, files opened through load, and file lookup
 * through findFile. The MO tests share one sample message list. It is encoded in both byte orders,
 * and also patched at fixed header and table offsets to make broken inputs. Every parse failure is
 * expected as an IoError whose message names the file, and for PO files also the line. Lookups go
 * through translateId, translate and translateContext, which return a null QString when no
 * translation applies.
 */
#include "gettextcatalog.h"
#include "ioerror.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// One message as laid out in an MO file: original may carry a context before a 0x04 byte or a
// plural pair joined by a zero byte, and translation is stored the same way.
struct MoMessage {
    QByteArray original;
    QByteArray translation;
};

// A ".mo" file as msgfmt lays it out: header, the two tables of (length, offset), then the zero-ended texts.
QByteArray moFile(const QList<MoMessage>& messages, bool bigEndian) {
    // Worked numbers for the five sample messages: originals table at 28 (seven 32-bit header
    // words), translations at 28 + 40 = 68, and the text pool at 68 + 40 = 108.
    const quint32 count = quint32(messages.size());
    const quint32 originals = 28;
    const quint32 translations = originals + 8 * count;
    quint32 pool = translations + 8 * count;
    QByteArray head, table1, table2, texts;
    // Writes one 32-bit word in the chosen byte order, so the same builder feeds both byte-order
    // branches of the parser.
    const auto put = [bigEndian](QByteArray& out, quint32 v) {
        char b[4];
        if (bigEndian)
            qToBigEndian(v, b);
        else
            qToLittleEndian(v, b);
        out.append(b, 4);
    };
    // Seven header words: magic, revision 0, message count, the two table offsets, then an empty
    // hash table whose offset is set to the pool.
    for (quint32 v : {0x950412deU, 0U, count, originals, translations, 0U, pool})
        put(head, v);
    // Each table entry is (length without the closing zero, absolute offset). Offsets add the
    // running pool size, so texts lie back to back, all originals first and then all translations.
    for (const MoMessage& m : messages) {
        put(table1, quint32(m.original.size()));
        put(table1, pool + quint32(texts.size()));
        // The appended zero is not counted in the length written just above.
        texts += m.original + '\0';
    }
    for (const MoMessage& m : messages) {
        put(table2, quint32(m.translation.size()));
        put(table2, pool + quint32(texts.size()));
        texts += m.translation + '\0';
    }
    return head + table1 + table2 + texts;
}

// Covers the header entry (empty original, declaring ISO-8859-1 so later bytes decode as Latin-1),
// a context message, a plural pair, non-ASCII text, and a message with an empty translation.
QList<MoMessage> sampleMessages() {
    return {{"", "Content-Type: text/plain; charset=ISO-8859-1\nLanguage: de\n"},
            {"unit_resourcestrings.rs_ja\x04Ja", "Yes"},
            {"Datensatz\0Datens\xE4tze"_qba, "record\0records"_qba},
            {"Gr\xFC\xDF"
             "e",
             "Gr\xFC\xDF"
             "e!"},
            {"Leer", ""}};
}

} // namespace

class TestGettext : public QObject {
    Q_OBJECT

private slots:
    // Loads the PO fixture under QUORIX_TEST_DATA through load and checks header fields, entry
    // order and the lookup rules.
    void readsPoFile() {
        const GettextCatalog catalog = GettextCatalog::load(QStringLiteral(QUORIX_TEST_DATA "/quorix.en.po"));
        QCOMPARE(catalog.headerField("language"), QStringLiteral("en"));
        QCOMPARE(catalog.headerField("Project-Id-Version"), QStringLiteral("Quorix"));
        // An absent header field gives a null QString.
        QCOMPARE(catalog.headerField("Missing"), QString());

        QStringList ids;
        // Entries come in file order, and the same id with different contexts appears once for
        // each context.
        for (const GettextEntry& e : catalog.entries())
            ids << e.id;
        // fuzzy, untranslated and obsolete messages are not translations
        QCOMPARE(ids, QStringList({"Ja", "Quorix beenden", "Zeile 1\nZeile 2", "Datensatz", "Jahr", "Jahr", "Oktal"}));
        QCOMPARE(catalog.entries().at(0).context, QStringLiteral("unit_resourcestrings.rs_ja"));
        QCOMPARE(catalog.entries().at(2).context, QString());

        // translateContext matches on the context alone, whatever the id.
        QCOMPARE(catalog.translateContext("unit_resourcestrings.rs_quorixbeenden"), QStringLiteral("Quit Quorix"));
        QCOMPARE(catalog.translate("unit_resourcestrings.rs_ja", "Ja"), QStringLiteral("Yes"));
        QCOMPARE(catalog.translateId("Zeile 1\nZeile 2"), QStringLiteral("Line 1\nLine 2\t\"quoted\" \\ back"));
        QCOMPARE(catalog.translateId("Datensatz"), QStringLiteral("record"));
        QCOMPARE(catalog.translateId("Oktal"), QStringLiteral("ABü"));
        QCOMPARE(catalog.translate("tform1.jahr.caption", "Jahr"), QStringLiteral("Year (column)"));
        QCOMPARE(catalog.translateId("Jahr"), QStringLiteral("Year")); // the message without context is preferred
        QCOMPARE(catalog.translateId("Ja"), QStringLiteral("Yes"));    // else any context will do
        // Each of these lookups is expected to give a null result, not an empty string.
        QVERIFY(catalog.translateId("Unsicher").isNull());
        QVERIFY(catalog.translateId("Auch unsicher").isNull());
        QVERIFY(catalog.translateId("Leer").isNull());
        QVERIFY(catalog.translateId("Alt").isNull());
        // An empty context only matches messages without context; unlike translateId, it does not
        // fall back to the "Ja" message that has one.
        QVERIFY(catalog.translate("", "Ja").isNull());
        QVERIFY(catalog.translateContext("nothing").isNull());
    }

    // Each row declares a charset in the header and writes one message in it; both id and text
    // must decode to the expected string.
    void poCharacterSets_data() {
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ISO-8859-1") << QByteArray("ISO-8859-1")
                                    << QByteArray("Gr\xFC\xDF"
                                                  "e")
                                    << "Grüße";
        QTest::newRow("latin1") << QByteArray("latin1") << QByteArray("\xE9t\xE9") << "été";
        QTest::newRow("ISO-8859-15") << QByteArray("ISO-8859-15") << QByteArray("5 \xA4") << "5 €";
        QTest::newRow("CP1252") << QByteArray("CP1252")
                                << QByteArray("\x84"
                                              "a\x93")
                                << "„a“";
        QTest::newRow("utf-8 lower case") << QByteArray("utf-8")
                                          << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                                        "e")
                                          << "Grüße";
        // The template placeholder "CHARSET" is expected to be decoded as UTF-8.
        QTest::newRow("template placeholder") << QByteArray("CHARSET") << QByteArray("\xC3\xBC") << "ü";
    }
    void poCharacterSets() {
        QFETCH(QByteArray, charset);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        // Header entry whose Content-Type line ends in an escaped \n inside the quotes, a blank
        // line, then one message whose id and text are the same raw bytes.
        const QByteArray po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=" + charset +
                              "\\n\"\n\nmsgid \"" + bytes + "\"\nmsgstr \"" + bytes + "\"\n";
        const GettextCatalog catalog = GettextCatalog::parsePo(po, "test.po");
        // The header entry is not listed among entries, so exactly one remains.
        QCOMPARE(catalog.entries().size(), 1);
        QCOMPARE(catalog.entries().at(0).id, expected);
        QCOMPARE(catalog.entries().at(0).text, expected);
    }

    // A leading UTF-8 byte-order mark and CRLF line ends are accepted, and with no header the text
    // is decoded as UTF-8.
    void poWithoutHeaderIsUtf8() {
        const GettextCatalog catalog =
            GettextCatalog::parsePo("\xEF\xBB\xBFmsgid \"K\xC3\xBCrzel\"\r\nmsgstr \"Key\"\r\n", "x.po");
        QCOMPARE(catalog.translateId(QStringLiteral("Kürzel")), QStringLiteral("Key"));
    }

    void malformedPo_data() {
        QTest::addColumn<QByteArray>("po");
        QTest::addColumn<int>("line");
        QTest::newRow("unclosed quote") << QByteArray("msgid \"a\"\nmsgstr \"b\n") << 2;
        QTest::newRow("unknown keyword") << QByteArray("msgid \"a\"\nmsgstr \"b\"\n\nmsgtext \"c\"\n") << 4;
        QTest::newRow("msgstr without msgid") << QByteArray("# note\nmsgstr \"b\"\n") << 2;
        QTest::newRow("message without msgstr at the end")
            << QByteArray("msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\n") << 4;
        QTest::newRow("two msgids") << QByteArray("msgid \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n") << 2;
        QTest::newRow("text without keyword") << QByteArray("\"loose\"\n") << 1;
        QTest::newRow("unknown escape") << QByteArray("msgid \"a\"\nmsgstr \"\\q\"\n") << 2;
        QTest::newRow("text after quote") << QByteArray("msgid \"a\" x\nmsgstr \"b\"\n") << 1;
        QTest::newRow("keyword without text") << QByteArray("msgid\nmsgstr \"b\"\n") << 1;
        // A msgstr index that is not a number is an error on its own line.
        QTest::newRow("bad plural index") << QByteArray("msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[x] \"b\"\n") << 3;
        QTest::newRow("second msgstr") << QByteArray("msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n") << 3;
        // msgctxt coming after msgid is rejected at the msgctxt line.
        QTest::newRow("msgctxt inside message") << QByteArray("msgid \"a\"\nmsgctxt \"b\"\nmsgstr \"c\"\n") << 2;
        // A backslash just before the line end is an error on that line; it does not join the next
        // line.
        QTest::newRow("backslash at line end") << QByteArray("msgid \"a\\\nmsgstr \"c\"\n") << 1;
    }
    void malformedPo() {
        QFETCH(QByteArray, po);
        QFETCH(int, line);
        try {
            GettextCatalog::parsePo(po, "broken.po");
            QFAIL("no error");
        } catch (const IoError& e) {
            // The message must quote the file name as given and contain "line N:" for the row's
            // line.
            QVERIFY2(e.message().contains(QStringLiteral("\"broken.po\"")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("line %1:").arg(line)), qPrintable(e.message()));
        }
    }

    // Bytes invalid in the effective charset, or a charset the decoder does not know, must make
    // the whole parse fail. The first row has no header, so UTF-8 applies and byte 0xFF is
    // invalid.
    void badTextInDeclaredCharset_data() {
        QTest::addColumn<QByteArray>("po");
        QTest::newRow("invalid UTF-8") << QByteArray("msgid \"a\"\nmsgstr \"\xFF\"\n");
        QTest::newRow("unknown character set")
            << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=NO-SUCH-SET\\n\"\n");
    }
    void badTextInDeclaredCharset() {
        QFETCH(QByteArray, po);
        QVERIFY_THROWS_EXCEPTION(IoError, GettextCatalog::parsePo(po, "x.po"));
    }

    // The same messages are encoded in both byte orders, so the parser must accept either order of
    // the header words.
    void readsMoFile_data() {
        QTest::addColumn<bool>("bigEndian");
        QTest::newRow("little-endian") << false;
        QTest::newRow("big-endian") << true;
    }
    void readsMoFile() {
        QFETCH(bool, bigEndian);
        const GettextCatalog catalog = GettextCatalog::parseMo(moFile(sampleMessages(), bigEndian), "x.mo");
        QCOMPARE(catalog.headerField("Language"), QStringLiteral("de"));
        // Five sample messages, less the header entry and the one with an empty translation, leave
        // three.
        QCOMPARE(catalog.entries().size(), 3); // header and untranslated message left out
        QCOMPARE(catalog.entries().at(0).context, QStringLiteral("unit_resourcestrings.rs_ja"));
        QCOMPARE(catalog.entries().at(0).id, QStringLiteral("Ja"));
        QCOMPARE(catalog.translateContext("unit_resourcestrings.rs_ja"), QStringLiteral("Yes"));
        // A plural entry looked up by its singular id yields the first translated form.
        QCOMPARE(catalog.translateId("Datensatz"), QStringLiteral("record"));
        QCOMPARE(catalog.translateId(QStringLiteral("Grüße")), QStringLiteral("Grüße!"));
        QVERIFY(catalog.translateId("Leer").isNull());
    }

    // Broken variants come from a valid little-endian file with one 32-bit word overwritten;
    // offsets follow the header layout: 4 revision, 8 count, 12 originals table offset.
    void malformedMo_data() {
        QTest::addColumn<QByteArray>("data");
        const QByteArray good = moFile(sampleMessages(), false);
        const auto patched = [&](int at, quint32 value) {
            QByteArray d = good;
            qToLittleEndian(value, d.data() + at);
            return d;
        };
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("too short") << good.left(20);
        QTest::newRow("wrong magic") << patched(0, 0x12345678);
        QTest::newRow("future revision") << patched(4, 0x00020000);
        QTest::newRow("huge count") << patched(8, 0xFFFFFFFF);
        QTest::newRow("table beyond end") << patched(12, 0xFFFFFFF0);
        // 28 + 8 + 4 = 40 is the offset field of the second original; pointing it two bytes before
        // the end leaves less room than that text's length.
        QTest::newRow("text beyond end") << patched(28 + 8 + 4, quint32(good.size()) - 2);
        // 28 + 8 * 5 = 68 is the length field of the first translation entry; the largest 32-bit
        // length cannot fit in the data.
        QTest::newRow("huge text length") << patched(28 + 8 * 5, 0xFFFFFFFF);
        // Cutting off the last 10 bytes removes part of the text pool while the tables still point
        // into it.
        QTest::newRow("truncated") << good.left(good.size() - 10);
    }
    void malformedMo() {
        QFETCH(QByteArray, data);
        try {
            GettextCatalog::parseMo(data, "broken.mo");
            QFAIL("no error");
        } catch (const IoError& e) {
            // MO errors are only required to quote the file name; there is no line to report.
            QVERIFY2(e.message().contains(QStringLiteral("\"broken.mo\"")), qPrintable(e.message()));
        }
    }

    // load chooses the parser by extension only: a ".mo" file holding PO text is parsed as binary
    // and fails, while a missing file or a directory fails to open.
    void loadChoosesFormatByExtension() {
        QTemporaryDir dir;
        const QString mo = writeFile(dir.filePath("quorix.fr.mo"), moFile(sampleMessages(), true));
        QCOMPARE(GettextCatalog::load(mo).translateId("Datensatz"), QStringLiteral("record"));
        const QString po = writeFile(dir.filePath("quorix.fr.po"), "msgid \"Ja\"\nmsgstr \"Oui\"\n");
        QCOMPARE(GettextCatalog::load(po).translateId("Ja"), QStringLiteral("Oui"));
        const QString fakeMo = writeFile(dir.filePath("fake.mo"), "msgid \"Ja\"\nmsgstr \"Oui\"\n");
        QVERIFY_THROWS_EXCEPTION(IoError, GettextCatalog::load(fakeMo));
        QVERIFY_THROWS_EXCEPTION(IoError, GettextCatalog::load(dir.filePath("missing.po")));
        QVERIFY_THROWS_EXCEPTION(IoError, GettextCatalog::load(dir.path()));
    }

    // findFile tries folders in the given order and, within one folder, ".po" before ".mo"; an
    // empty folder list or an empty language gives a null result.
    void findFile() {
        QTemporaryDir dir;
        QDir root(dir.path());
        QVERIFY(root.mkpath("one") && root.mkpath("two"));
        const QString one = root.filePath("one");
        const QString two = root.filePath("two");
        writeFile(one + "/quorix.en.mo", "");
        writeFile(two + "/quorix.en.po", "");
        writeFile(two + "/quorix.fr.mo", "");
        writeFile(two + "/quorix.fr.po", "");
        QVERIFY(root.mkpath("one/quorix.es.po")); // a folder is not a translation file
        writeFile(two + "/quorix.es.mo", "");

        QCOMPARE(GettextCatalog::findFile({one, two}, "quorix", "en"), one + "/quorix.en.mo"); // folder order first
        QCOMPARE(GettextCatalog::findFile({two, one}, "quorix", "en"), two + "/quorix.en.po");
        QCOMPARE(GettextCatalog::findFile({one, two}, "quorix", "fr"), two + "/quorix.fr.po"); // ".po" before ".mo"
        // In "one", quorix.es.po is a directory, so the search goes on to the ".mo" file in "two".
        QCOMPARE(GettextCatalog::findFile({one, two}, "quorix", "es"), two + "/quorix.es.mo");
        QCOMPARE(GettextCatalog::findFile({one, two}, "quorix", "de"), QString());
        QCOMPARE(GettextCatalog::findFile({}, "quorix", "en"), QString());
        // A language containing path parts yields a null result.
        QCOMPARE(GettextCatalog::findFile({one}, "quorix", "../two/quorix.en"), QString());
        QCOMPARE(GettextCatalog::findFile({one}, "quorix", ""), QString());
    }
};

// Runs the slots under a QCoreApplication; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestGettext)
#include "test_gettext.moc"
