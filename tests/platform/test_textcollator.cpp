#include "textcollator.h"
#include "utf8text.h"

#include <QCollator>
#include <QtTest>

// Texts that the locales order differently: umlauts, ß, case, accents (also decomposed), Scandinavian letters,
// punctuation, digits, characters above U+FFFF and from U+E000 on, and the empty text.
static QStringList collationTexts() {
    return {"Müller",     "Mueller", "Muller", "müller",  "MÜLLER",  "Straße",      "Strasse",  "STRASSE",
            "strasse",    "ß",       "ss",     "SS",      "Äpfel",   "Apfel",       "apfel",    "Zebra",
            "zebra",      "Öl",      "Ol",     "Ost",     "Über",    "uber",        "Uber",     "éclair",
            "Eclair",     "eclair",  "École",  "e\u0301", "é",       "E\u0301cole", "Ångström", "Angstrom",
            "Ærø",        "Aero",    "a b",    "a-b",     "ab",      "10",          "9",        "",
            "\U0001F600", "\uE000",  "\uFFFD", "\u00E5",  "z\u00E4", "zz"};
}

// The user's locale reaches ICU: its collator orders and compares as QCollator orders today.
class TestTextCollator : public QObject {
    Q_OBJECT
private slots:
    void comparesAsQCollator_data();
    void comparesAsQCollator();
};

void TestTextCollator::comparesAsQCollator_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("caseInsensitive");
    for (const char* locale : {"de_DE", "en_US", "C", "sv_SE"}) {
        QTest::addRow("%s, case", locale) << locale << false;
        QTest::addRow("%s, no case", locale) << locale << true;
    }
}

void TestTextCollator::comparesAsQCollator() {
    QFETCH(QString, locale);
    QFETCH(bool, caseInsensitive);
    QCollator today{QLocale(locale)};
    today.setCaseSensitivity(caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    const TextCollator collator(QLocale(locale), caseInsensitive);
    QCOMPARE(collator.byCodeUnits(), locale == QLatin1String("C"));
    const auto sign = [](int r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); };
    const QStringList texts = collationTexts();
    for (const QString& a : texts) {
        const std::string keyA = collator.sortKey(a.toUtf8());
        // A key that does not fit the room is not written, and the room it asks for takes it.
        char small[2] = {'x', 'x'};
        const qsizetype needed = collator.sortKey(a.toUtf8(), small, 2);
        if (keyA.size() > 2) {
            QVERIFY(needed > 2);
            std::string room(size_t(needed), '\0');
            room.resize(size_t(collator.sortKey(a.toUtf8(), room.data(), needed)));
            QCOMPARE(room, keyA);
        }
        for (const QString& b : texts) {
            const int expected = sign(today.compare(a, b));
            QVERIFY2(sign(collator.compare(a.toUtf8(), b.toUtf8())) == expected, qPrintable(a + " / " + b));
            const std::string keyB = collator.sortKey(b.toUtf8());
            const int byKeys = collator.byCodeUnits() ? Utf8Text::compareAsUtf16(keyA, keyB) : keyA.compare(keyB);
            QVERIFY2(sign(byKeys) == expected, qPrintable(a + " / " + b + " by keys"));
        }
    }
}

QTEST_GUILESS_MAIN(TestTextCollator)
#include "test_textcollator.moc"
