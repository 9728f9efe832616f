/*
 * Checks ProseText, which turns BibTeX field text written in LaTeX into plain Unicode prose. The
 * static fromLatex is tested on one row per construct: accents, special letters, dashes and
 * quotes, escaped characters, formatting commands, math, and braces and blanks. hostileText feeds
 * very long or deeply nested input and checks the result. A ProseText built from pairs of names
 * and texts resolves a value that is a whole name to its converted text. Its field method applies
 * the conversion per field of a RecordTable and leaves some fields unchanged.
 */
#include "prosetext.h"
#include "recordfields.h"
#include "recordtable.h"

#include <QtTest>

class TestProseText : public QObject {
    Q_OBJECT
private slots:
    void fromLatex_data();
    void fromLatex();
    void hostileText_data();
    void hostileText();
    void stringNamesGiveTheirText();
    void fieldsWithoutProseKeepTheirText();
};

void TestProseText::fromLatex_data() {
    QTest::addColumn<QString>("latex");
    QTest::addColumn<QString>("prose");
    // What TeX Live's texnique.bib holds.
    QTest::newRow("logo in a group") << u"User's Guide to the {Idx\\TeX{}} Program"_qs
                                     << u"User's Guide to the IdxTeX Program"_qs;
    // The em dash command yields the dash with no blanks around it.
    QTest::newRow("em dash command") << u"Table Making\\emdash{}the {INRS\\TeX{}} Method"_qs
                                     << u"Table Making—the INRSTeX Method"_qs;
    QTest::newRow("logo, then a blank") << u"{\\LaTeX{}} Command Summary"_qs << u"LaTeX Command Summary"_qs;
    // The discretionary hyphen yields nothing, so the logo and the rest of the word join.
    QTest::newRow("discretionary hyphen") << u"{\\TeX{}}{\\-}niques, Publications for the {\\TeX{}} community"_qs
                                          << u"TeXniques, Publications for the TeX community"_qs;
    QTest::newRow("bibnames logos") << u"\\MF{} and \\POSTSCRIPT{} fonts, \\PS\\ files"_qs
                                    << u"METAFONT and PostScript fonts, PostScript files"_qs;
    // Accents in every spelling, and letters of their own.
    QTest::newRow("accents") << u"Caf\\'e, Caf\\'{e}, {\\'e}, \\^{o}, \\`a, \\~n, \\\"{\\i}, \\'{\\i}"_qs
                             << u"Café, Café, é, ô, à, ñ, ï, í"_qs;
    QTest::newRow("accent words") << u"\\v{C}ech, \\c c, \\c{S}, \\k{a}, \\u{g}, \\H{o}, \\r{a}, \\={o}, \\.{z}"_qs
                                  << u"Čech, ç, Ş, ą, ğ, ő, å, ō, ż"_qs;
    // A blank between an accent command and its letter is skipped.
    QTest::newRow("accent with a blank") << u"\\' e and \\v c"_qs << u"é and č"_qs;
    // Accents nest: the inner macron applies first, then the acute, giving one precomposed
    // character.
    QTest::newRow("two accents on one letter") << u"\\'{\\=o}"_qs << u"ṓ"_qs;
    // An accent with an empty argument writes the accent character itself.
    QTest::newRow("accent without a letter") << u"a\\~{}b, \\^{}"_qs << u"a~b, ^"_qs;
    QTest::newRow("special letters") << u"Stra\\ss e, \\L{}ukasz, \\o, \\AE, \\oe, \\aa"_qs
                                     << u"Straße, Łukasz, ø, Æ, œ, å"_qs;
    // Punctuation, spaces and the ligatures.
    QTest::newRow("dashes") << u"pages 1--9, a---b, -1"_qs << u"pages 1–9, a—b, -1"_qs;
    QTest::newRow("quotes") << u"``Quoted'' and ?`Qu\\'e? !`Ol\\'e!"_qs << u"“Quoted” and ¿Qué? ¡Olé!"_qs;
    // The tie becomes a no-break space, U+00A0.
    QTest::newRow("tie") << u"D.~E. Knuth"_qs << u"D.\u00a0E. Knuth"_qs;
    QTest::newRow("escaped characters") << u"R\\&D, 50\\%, \\$5, \\#1, a\\_b, \\{x\\}"_qs
                                        << u"R&D, 50%, $5, #1, a_b, {x}"_qs;
    QTest::newRow("commands for characters")
        << u"\\ldots, \\dots\\ and \\S 3, \\textemdash, \\copyright"_qs << u"…, … and §3, —, ©"_qs;
    // A thin-space command gives U+2009, a control space and a double backslash each give a blank,
    // and the italic correction and the discretionary hyphen give nothing.
    QTest::newRow("control spaces") << u"A.\\,B. and C.\\ D. and E\\\\F, it\\/s, hy\\-phen"_qs
                                    << u"A.\u2009B. and C. D. and E F, its, hyphen"_qs;
    // Commands that format their argument go, the argument stays; some go with it.
    QTest::newRow("emphasis") << u"\\emph{x}, \\textbf{y}, {\\em z}, {\\bf w} v"_qs << u"x, y, z, w v"_qs;
    // An unknown command is dropped. Its braced argument stays, and a bare word after it keeps its
    // place.
    QTest::newRow("unknown command") << u"\\acro{TUG} and \\foo bar"_qs << u"TUG and bar"_qs;
    // This command is dropped together with its argument, so only the text after the group shows.
    QTest::newRow("argument dropped") << u"{\\noopsort{1973b}}1973"_qs << u"1973"_qs;
    QTest::newRow("link text kept") << u"see \\href{http://a.org/x}{the page}"_qs << u"see the page"_qs;
    // url and verb keep their contents verbatim, so the double hyphen, tilde and braces inside are
    // not converted.
    QTest::newRow("url as it stands") << u"\\url{http://a.org/~me/a--b} and \\verb|x_{1}|"_qs
                                      << u"http://a.org/~me/a--b and x_{1}"_qs;
    // Math.
    QTest::newRow("math") << u"A History of $ \\pi $, $3$-dimensional, $x^{2}_i$"_qs
                          << u"A History of π, 3-dimensional, x2i"_qs;
    // Each log command is written as log with a blank. The negative thin space yields nothing.
    QTest::newRow("math functions") << u"An {$O(n \\log n / \\! \\log\\log n)$} Sorting Algorithm"_qs
                                    << u"An O(n log n / log log n) Sorting Algorithm"_qs;
    // The dollar pair here would enclose " 5 and US", yet the text is expected back unchanged.
    QTest::newRow("dollars that are no math") << u"US$ 5 and US$ 10"_qs << u"US$ 5 and US$ 10"_qs;
    QTest::newRow("lone dollar") << u"costs 5$"_qs << u"costs 5$"_qs;
    // Braces, blanks and the ends.
    QTest::newRow("grouping braces") << u"{The} {{Title}} of {IEEE}"_qs << u"The Title of IEEE"_qs;
    // Unmatched closing braces are dropped, and the text around them is kept.
    QTest::newRow("braces without partner") << u"x { y } }z"_qs << u"x y z"_qs;
    QTest::newRow("runs of blanks") << u"  a   b  "_qs << u"a b"_qs;
    // A trailing backslash with no command after it is dropped.
    QTest::newRow("backslash at the end") << u"a\\"_qs << u"a"_qs;
    QTest::newRow("line breaks stay") << u"first\nsecond"_qs << u"first\nsecond"_qs;
    QTest::newRow("plain text") << u"Über Bücher 50% (2001)"_qs << u"Über Bücher 50% (2001)"_qs;
    // Outside the BMP a QString holds the character as a surrogate pair. The accent is then
    // written as a combining acute accent after the whole pair.
    QTest::newRow("beyond the BMP") << u"\\'{😀}"_qs << u"😀\u0301"_qs;
    QTest::newRow("empty") << QString() << QString();
}

