/*
 * Tests how FormatEntry turns one record and a template into styled pieces, one piece per template
 * item. Each item is "name=digits": a field with an output format, or a literal whose digits end
 * in 9. Rows of entries_data cover author formats, literals kept or dropped by look-ahead, stored
 * captions and literals holding "=". Other slots check styles, non-text fields, and values read as
 * prose through ProseText. Each case formats the record under the cursor and again through its
 * bookmark, and the two results must match.
 */
#include "formatentry.h"
#include "recordfields.h"
#include "recordtable.h"
#include "templatepreset.h"

#include <QtTest>

namespace {

using Values = QList<QPair<QString, QString>>;

// The texts of the pieces joined, as the example reads them.
QString joined(const QList<EntryPiece>& pieces) {
    QString text;
    for (const EntryPiece& p : pieces)
        text += p.text;
    return text;
}

} // namespace

class TestFormatEntry : public QObject {
    Q_OBJECT
private slots:
    void entries_data();
    void entries();
    void bibliographyPresetStyles();
    void everyPieceCarriesItsStyle();
    void nonTextFields();
    void valuesAsProse();
};

// Literals follow one rule in these rows: a literal is dropped when the next item reads empty or
// when it is last, unless it starts with a closing bracket.
void TestFormatEntry::entries_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("text");
    const QStringList preset = TemplatePreset::citation();
    const Values hans{{"Autor", QString::fromUtf8("Hans Müller")}, {"Jahr", "2001"}};
    QTest::newRow("citation preset") << preset << hans << QString::fromUtf8("Hans Müller (2001)");
    // Only the author item changes, so the literal after it still follows "Müller, ", which leaves
    // two spaces before "(2001)".
    QStringList lastNames = preset;
    lastNames[0] = QStringLiteral("Autor=00001");
    QTest::newRow("last names end with a comma") << lastNames << hans << QString::fromUtf8("Müller,  (2001)");
    // With Jahr empty the literal before it goes, but the closing bracket after it stays, because
    // brackets survive the look-ahead.
    QTest::newRow("empty year drops the bracket before it")
        << preset << Values{{"Autor", QString::fromUtf8("Hans Müller")}} << QString::fromUtf8("Hans Müller)");
    QTest::newRow("empty record keeps only the closing bracket") << preset << Values{} << QStringLiteral(")");
    const Values two{{"Autor", QString::fromUtf8("Hans Müller and Peter Schmidt")}};
    // Authors are split at " and "; format 2 writes "last, first, " for each name and format 1
    // writes "last, " for each name.
    QTest::newRow("last, first") << QStringList{"Autor=00002"} << two
                                 << QString::fromUtf8("Müller, Hans, Schmidt, Peter, ");
    QTest::newRow("last names") << QStringList{"Autor=00001"} << two << QString::fromUtf8("Müller, Schmidt, ");
    // A third author digit falls back to the stored text, as does any format on a field other than
    // Autor.
    QTest::newRow("other author digit is the text")
        << QStringList{"Autor=00003"} << two << QString::fromUtf8("Hans Müller and Peter Schmidt");
    QTest::newRow("author format only for Autor")
        << QStringList{"Herausgeber=00001"} << Values{{"Herausgeber", "Anna Berg"}} << "Anna Berg";
    // The author item yields nothing for an empty value, and the trailing literal is dropped as
    // the last item.
    QTest::newRow("empty author with format") << QStringList{"Autor=00002", "x=0009"} << Values{} << QString();
    // "]" and ")" are written even as the last item, while ", " and "%" (see nonTextFields) are
    // not.
    QTest::newRow("] last is written") << QStringList{"Titel=00000", "]=0009"} << Values{{"Titel", "T"}} << "T]";
    QTest::newRow(", last is not") << QStringList{"Titel=00000", ", =0009"} << Values{{"Titel", "T"}} << "T";
    // "Gone" is no field of the table, so it reads empty and the literal before it goes, except a
    // bracket literal as in the next row.
    QTest::newRow("literal before a missing field")
        << QStringList{"Titel=00000", ", =0009", "Gone=00000"} << Values{{"Titel", "T"}} << "T";
    QTest::newRow("bracket before a missing field")
        << QStringList{"Titel=00000", "), =0009", "Gone=00000"} << Values{{"Titel", "T"}} << "T), ";
    // The look-ahead takes the next item's name even when that item is a literal: "Jahr" holds
    // 2001, so "a" stays, and the literal "Jahr" itself is dropped as last.
    QTest::newRow("look-ahead reads a literal's name")
        << QStringList{"a=0009", "Jahr=0009"} << Values{{"Jahr", "2001"}} << "a";
    // "Autor(en)" still reads the Autor field with last-name format, so the ": " before Titel
    // stays.
    QTest::newRow("stored caption names the field")
        << QStringList{"Autor(en)=00001", ": =0009", "Titel=00000"}
        << Values{{"Autor", QString::fromUtf8("Hans Müller")}, {"Titel", "T"}} << QString::fromUtf8("Müller, : T");
    // "Wert" is a user field made in entries(); " EUR" is the last item and goes, and the Preis
    // value is never asked for.
    QTest::newRow("user field named like a caption")
        << QStringList{"Wert=00000", " EUR=0009"} << Values{{"Wert", "12"}, {"Preis", "99"}} << "12";
    QTest::newRow("caption of Preis") << QStringList{"Signatur=00000", " / =0009", "Preis=00000"}
                                      << Values{{"Signatur", "S 1"}, {"Preis", "99"}} << "S 1 / 99";
    // The name ends at the last "=", so "a=b" is the literal text, written because Jahr holds "1".
    QTest::newRow("literal holding =") << QStringList{"a=b=0009", "Jahr=00000"} << Values{{"Jahr", "1"}} << "a=b1";
    QTest::newRow("empty template") << QStringList{} << Values{{"Titel", "T"}} << QString();
}

