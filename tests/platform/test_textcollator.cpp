#include "textcollator.h"
#include "utf8text.h"

#include <QCollator>
#include <QtTest>
#include <unicode/ucol.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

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
    void noShortKeysAcrossContractions_data();
    void noShortKeysAcrossContractions();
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

void TestTextCollator::noShortKeysAcrossContractions_data() {
    QTest::addColumn<QString>("locale");
    for (const char* locale : {"de_DE", "en_US", "cs_CZ", "sk_SK", "ca_ES", "da_DK", "sv_SE", "es_ES", "pl_PL", "hu_HU",
                               "lt_LT", "ru_RU", "th_TH", "vi_VN", "ja_JP", "hr_HR", "cy_GB", "fi_FI"})
        QTest::newRow(locale) << locale;
}

// Every contraction and context of the locale's collator, its whole table as ICU lists it (the middle dot after
// "l", "ch" in Czech, "aa" in Danish, the Thai vowels before a consonant): a sort whose texts hold its characters
// has no short keys, even where the sort meets them only in its last text, since the characters' first-level
// weights then depend on their neighbours.
void TestTextCollator::noShortKeysAcrossContractions() {
    QFETCH(QString, locale);
    for (const bool caseInsensitive : {false, true}) {
        const TextCollator collator{QLocale(locale), caseInsensitive};
        UErrorCode status = U_ZERO_ERROR;
        UCollator* whole = ucol_open(QLocale(locale).bcp47Name().replace(u'-', u'_').toLatin1().constData(), &status);
        USet* contractions = uset_openEmpty();
        ucol_getContractionsAndExpansions(whole, contractions, nullptr, true, &status);
        QVERIFY(U_SUCCESS(status));
        const int32_t items = uset_getItemCount(contractions);
        int tried = 0;
        for (int32_t i = 0; i < items; ++i) {
            UChar32 from = 0, to = 0;
            UChar text[64];
            const int32_t length = uset_getItem(contractions, i, &from, &to, text, 64, &status);
            if (length == 0) continue;
            const QByteArray utf8 = QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length).toUtf8();
            collator.beginPrimaryKeys();
            std::vector<char> room(size_t(utf8.size()) * 4 + 16);
            // Plain texts first, the contraction last.
            for (const char* plain : {"Abend", "zebra", "Wort 12"})
                QVERIFY(collator.primaryKey(plain, room.data()) >= 0);
            if (collator.primaryKey(utf8, room.data()) < 0) continue;
            ++tried;
            QVERIFY2(!collator.primaryKeysHold(), qPrintable(QString::fromUtf8(utf8) + " in " + locale));
        }
        uset_close(contractions);
        ucol_close(whole);
        QVERIFY(tried > 0);
    }
}

QTEST_GUILESS_MAIN(TestTextCollator)
#include "test_textcollator.moc"