void TestProseText::fromLatex() {
    QFETCH(QString, latex);
    QFETCH(QString, prose);
    QCOMPARE(ProseText::fromLatex(latex), prose);
}

// Texts made to slow a converter down: each is read in one pass, whatever its nesting.
void TestProseText::hostileText_data() {
    QTest::addColumn<QString>("latex");
    QTest::addColumn<QString>("prose");
    // Each hostile row repeats its construct 200000 times.
    const int deep = 200000;
    QTest::newRow("nested braces") << QString(deep, u'{') + u"x"_qs + QString(deep, u'}') << u"x"_qs;
    QTest::newRow("braces never closed") << u"\\url"_qs + QString(deep, u'{') + u"x"_qs << u"x"_qs;
    QTest::newRow("dropped argument never closed") << u"a \\noopsort"_qs + QString(deep, u'{') << u"a"_qs;
    // replace turns each pair of backslashes into an acute accent with nothing to accent. The
    // empty expected prose makes hostileText check only that no backslash survives.
    QTest::newRow("accents without letters") << QString(deep, u'\\').replace(u"\\\\"_qs, u"\\'"_qs) << QString();
    QString dollars;
    for (int i = 0; i < deep; ++i)
        dollars += u"$ a "_qs;
    // Each dollar is followed by a blank, and the output is expected unchanged except for the
    // trailing blank that trimmed removes.
    QTest::newRow("dollars") << dollars << dollars.trimmed();
}