void TestFormatEntry::entries() {
    QFETCH(QStringList, items);
    QFETCH(Values, values);
    QFETCH(QString, text);
    RecordTable t;
    // The list adds the user fields Signatur and Wert to the new table, which the caption rows
    // rely on.
    CreateNewRecordTable(t, {QStringLiteral("Signatur"), QStringLiteral("Wert")});
    t.append();
    for (const auto& v : values)
        t.setAsString(v.first, v.second);
    t.post();
    const QList<EntryPiece> pieces = FormatEntry(t, TemplateList(items));
    // Every item yields exactly one piece, empty or not, so the count matches even when the joined
    // text is empty.
    QCOMPARE(pieces.size(), items.size());
    QCOMPARE(joined(pieces), text);
    // A stored record reads the same by its bookmark, wherever the cursor stands.
    const RecordTable::Bookmark record = t.bookmark();
    // Appending moves the cursor to a new blank record, so the bookmark call must read the stored
    // record and not the one under the cursor.
    t.append();
    QCOMPARE(FormatEntry(t, record, TemplateList(items)), pieces);
}

void TestFormatEntry::bibliographyPresetStyles() {
    RecordTable t;
    CreateNewRecordTable(t);
    t.append();
    t.setAsString(Fld::Autor, QString::fromUtf8("Müller"));
    t.setAsString(Fld::Jahr, QStringLiteral("2001"));
    t.setAsString(Fld::Titel, QStringLiteral("Buch"));
    // The record is still being appended, without post, and its values are already read.
    const QList<EntryPiece> pieces = FormatEntry(t, TemplateList(TemplatePreset::bibliography()));
    QCOMPARE(joined(pieces), QString::fromUtf8("Müller (2001), Buch"));
    // By the bibliography preset only the fifth piece, the title, is italic, and no piece is bold
    // or underlined.
    for (int i = 0; i < pieces.size(); ++i) {
        QCOMPARE(pieces[i].italic, i == 4);
        QVERIFY(!pieces[i].bold && !pieces[i].underline);
    }
    QCOMPARE(pieces[4].text, QStringLiteral("Buch"));
}

