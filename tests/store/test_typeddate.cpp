/*
 * Checks the date helpers of the record editor. NumericDateFormat picks a form made only of
 * figures from the interface language and the user's locale. ReadTypedDate sorts typed text, read
 * against such a form, into empty, a date, unfinished or not a date. WriteTypedDate writes a date
 * in a form, and the round-trip test requires the reader to give back every date the writer wrote.
 * Each test slot takes its rows from the `_data` slot of the same name.
 */
#include "typeddate.h"

#include <QtTest>

// Without this declaration TypedDateState could not be a QTest column type, so reading_data's
// addColumn and reading's QFETCH would not compile.
Q_DECLARE_METATYPE(TypedDateState)

// Dates typed into the record editor: the form of the user's locale, with or without separators.
class TestTypedDate : public QObject {
    Q_OBJECT
private slots:
    // In these rows the language fixes the order and separator, and the user's locale matters only
    // for English. With "en", the locales en_GB and de_DE give day first, while C and en_US give
    // month first. German stays dd.MM.yyyy even with en_US.
    void numericForm_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("userLocale");
        QTest::addColumn<QString>("format");
        QTest::newRow("German") << "de"
                                << "C"
                                << "dd.MM.yyyy";
        QTest::newRow("German in the United States") << "de"
                                                     << "en_US"
                                                     << "dd.MM.yyyy";
        QTest::newRow("English without a territory") << "en"
                                                     << "C"
                                                     << "M/d/yyyy";
        QTest::newRow("English in the United States") << "en"
                                                      << "en_US"
                                                      << "M/d/yyyy";
        QTest::newRow("English in Britain") << "en"
                                            << "en_GB"
                                            << "dd/MM/yyyy";
        QTest::newRow("English in Germany") << "en"
                                            << "de_DE"
                                            << "dd/MM/yyyy";
        QTest::newRow("French") << "fr"
                                << "C"
                                << "dd/MM/yyyy";
        QTest::newRow("Spanish") << "es"
                                 << "C"
                                 << "d/M/yyyy";
        // The Hungarian form puts the year first and keeps a dot and blank after each part,
        // including a dot at the end, so separators are not only single characters between parts.
        QTest::newRow("Hungarian: year first, separators after each part") << "hu"
                                                                           << "C"
                                                                           << "yyyy. MM. dd.";
    }
    void numericForm() {
        QFETCH(QString, language);
        QFETCH(QString, userLocale);
        QFETCH(QString, format);
        QCOMPARE(NumericDateFormat(DateLocale(language, QLocale(userLocale))), format);
    }

    void formWithNames() {
        // The C locale writes the month's name: the editor keeps to figures.
        QCOMPARE(NumericDateFormat(QLocale::c()), QStringLiteral("dd.MM.yyyy"));
    }

    // Rows for the four outcomes. Figures typed without separators are split by the widths of the
    // form, and any other separator, or blanks, may stand between parts. An impossible day or
    // month is refused as soon as it is typed, before the year is there. A year that is still too
    // short is unfinished rather than wrong.
    void reading_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TypedDateState>("state");
        QTest::addColumn<QDate>("date");
        const QString de = QStringLiteral("dd.MM.yyyy");
        const QString us = QStringLiteral("M/d/yyyy");
        const QString ja = QStringLiteral("yyyy/MM/dd");
        const QDate ides(2024, 3, 15);
        const auto empty = TypedDateState::Empty;
        const auto date = TypedDateState::Date;
        const auto unfinished = TypedDateState::Unfinished;
        const auto wrong = TypedDateState::NotADate;
        QTest::newRow("nothing") << de << "" << empty << QDate();
        // Text of blanks only counts as nothing typed, not as a wrong date.
        QTest::newRow("blanks") << de << "   " << empty << QDate();
        QTest::newRow("the form") << de << "15.03.2024" << date << ides;
        // dd.MM.yyyy takes two figures for the day, two for the month and four for the year:
        // "15032024" splits into 15, 03 and 2024.
        QTest::newRow("figures alone") << de << "15032024" << date << ides;
        QTest::newRow("no leading zeros") << de << "15.3.2024" << date << ides;
        QTest::newRow("other separators") << de << "15/03-2024" << date << ides;
        QTest::newRow("blanks as separators") << de << " 15 3 2024 " << date << ides;
        QTest::newRow("a separator at the end") << de << "15.03.2024." << date << ides;
        QTest::newRow("leap day") << de << "29.02.2024" << date << QDate(2024, 2, 29);
        QTest::newRow("no leap day") << de << "29.02.2023" << wrong << QDate();
        QTest::newRow("no 31st of February") << de << "31.02.2024" << wrong << QDate();
        QTest::newRow("no 31st of February, figures alone") << de << "31022024" << wrong << QDate();
        // April has 30 days, so the 31st is refused at once, although the year is still missing.
        QTest::newRow("no 31st of April, year still to come") << de << "31.04." << wrong << QDate();
        // No year has a 30th of February, so the month alone is enough to refuse it.
        QTest::newRow("no 30th of February, month just typed") << de << "30.02" << wrong << QDate();
        QTest::newRow("month 13") << de << "15.13.2024" << wrong << QDate();
        QTest::newRow("month 13, year still to come") << de << "15.13" << wrong << QDate();
        QTest::newRow("day 32") << de << "32." << wrong << QDate();
        QTest::newRow("day 0") << de << "0.3.2024" << wrong << QDate();
        QTest::newRow("year 0") << de << "15.03.0000" << wrong << QDate();
        QTest::newRow("five figures of year") << de << "15.03.20245" << wrong << QDate();
        // Nine figures are one more than the eight that dd.MM.yyyy holds.
        QTest::newRow("too many figures") << de << "150320245" << wrong << QDate();
        QTest::newRow("three figures of day") << de << "150.3.2024" << wrong << QDate();
        QTest::newRow("four parts") << de << "15.03.2024.1" << wrong << QDate();
        QTest::newRow("a word") << de << "heute" << wrong << QDate();
        QTest::newRow("a month's name") << de << QString::fromUtf8("15. März 2024") << wrong << QDate();
        QTest::newRow("figures of another script") << de << QString::fromUtf8("١٥.٠٣.٢٠٢٤") << wrong << QDate();
        // "24" is not taken as 2024: the year may still grow, so the date stays invalid.
        QTest::newRow("two figures of year") << de << "15.03.24" << unfinished << QDate();
        QTest::newRow("three figures of year") << de << "15.03.202" << unfinished << QDate();
        QTest::newRow("month begun") << de << "15.0" << unfinished << QDate();
        QTest::newRow("day and separator") << de << "15." << unfinished << QDate();
        QTest::newRow("one figure") << de << "1" << unfinished << QDate();
        // "1503202" splits into 15, 03 and 202, and the year lacks a figure.
        QTest::newRow("seven figures") << de << "1503202" << unfinished << QDate();
        QTest::newRow("American") << us << "3/15/2024" << date << ides;
        QTest::newRow("American, figures alone") << us << "03152024" << date << ides;
        // In M/d/yyyy the first part is the month, and 15 is no month.
        QTest::newRow("American, the day first") << us << "15/3/2024" << wrong << QDate();
        QTest::newRow("American, two figures of year") << us << "3/15/24" << unfinished << QDate();
        QTest::newRow("year first") << ja << "2024/03/15" << date << ides;
        QTest::newRow("year first, figures alone") << ja << "20240315" << date << ides;
        QTest::newRow("year first, short day") << ja << "2024/3/1" << date << QDate(2024, 3, 1);
        // With the year first, a two-figure year that a separator has already closed is wrong, not
        // unfinished as at the end of the form.
        QTest::newRow("year first, two figures of year") << ja << "24/3/1" << wrong << QDate();
        // The day comes last here, and a single figure already makes a valid date, although a
        // second figure could still follow.
        QTest::newRow("year first, day begun") << ja << "2024/02/3" << date << QDate(2024, 2, 3);
        QTest::newRow("year first, no 30th of February") << ja << "2024/02/30" << wrong << QDate();
    }
    void reading() {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(TypedDateState, state);
        QFETCH(QDate, date);
        // In every row the date is valid only when the state is Date; otherwise an invalid QDate
        // comes back.
        const TypedDate read = ReadTypedDate(text, format);
        QCOMPARE(read.state, state);
        QCOMPARE(read.date, date);
    }

    // The forms include single-figure parts (M, d) and the Hungarian trailing separator, so the
    // writer's output must read back for each of them.
    void writtenDatesReadBack_data() {
        QTest::addColumn<QString>("format");
        for (const char* f : {"dd.MM.yyyy", "M/d/yyyy", "dd/MM/yyyy", "d/M/yyyy", "yyyy. MM. dd.", "yyyy/M/d"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void writtenDatesReadBack() {
        QFETCH(QString, format);
        // The first of January of year 1 tests a year far below four figures, which the writer
        // must still put down so that the reader takes it as that year.
        for (const QDate d : {QDate(2024, 3, 15), QDate(1999, 12, 31), QDate(2001, 1, 1), QDate(1, 1, 1)}) {
            const QString text = WriteTypedDate(d, format);
            QCOMPARE(ReadTypedDate(text, format).date, d);
        }
        // An invalid date is written as empty text, which the reader counts as Empty.
        QCOMPARE(WriteTypedDate(QDate(), format), QString());
    }
};

QTEST_GUILESS_MAIN(TestTypedDate)
#include "test_typeddate.moc"