void TestProseText::hostileText() {
    QFETCH(QString, latex);
    QFETCH(QString, prose);
    const QString result = ProseText::fromLatex(latex);
    // An empty expected text stands for "no backslash remains" rather than an exact result.
    if (prose.isEmpty())
        QVERIFY(!result.contains(u'\\'));
    else
        QCOMPARE(result, prose);
}

void TestProseText::stringNamesGiveTheirText() {
    // The constructor takes pairs of a name and its LaTeX text; text converts the LaTeX when a
    // value names a definition.
    const ProseText prose({{u"j-TEXNIQUES"_qs, u"{\\TeX{}}{\\-}niques, Publications for the {\\TeX{}} community"_qs},
                           {u"ieee"_qs, u"IEEE Press"_qs}});
    // The whole value names a definition (in any case, blanks aside): its text, as prose.
    QCOMPARE(prose.text(u"j-TEXNIQUES"_qs), u"TeXniques, Publications for the TeX community"_qs);
    QCOMPARE(prose.text(u" J-texniques "_qs), u"TeXniques, Publications for the TeX community"_qs);
    QCOMPARE(prose.text(u"IEEE"_qs), u"IEEE Press"_qs);
    // A name inside a longer text is text.
    QCOMPARE(prose.text(u"IEEE Transactions"_qs), u"IEEE Transactions"_qs);
    // A ProseText with no definitions returns every value as given.
    QCOMPARE(ProseText().text(u"ieee"_qs), u"ieee"_qs);
}

void TestProseText::fieldsWithoutProseKeepTheirText() {
    RecordTable table;
    // The extra name adds a user field, which fieldCount() - 1 reaches below.
    CreateNewRecordTable(table, {u"Signatur"_qs});
    const ProseText prose({{u"ieee"_qs, u"IEEE Press"_qs}});
    const QString latex = u"ieee"_qs;
    // These fields return the text as given, even when it names a definition, so a key or URL is
    // never converted.
    for (const int field : {int(Fld::Kuerzel), int(Fld::Typ), int(Fld::Kreuzreferenz), int(Fld::URL), int(Fld::ISBN),
                            int(Fld::ISSN), int(Fld::EAN)})
        QCOMPARE(prose.field(table, field, latex), latex);
    QCOMPARE(prose.field(table, Fld::URL, u"http://a.org/~me--x"_qs), u"http://a.org/~me--x"_qs);
    // An Abstrakt that starts as RTF stays as it is, while other Abstrakt text is converted.
    const QString rtf = u"{\\rtf1\\ansi {\\b Bold}}"_qs;
    QCOMPARE(prose.field(table, Fld::Abstrakt, rtf), rtf);
    QCOMPARE(prose.field(table, Fld::Abstrakt, u"{\\em An} abstract"_qs), u"An abstract"_qs);
    // Zeitschrift resolves a whole-value name to the definition's converted text.
    QCOMPARE(prose.field(table, Fld::Zeitschrift, latex), u"IEEE Press"_qs);
    QCOMPARE(prose.field(table, Fld::Titel, u"{\\LaTeX}"_qs), u"LaTeX"_qs);
    QCOMPARE(prose.field(table, table.fieldCount() - 1, u"\\'e"_qs), u"é"_qs); // a user field
    // A field number of -1 returns the text unchanged.
    QCOMPARE(prose.field(table, -1, latex), latex);
}

QTEST_GUILESS_MAIN(TestProseText)
#include "test_prosetext.moc"