void TestFormatEntry::everyPieceCarriesItsStyle() {
    RecordTable t;
    CreateNewRecordTable(t);
    t.append();
    // The record is empty, so every text is empty, yet the style digits still set the flags of
    // pieces 0 to 2.
    const QList<EntryPiece> pieces =
        FormatEntry(t, TemplateList({"Titel=110", ", =10190", "Jahr=01100", "x=", "nothing"}));
    QCOMPARE(pieces.size(), 5);
    QCOMPARE(pieces[0], (EntryPiece{QString(), true, true, false}));
    QCOMPARE(pieces[1], (EntryPiece{QString(), true, false, true})); // empty, yet styled
    QCOMPARE(pieces[2], (EntryPiece{QString(), false, true, true}));
    // "x=" has no digits and "nothing" has no "=", and both give a default piece with no style.
    QCOMPARE(pieces[3], EntryPiece{});
    QCOMPARE(pieces[4], EntryPiece{});
}

void TestFormatEntry::nonTextFields() {
    RecordTable t;
    CreateNewRecordTable(t);
    t.append();
    t.setAsInteger(Fld::Bewertung, 80);
    t.post();
    // The integer 80 is written as its decimal text; "%" as the last item is dropped while ")" is
    // kept.
    QCOMPARE(joined(FormatEntry(t, TemplateList({"Bewertung=00000", "%=0009"}))), QStringLiteral("80"));
    QCOMPARE(joined(FormatEntry(t, TemplateList({"Bewertung=00000", ")=0009"}))), QStringLiteral("80)"));
}

// The example reads values as prose: @string names as their text, LaTeX markup as characters, also for the
// look-ahead of a literal (a note of "{}" is empty, so "; " goes) and the author names; the URL stays as stored.
void TestFormatEntry::valuesAsProse() {
    RecordTable t;
    CreateNewRecordTable(t);
    t.append();
    t.setAsString(Fld::Autor, QStringLiteral("Eduard \\v{C}ech and D.~E. Knuth"));
    t.setAsString(Fld::Titel, QStringLiteral("{\\LaTeX{}} Command Summary"));
    t.setAsString(Fld::Zeitschrift, QStringLiteral("j-TEXNIQUES"));
    t.setAsString(Fld::Notiz, QStringLiteral("{}"));
    t.setAsString(Fld::URL, QStringLiteral("http://a.org/~me"));
    t.post();
    // The stored value is upper case and the key lower case, so the lookup of @string names
    // ignores case here.
    const ProseText prose({{QStringLiteral("j-texniques"), QStringLiteral("{\\TeX{}}{\\-}niques")}});
    const TemplateList items(
        {"Autor=00001", "Titel=00000", ", =0009", "Zeitschrift=00000", "; =0009", "Notiz=00000", "URL=00000"});
    // "Čech, Knuth, " comes from Autor format 1 after "\v{C}" becomes Č; the "; " is dropped
    // because Notiz "{}" reads empty, and the URL keeps its "~".
    QCOMPARE(joined(FormatEntry(t, items, prose)),
             QString::fromUtf8("Čech, Knuth, LaTeX Command Summary, TeXniqueshttp://a.org/~me"));
    QCOMPARE(joined(FormatEntry(t, t.bookmark(), items, prose)),
             QString::fromUtf8("Čech, Knuth, LaTeX Command Summary, TeXniqueshttp://a.org/~me"));
    // Without definitions the name stays a name, the markup still goes.
    QCOMPARE(joined(FormatEntry(t, TemplateList({"Titel=00000", ", =0009", "Zeitschrift=00000"}))),
             QStringLiteral("LaTeX Command Summary, j-TEXNIQUES"));
}

QTEST_MAIN(TestFormatEntry)
#include "test_formatentry.moc"
