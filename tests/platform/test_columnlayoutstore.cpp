/*
 * Checks ColumnLayoutStore, which keeps a table's column layout in a section named "Tabelle" of
 * quorix.ini, under keys with the prefix "Form1.Tabelle" unless another is given. The file holds a
 * Version, a Count and, for each item, Caption, Width, Index and Visible; captions are stored as
 * upper-case hexadecimal digits of the caption's bytes. Slots cover the caption codec, the exact
 * bytes save writes, how read treats odd or missing values, and how place matches stored captions
 * to columns. init removes the file before each slot, and IniFile is used to look at keys read
 * does not reach.
 */
#include "columnlayoutstore.h"
#include "inifile.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Lets addColumn and QFETCH carry std::optional<QString> in the decode table.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestColumnLayoutStore : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString path() const { return dir_.filePath(QStringLiteral("quorix.ini")); }
    // Hides the global writeFile from testfiles and calls it with this test's path.
    void writeFile(const QByteArray& content) { ::writeFile(path(), content); }
    QByteArray fileBytes() const { return readFile(path()); }
    // Index stays empty; the expected bytes below show save then writing each item's position in
    // the list as its Index.
    static ColumnLayoutItem item(const QString& caption, int width, bool visible) {
        return ColumnLayoutItem{caption, width, std::nullopt, visible};
    }

