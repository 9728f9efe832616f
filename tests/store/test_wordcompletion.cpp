/*
 * Tests the record editor's word completion. WordBeforeCaret marks the word before the caret,
 * which ends at delimiter punctuation but not at blanks. CompletionWordList sorts the entries
 * without regard to case and drops repeats, and CompletionCandidates offers the entries that begin
 * with a word of at least five characters. TakeCompletion puts a chosen entry in place of the
 * word, and SplitKeywords breaks keyword text at commas and semicolons. Each data slot feeds rows
 * through QFETCH to the test slot of the same name.
 */
#include "tablewalk.h"
#include "wordcompletion.h"

#include <QtTest>

// The rules behind the record editor's word completion and its keyword picker.
class TestWordCompletion : public QObject {
    Q_OBJECT

    // What the editor offers for the text with the caret at its end.
    static QStringList offered(const QStringList& words, const QString& text) {
        // The caret sits at the end, so the word reaches to the end of the text. For "Smith,
        // Johan" the word is " Johan" with its leading blank, so the list entries it should match
        // must begin with a blank as well.
        const CompletionWord w = WordBeforeCaret(text, int(text.size()));
        return CompletionCandidates(CompletionWordList(words), text.mid(w.start, w.length));
    }

private slots:
    void wordBeforeCaret_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("word");
        QTest::newRow("whole text") << "Schmi" << 5 << "Schmi";
        QTest::newRow("blank is no delimiter") << "Hans Mül" << 8 << "Hans Mül";
        QTest::newRow("after a comma, blank included") << "Smith, Johan" << 12 << " Johan";
        QTest::newRow("caret inside") << "Meier, Anna und Berta" << 11 << " Anna";
        QTest::newRow("caret at the start") << "Schmidt" << 0 << "";
        QTest::newRow("caret after a delimiter") << "Schmidt;" << 8 << "";
        // A caret of 9 in the three-character "abc" acts as a caret at 3, which is what the check
        // at the end of wordBeforeCaret expects.
        QTest::newRow("caret beyond the end") << "abc" << 9 << "abc";
        // Each of the 21 delimiters ends the word.
        const QString delimiters = QStringLiteral("\t\n\r!\"'(),-./:;=?[\\]{}");
        // Each row is "ab", the delimiter, then "cd", with the caret at 5, the end. The word
        // starts just after the delimiter at index 2, so it is "cd".
        for (const QChar d : delimiters)
            QTest::addRow("delimiter U+%04X", d.unicode())
                << (QStringLiteral("ab") + d + QStringLiteral("cd")) << 5 << "cd";
        QTest::newRow("other punctuation is part of the word") << "a&b+c_d" << 7 << "a&b+c_d";
    }
    void wordBeforeCaret() {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, word);
        const CompletionWord w = WordBeforeCaret(text, caret);
        QCOMPARE(text.mid(w.start, w.length), word);
        // The word always ends at the caret clamped into the text. A caret of 9 in "abc" gives an
        // end of 3, and a caret of 0 gives an empty word at 0.
        QCOMPARE(w.start + w.length, qBound(0, caret, int(text.size())));
    }

    void wordList_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("sorted without case")
            << QStringList{"beta", "Alpha", "gamma", "Beta2"} << QStringList{"Alpha", "beta", "Beta2", "gamma"};
        // Of entries alike apart from case, the one earlier in the input is kept and later ones
        // are dropped.
        QTest::newRow("first of a pair alike apart from case stays")
            << QStringList{"Müller, Hans", "Zeta", "MÜLLER, hans"} << QStringList{"Müller, Hans", "Zeta"};
        QTest::newRow("exact repeats") << QStringList{"Ort", "Ort"} << QStringList{"Ort"};
        QTest::newRow("empty") << QStringList() << QStringList();
    }
    void wordList() {
        QFETCH(QStringList, words);
        QFETCH(QStringList, expected);
        QCOMPARE(CompletionWordList(words), expected);
    }

    void candidates_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const QStringList names{"Schmidt, Eva", "schmidt, Hans", "Schneider, Uwe", "Hans Müller", "hans mülheim"};
        // "Schmi" has five characters and offers both Schmidt entries; the next row's
        // four-character "Schm" offers nothing.
        QTest::newRow("five characters, any case") << names << "Schmi" << QStringList{"Schmidt, Eva", "schmidt, Hans"};
        QTest::newRow("four characters offer nothing") << names << "Schm" << QStringList();
        QTest::newRow("typed in capitals") << names << "SCHMIDT" << QStringList{"Schmidt, Eva", "schmidt, Hans"};
        // The order follows the case-free sorting: "mülh" comes before "müll".
        QTest::newRow("several words of a name") << names << "Hans Mül" << QStringList{"hans mülheim", "Hans Müller"};
        // The word " Johan" has six characters counting its blank. " Jo" is too short and "Smith,
        // Johanna" does not begin with the word, so neither is offered. " johann" comes first by
        // the case-free order.
        QTest::newRow("the word after the comma") << QStringList{" Johanna", "Smith, Johanna", " johann", " Jo"}
                                                  << "Smith, Johan" << QStringList{" johann", " Johanna"};
        // " Joh" counts only four characters with its blank, which is below the five needed.
        QTest::newRow("four characters after the comma") << QStringList{" Johanna"} << "Smith, Joh" << QStringList();
        QTest::newRow("entries with a question mark never offered")
            << QStringList{"Schmidt?", "Schmidt, Eva", "Schmi?dt"} << "Schmi" << QStringList{"Schmidt, Eva"};
        // An entry shorter than the typed word cannot begin with it, so "Schmi" is not offered for
        // "Schmid".
        QTest::newRow("entry shorter than the word")
            << QStringList{"Schmi", "Schmidt"} << "Schmid" << QStringList{"Schmidt"};
        QTest::newRow("no entry") << names << "Zwick" << QStringList();
        // The list is sorted by the comparison the search stops on, so no match behind a non-match is lost.
        QTest::newRow("matches behind entries with letters beyond ASCII")
            << QStringList{"Ärzte Verlag", "Aerzte Verlag", "ärzte verlag GmbH", "Zürich"} << "ärzte"
            << QStringList{"Ärzte Verlag", "ärzte verlag GmbH"};
        // The blank stays in the word "Müller ", so neither "Müllerin" nor the hyphenated entry
        // begins with it.
        QTest::newRow("blank and hyphen told apart")
            << QStringList{"Müllerin", "Müller-Lüdenscheidt", "Müller Lüdenscheidt"} << "Müller "
            << QStringList{"Müller Lüdenscheidt"};
    }
    void candidates() {
        QFETCH(QStringList, words);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(offered(words, text), expected);
    }

    void take_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCaret");
        // A blank is added after the entry, and the caret lands after that blank: "Schmidt, Eva "
        // has 13 characters.
        QTest::newRow("whole text") << "Schmi" << 5 << "Schmidt, Eva"
                                    << "Schmidt, Eva " << 13;
        // "Smith," plus " Johanna" plus a blank makes 15 characters.
        QTest::newRow("after a comma") << "Smith, Johan" << 12 << " Johanna"
                                       << "Smith, Johanna " << 15;
        // Only the eight characters before the caret are replaced. "; Berlin" follows the added
        // blank unchanged, and the caret stays at 12, before it.
        QTest::newRow("text after the caret stays") << "Hans Mül; Berlin" << 8 << "Hans Müller"
                                                    << "Hans Müller ; Berlin" << 12;
        QTest::newRow("entry in other case") << "hans mül" << 8 << "Hans Müller"
                                             << "Hans Müller " << 12;
    }
    void take() {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, entry);
        QFETCH(QString, expected);
        QFETCH(int, expectedCaret);
        const CompletedText done = TakeCompletion(text, WordBeforeCaret(text, caret), entry);
        QCOMPARE(done.text, expected);
        QCOMPARE(done.caret, expectedCaret);
    }

    void takeAfterTheTextShrank() {
        // A word remembered for a longer text replaces only what is still there.
        const CompletedText done =
            TakeCompletion(QStringLiteral("Sch"), CompletionWord{0, 5}, QStringLiteral("Schmidt"));
        QCOMPARE(done.text, QStringLiteral("Schmidt "));
        QCOMPARE(done.caret, 8);
    }

    void splitKeywords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("both separators, in order")
            << "Physik, Chemie; Optik" << QStringList{"Physik", "Chemie", "Optik"};
        QTest::newRow("empty pieces give none") << ",,Physik," << QStringList{"Physik"};
        // Pieces are trimmed. A piece that is only blanks survives as an empty keyword, while a
        // piece that is empty before trimming is dropped.
        QTest::newRow("a blank piece gives an empty keyword")
            << "Physik, , Optik" << QStringList{"Physik", "", "Optik"};
        QTest::newRow("empty text") << "" << QStringList();
        QTest::newRow("only separators") << ";,;" << QStringList();
        // The trailing blank is trimmed away, so text joined with ", " splits back into the same
        // keywords.
        QTest::newRow("joined text again") << "Physik, Chemie, Optik " << QStringList{"Physik", "Chemie", "Optik"};
        QTest::newRow("blanks inside stay") << " Neue  Medien ;x" << QStringList{"Neue  Medien", "x"};
        QTest::newRow("repeats kept") << "a,a" << QStringList{"a", "a"};
    }
    void splitKeywords() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(SplitKeywords(text), expected);
    }
};

QTEST_GUILESS_MAIN(TestWordCompletion)
#include "test_wordcompletion.moc"
