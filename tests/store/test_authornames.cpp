/*
 * Tests for SplitAuthorNames, which turns one author text into a list of name parts, either last
 * names alone or "last, first" entries. The data-driven split test feeds each text to both modes
 * and sets the rules. Persons are separated by lowercase "und" or "and", and words only by blanks.
 * Lowercase particles join the last name, while capitalised ones count as first names. The
 * remaining tests check that each part is cut to 100 UTF-8 bytes without breaking a character, and
 * that no person is lost however long the text is.
 */
#include "authornames.h"

#include <QtTest>

class TestAuthorNames : public QObject {
    Q_OBJECT

private slots:
    // Each row gives one input and the expected lists for both modes. Empty text yields no parts,
    // but blanks alone, or an empty side of a separator, still yield one empty part ("" or ", ").
    void split_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lastNames");
        QTest::addColumn<QStringList>("withFirstNames");
        QTest::newRow("empty") << QString() << QStringList() << QStringList();
        QTest::newRow("blanks only") << QStringLiteral("   ") << QStringList{QString()} << QStringList{", "};
        QTest::newRow("one word") << QStringLiteral("Aristoteles") << QStringList{"Aristoteles"}
                                  << QStringList{"Aristoteles, "};
        QTest::newRow("particles") << QStringLiteral("Johann Wolfgang von Goethe und Ludwig van Beethoven")
                                   << QStringList{"von Goethe", "van Beethoven"}
                                   << QStringList{"von Goethe, Johann Wolfgang", "van Beethoven, Ludwig"};
        QTest::newRow("and") << QStringLiteral("Hans Müller and Peter Schmidt") << QStringList{"Müller", "Schmidt"}
                             << QStringList{"Müller, Hans", "Schmidt, Peter"};
        QTest::newRow("trailing separator")
            << QStringLiteral("Hans Müller and") << QStringList{"Müller", ""} << QStringList{"Müller, Hans", ", "};
        QTest::newRow("leading separator")
            << QStringLiteral("and Hans Müller") << QStringList{"", "Müller"} << QStringList{", ", "Müller, Hans"};
        QTest::newRow("several blanks") << QStringLiteral("Hans Müller and  Peter  Schmidt")
                                        << QStringList{"Müller", "Schmidt"}
                                        << QStringList{"Müller, Hans", "Schmidt, Peter"};
        // The empty word before the leading blank stays among the first names, hence two blanks
        // after the comma; trailing blanks (last row) leave no trace.
        QTest::newRow("leading blank") << QStringLiteral(" Hans Müller") << QStringList{"Müller"}
                                       << QStringList{"Müller,  Hans"};
        QTest::newRow("capital particle is a first name")
            << QStringLiteral("Vincent Van Gogh") << QStringList{"Gogh"} << QStringList{"Gogh, Vincent Van"};
        QTest::newRow("particle as last word")
            << QStringLiteral("Hans von") << QStringList{"von"} << QStringList{"von, Hans"};
        // Lowercase words before the last name gather with it in order even with a first name
        // between them: "de" and "la" go to "Fontaine", and "Hans" alone is the first name.
        QTest::newRow("particle before first name")
            << QStringLiteral("de Hans la Fontaine") << QStringList{"de la Fontaine"}
            << QStringList{"de la Fontaine, Hans"};
        // The comma is not understood as "last, first": "Müller," is kept as a first-name word and
        // "Hans" becomes the last name.
        QTest::newRow("last name first") << QStringLiteral("Müller, Hans") << QStringList{"Hans"}
                                         << QStringList{"Hans, Müller,"};
        QTest::newRow("capital separators are words")
            << QStringLiteral("Tom And Jerry") << QStringList{"Jerry"} << QStringList{"Jerry, Tom And"};
        QTest::newRow("tab is no separator")
            << QStringLiteral("Hans\tMüller") << QStringList{"Hans\tMüller"} << QStringList{"Hans\tMüller, "};
        QTest::newRow("trailing blanks") << QStringLiteral("Eva Meier  ") << QStringList{"Meier"}
                                         << QStringList{"Meier, Eva"};
    }
    void split() {
        QFETCH(QString, text);
        QFETCH(QStringList, lastNames);
        QFETCH(QStringList, withFirstNames);
        QCOMPARE(SplitAuthorNames(text, false), lastNames);
        QCOMPARE(SplitAuthorNames(text, true), withFirstNames);
    }

    void longPartsAreCut_data() {
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("expected");
        // 120 one-byte characters are cut to the first 100.
        QTest::newRow("ASCII") << QString(120, u'x') << QString(100, u'x');
        // 99 bytes of "a" and then a two-byte "ü": the "ü" does not fit whole and is left out.
        QTest::newRow("no broken character") << QString(99, u'a') + QStringLiteral("üüü") << QString(99, u'a');
        // 98 bytes plus the two-byte "ü" make exactly 100, so nothing is cut.
        QTest::newRow("exactly 100 bytes") << QString(98, u'a') + QStringLiteral("ü") << QString(98, u'a') + "ü";
    }
    // The "Hans " prefix makes the tested string the last word, so the cut falls on the last-name
    // part.
    void longPartsAreCut() {
        QFETCH(QString, lastName);
        QFETCH(QString, expected);
        QCOMPARE(SplitAuthorNames(QStringLiteral("Hans ") + lastName, false), QStringList{expected});
    }

    void longFirstNamesKeepTheirBeginning() {
        // The first names are built from the back; the part keeps the first 100 bytes of what it has become.
        const QString first = QString(60, u'a');
        const QString second = QString(60, u'b');
        // The first-name part is 60 + 1 + 60 = 121 bytes; keeping 100 leaves 60 "a", the blank and
        // 39 "b", while "Meier, " stays outside the limit.
        const QStringList names = SplitAuthorNames(first + ' ' + second + QStringLiteral(" Meier"), true);
        QCOMPARE(names, QStringList{QStringLiteral("Meier, ") + first + ' ' + QString(39, u'b')});
    }

    void wholeTextIsSplit() {
        // A 400-byte author text: twenty persons, more than the eleven a fixed table would hold; none is lost.
        QStringList persons;
        QStringList expected;
        for (int i = 0; i < 20; ++i) {
            persons
                << QStringLiteral("Vorname%1 Name%2").arg(i, 2, 10, QLatin1Char('0')).arg(i, 2, 10, QLatin1Char('0'));
            expected << QStringLiteral("Name%1").arg(i, 2, 10, QLatin1Char('0'));
        }
        const QString text = persons.join(QStringLiteral(" and "));
        QVERIFY(text.toUtf8().size() >= 400);
        QCOMPARE(SplitAuthorNames(text, false), expected);
    }
};

QTEST_GUILESS_MAIN(TestAuthorNames)
#include "test_authornames.moc"