private slots:
    // Each slot starts with no settings file at all.
    void init() { QFile::remove(path()); }

    void captionCodec_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("stored");
        QTest::newRow("ASCII") << "Jahr"
                               << "4A616872";
        // "Kürzel" has 6 characters but 14 digits, so the codec works on bytes, with the umlaut
        // taking two of them.
        QTest::newRow("umlaut") << "Kürzel"
                                << "4BC3BC727A656C";
        QTest::newRow("blank and punctuation") << "Art d. Veröff."
                                               << "41727420642E20566572C3B666662E";
    }
    void captionCodec() {
        QFETCH(QString, caption);
        QFETCH(QString, stored);
        QCOMPARE(ColumnLayoutStore::encodeCaption(caption), stored);
        // decodeCaption returns an optional, and a valid stored form must give back exactly the
        // caption that was encoded.
        QCOMPARE(ColumnLayoutStore::decodeCaption(stored), std::optional<QString>(caption));
    }

    void decodeOddForms_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("lower-case digits") << "4a616872" << std::optional<QString>("Jahr");
        // A lone last digit after whole pairs is dropped, so 9 digits read as the 4 bytes of
        // "Jahr".
        QTest::newRow("odd last digit ignored") << "4A6168724" << std::optional<QString>("Jahr");
        QTest::newRow("not hexadecimal") << "4A61G872" << std::optional<QString>();
        QTest::newRow("plain word") << "Jahr" << std::optional<QString>();
        // A lone last character is still checked, so a non-digit there makes the whole caption
        // absent.
        QTest::newRow("odd last character not hexadecimal") << "4A61687Z" << std::optional<QString>();
        // An empty stored form is a valid empty caption, not an absent one.
        QTest::newRow("empty") << "" << std::optional<QString>("");
    }
    void decodeOddForms() {
        QFETCH(QString, stored);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(ColumnLayoutStore::decodeCaption(stored), expected);
    }

    void saveWritesTheSectionAndKeepsOthers() {
        writeFile("[Default]\nLanguage=en\n");
        ColumnLayoutStore store(path());
        store.save({item("Kürzel", 80, true), item("Jahr", 45, false)});
        // The new section follows the existing content after a blank line; Version is 0, Visible
        // is written as 1 or 0, and each Index is the item's position.
        QCOMPARE(fileBytes(), QByteArray("[Default]\nLanguage=en\n\n[Tabelle]\n"
                                         "Form1.Tabelle.Version=0\n"
                                         "Form1.Tabelle.Count=2\n"
                                         "Form1.Tabelle.Item0.Caption=4BC3BC727A656C\n"
                                         "Form1.Tabelle.Item0.Width=80\n"
                                         "Form1.Tabelle.Item0.Index=0\n"
                                         "Form1.Tabelle.Item0.Visible=1\n"
                                         "Form1.Tabelle.Item1.Caption=4A616872\n"
                                         "Form1.Tabelle.Item1.Width=45\n"
                                         "Form1.Tabelle.Item1.Index=1\n"
                                         "Form1.Tabelle.Item1.Visible=0\n"));
    }

    void saveThenReadGivesTheColumns() {
        ColumnLayoutStore store(path());
        store.save({item("Autor", 120, true), item("Titel", 200, true), item("Typ", 60, false)});
        const QList<ColumnLayoutItem> items = store.read();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[2].caption, QStringLiteral("Typ"));
        // read gives width, index and visible as filled optionals when the file holds valid
        // values.
        QCOMPARE(items[2].width, std::optional<int>(60));
        QCOMPARE(items[2].index, std::optional<int>(2));
        QCOMPARE(items[2].visible, std::optional<bool>(false));
        QCOMPARE(items[0].visible, std::optional<bool>(true));
    }

    void narrowerSaveLeavesOldItemsUnread() {
        ColumnLayoutStore store(path());
        store.save({item("A", 1, true), item("B", 2, true), item("C", 3, true)});
        // Saving one item after three leaves the Item1 and Item2 keys in place and only lowers
        // Count.
        store.save({item("X", 9, false)});
        const IniFile ini(path());
        QCOMPARE(ini.readInteger("Tabelle", "Form1.Tabelle.Count", -1), 1);
        QVERIFY(ini.valueExists("Tabelle", "Form1.Tabelle.Item2.Caption"));
        const QList<ColumnLayoutItem> items = store.read();
        // read stops at Count, so the stale Item1 and Item2 entries are not returned.
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].caption, QStringLiteral("X"));
    }

    void readStoredForms_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("firstValues"); // width,index,visible of the first item; "-" when absent
        const QByteArray jahr = "Form1.Tabelle.Item0.Caption=4A616872\n";
        QTest::newRow("all values") << QByteArray("Form1.Tabelle.Version=0\nForm1.Tabelle.Count=1\n" + jahr +
                                                  "Form1.Tabelle.Item0.Width=50\nForm1.Tabelle.Item0.Index=3\n"
                                                  "Form1.Tabelle.Item0.Visible=1\n")
                                    << QStringList{"Jahr"} << "50,3,1";
        // Only version 0 is read; any other version found gives an empty list.
        QTest::newRow("version 1 gives nothing")
            << QByteArray("Form1.Tabelle.Version=1\nForm1.Tabelle.Count=1\n" + jahr) << QStringList{} << "";
        QTest::newRow("missing version is this version")
            << QByteArray("Form1.Tabelle.Count=1\n" + jahr) << QStringList{"Jahr"} << "-,-,-";
        // Visible=2 reads as hidden, not as absent.
        QTest::newRow("visible 2 hides") << QByteArray("Form1.Tabelle.Count=1\n" + jahr +
                                                       "Form1.Tabelle.Item0.Visible=2\n")
                                         << QStringList{"Jahr"} << "-,-,0";
        // A value that is not a valid number becomes absent rather than zero.
        QTest::newRow("wrong forms are absent")
            << QByteArray(
                   "Form1.Tabelle.Count=1\n" + jahr +
                   "Form1.Tabelle.Item0.Width=wide\nForm1.Tabelle.Item0.Index=\nForm1.Tabelle.Item0.Visible=yes\n")
            << QStringList{"Jahr"} << "-,-,-";
        // read does not clamp an Index; 60 comes back as it was stored.
        QTest::newRow("index beyond the grid is the caller's")
            << QByteArray("Form1.Tabelle.Count=1\n" + jahr + "Form1.Tabelle.Item0.Index=60\n") << QStringList{"Jahr"}
            << "-,60,-";
        // With Count=4 the empty caption, the non-hexadecimal one and the missing Item2 are
        // skipped, and Item3 is still read, so Count bounds the keys looked at, not the items
        // returned.
        QTest::newRow("empty and bad captions skipped")
            << QByteArray("Form1.Tabelle.Count=4\nForm1.Tabelle.Item0.Caption=\nForm1.Tabelle.Item1.Caption=XYZ\n"
                          "Form1.Tabelle.Item3.Caption=546974656C\nForm1.Tabelle.Item3.Width=7\n")
            << QStringList{"Titel"} << "7,-,-";
        QTest::newRow("unknown caption is returned") << QByteArray("Form1.Tabelle.Count=1\n"
                                                                   "Form1.Tabelle.Item0.Caption=4E6F6E65\n")
                                                     << QStringList{"None"} << "-,-,-";
        QTest::newRow("items beyond count unread")
            << QByteArray("Form1.Tabelle.Count=0\n" + jahr) << QStringList{} << "";
        QTest::newRow("missing count") << jahr << QStringList{} << "";
        // A count of two billion with one stored item still gives that one item.
        QTest::newRow("huge count") << QByteArray("Form1.Tabelle.Count=2000000000\n" + jahr) << QStringList{"Jahr"}
                                    << "-,-,-";
        // Key names are matched regardless of case.
        QTest::newRow("names in other case")
            << QByteArray("form1.tabelle.count=1\nFORM1.TABELLE.ITEM0.CAPTION=4A616872\n") << QStringList{"Jahr"}
            << "-,-,-";
    }
    void readStoredForms() {
        QFETCH(QByteArray, section);
        QFETCH(QStringList, captions);
        QFETCH(QString, firstValues);
        // The section is written as "[tabelle]" while save writes "[Tabelle]", so every row also
        // checks that section names match regardless of case, after a [Default] section.
        writeFile("[Default]\nKlang=1\n\n[tabelle]\n" + section);
        const QList<ColumnLayoutItem> items = ColumnLayoutStore(path()).read();
        QStringList got;
        for (const ColumnLayoutItem& i : items)
            got << i.caption;
        QCOMPARE(got, captions);
        // With no items there are no first values to compare; the rows that expect none give an
        // empty string for them.
        if (items.isEmpty()) return;
        // Absent values show as "-", so "-,60,-" means only the index was read.
        const auto show = [](std::optional<int> v) { return v ? QString::number(*v) : QStringLiteral("-"); };
        const ColumnLayoutItem& first = items.first();
        const QString values = show(first.width) + ',' + show(first.index) + ',' +
                               (first.visible ? QString::number(int(*first.visible)) : QStringLiteral("-"));
        QCOMPARE(values, firstValues);
    }

    void placeByCaption_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("field"); // -1: no column
        QTest::newRow("title now") << "Key" << 0;
        QTest::newRow("field name") << "Kuerzel" << 0;
        QTest::newRow("case of A to Z ignored") << "kUERZEL" << 0;
        QTest::newRow("title in another language") << "Kürzel" << 0;
        QTest::newRow("other case in another language") << "KüRZEL" << 0;
        // Only A to Z are compared regardless of case, so Ü in place of ü matches no name.
        QTest::newRow("case beyond A to Z counts") << "KÜRZEL" << -1;
        QTest::newRow("unknown") << "Verlag" << -1;
        QTest::newRow("part of a title") << "Ke" << -1;
        // "Art" is this column's field name and the other's German title: the current names win.
        QTest::newRow("current names before other languages") << "Art" << 26;
        QTest::newRow("first column in display order") << "Kind" << 26;
        QTest::newRow("other languages in display order") << "Tipo" << 26;
    }
    void placeByCaption() {
        QFETCH(QString, caption);
        QFETCH(int, field);
        // Each entry is a field, its current names and its names in other languages; the list
        // order is the display order that decides ties.
        const QList<ColumnNames> columns = {
            {26, {"Kind", "Art"}, {"Art", "Genre", "Tipo"}},
            {0, {"Key", "Kuerzel"}, {"Kürzel", "Clé"}},
            {5, {"Type", "Typ"}, {"Art", "Tipo"}},
            {40, {"Kind", "Sorte"}, {}},
        };
        // Width 70, index 2 and hidden must all come through place unchanged.
        const ColumnLayoutItem stored{caption, 70, 2, false};
        const QList<ColumnPlacement> placed = ColumnLayoutStore::place({stored}, columns);
        if (field < 0) {
            QVERIFY(placed.isEmpty());
            return;
        }
        QCOMPARE(placed.size(), 1);
        QCOMPARE(placed[0].field, field);
        QCOMPARE(placed[0].item.caption, caption);
        QCOMPARE(placed[0].item.width, std::optional<int>(70));
        QCOMPARE(placed[0].item.index, std::optional<int>(2));
        QCOMPARE(placed[0].item.visible, std::optional<bool>(false));
    }

    void placeKeepsStoredOrder() {
        const QList<ColumnNames> columns = {{3, {"Year", "Jahr"}, {"Jahr", "Année"}}, {2, {"Title", "Titel"}, {}}};
        // "Lost" matches no column and is dropped; "Année" matches field 3 through another
        // language.
        const QList<ColumnLayoutItem> stored = {{"Titel", 1, 0, true}, {"Lost", 2, 1, true}, {"Année", 3, 2, true}};
        const QList<ColumnPlacement> placed = ColumnLayoutStore::place(stored, columns);
        // The result follows the stored order, Titel then Année, not the order of the columns
        // list.
        QCOMPARE(placed.size(), 2);
        QCOMPARE(placed[0].field, 2);
        QCOMPARE(placed[1].field, 3);
        QCOMPARE(placed[1].item.width, std::optional<int>(3));
    }

    void readMissingFileGivesNothing() {
        QVERIFY(ColumnLayoutStore(path()).read().isEmpty());
        // Reading must not create the file.
        QVERIFY(!QFile::exists(path()));
    }

    void otherKeyPrefix() {
        // The prefix changes only the key names; the section is still "Tabelle".
        ColumnLayoutStore store(path(), QStringLiteral("Form2.Liste"));
        store.save({item("Jahr", 10, true)});
        QVERIFY(IniFile(path()).valueExists("Tabelle", "Form2.Liste.Item0.Caption"));
        // A store with the default prefix finds no Count of its own there and reads nothing.
        QVERIFY(ColumnLayoutStore(path()).read().isEmpty());
        QCOMPARE(store.read().size(), 1);
    }

    void eraseRemovesOnlyTheLayoutSection() {
        writeFile("[Default]\nLanguage=en\n\n[Tabelle]\nForm1.Tabelle.Count=1\n\n[Kat]\nA=Bücher\n");
        ColumnLayoutStore(path()).erase();
        // Only [Tabelle] and its blank separating line go; [Kat] with its non-ASCII value stays
        // byte for byte.
        QCOMPARE(fileBytes(), QByteArray("[Default]\nLanguage=en\n\n[Kat]\nA=Bücher\n"));
    }

    void eraseWithoutSectionLeavesFileAlone() {
        ColumnLayoutStore(path()).erase();
        // Erasing with no file must not create one.
        QVERIFY(!QFile::exists(path()));
        writeFile("[Default]\r\nLanguage = en\r\n");
        ColumnLayoutStore(path()).erase();
        // A file without the section is left byte for byte, CRLF endings and spaces around "="
        // included.
        QCOMPARE(fileBytes(), QByteArray("[Default]\r\nLanguage = en\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestColumnLayoutStore)
#include "test_columnlayoutstore.moc"
