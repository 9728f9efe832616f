/*
 * Checks the record model: the standard field list built by CreateNewRecordTable and
 * DefineRecordFields, field captions mapped both ways through ResourceStrings, the entry types
 * with their captions, editor fields and identifier flags, the BibTeX name table, and how a new
 * table takes records. Each test builds its own RecordTable, so the tests share only the
 * translation table. cleanup empties that table after every test, so the German defaults hold
 * again. recordFieldsCheck sets up the field list before createTable, because CheckRecordFields
 * inspects the created table and throws TableError when it rejects it.
 */
#include "entrytypes.h"
#include "recordfields.h"
#include "recordtable.h"
#include "resourcestrings.h"
#include "tableerror.h"

#include <QtTest>

class TestRecordModel : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls cleanup after each test function. captionsFollowTheLanguage and
    // entryTypeCaptions install translations that would otherwise change the captions later tests
    // expect.
    void cleanup() { ResourceStrings::setTranslations({}); }
    void standardFields();
    void fieldCaption_data();
    void fieldCaption();
    void captionToFieldName_data();
    void captionToFieldName();
    void captionsFollowTheLanguage();
    void entryTypeIndex_data();
    void entryTypeIndex();
    void entryTypeCaptions();
    void entryTypeEditors_data();
    void entryTypeEditors();
    void bibTeXNames_data();
    void bibTeXNames();
    void fieldExists();
    void newTable();
    void recordFieldsCheck_data();
    void recordFieldsCheck();
    void keyAndTextCuts();
    void everyInterfaceTextHasADefault();
};

void TestRecordModel::standardFields() {
    RecordTable t;
    CreateNewRecordTable(t);
    // A table made with no user fields holds 47 standard fields. bibTeXNames adds one user field
    // and gets 48 names, with the user field at position 47.
    QCOMPARE(t.fieldCount(), 47);
    QCOMPARE(t.field(Fld::Kuerzel).name, QStringLiteral("Kuerzel"));
    QCOMPARE(t.field(Fld::Kuerzel).size, 50);
    QCOMPARE(t.field(Fld::Abstrakt).size, 10000);
    QCOMPARE(t.field(Fld::Anmerkungen).name, QStringLiteral("Anmerkungen"));
    QCOMPARE(t.field(Fld::Status).kind, FieldKind::SmallInt);
    QCOMPARE(t.field(Fld::Erwerbsdatum).kind, FieldKind::DateTime);
    QCOMPARE(t.field(Fld::Datum).kind, FieldKind::DateTime);
    QCOMPARE(t.field(Fld::Bewertung).kind, FieldKind::Integer);
    QCOMPARE(t.field(Fld::Kategorie).name, QStringLiteral("Kategorie"));
    // A new table makes none of its fields required.
    for (int i = 0; i < t.fieldCount(); ++i)
        QVERIFY(!t.field(i).required);
}

void TestRecordModel::fieldCaption_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // A field without a caption of its own, a user field and an unknown spelling all come back
    // unchanged. The lookup is case-sensitive, so autor is not taken as Autor.
    QTest::newRow("Status has none") << "Status"
                                     << "Status";
    // Caption and name may differ entirely: Preis is shown as Wert.
    QTest::newRow("Preis") << "Preis"
                           << "Wert";
    QTest::newRow("Datum") << "Datum" << QString::fromUtf8("Geändert");
    QTest::newRow("user field") << "Signatur"
                                << "Signatur";
    QTest::newRow("lower case") << "autor"
                                << "autor";
    QTest::newRow("Autor") << "Autor"
                           << "Autor(en)";
    QTest::newRow("Erworben") << "Erworben"
                              << "erworben";
    QTest::newRow("Ort") << "Ort" << QString::fromUtf8("Ort Veröff.");
}

void TestRecordModel::fieldCaption() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QCOMPARE(FieldCaption(name), caption);
}

void TestRecordModel::captionToFieldName_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    // This is the reverse lookup of fieldCaption_data. A caption that belongs to no field, such as
    // Irgendwas, is returned as given.
    QTest::newRow("Autor(en)") << "Autor(en)"
                               << "Autor";
    QTest::newRow("Status") << "Status"
                            << "Status";
    QTest::newRow("Ort") << QString::fromUtf8("Ort Veröff.") << "Ort";
    QTest::newRow("erworben") << "erworben"
                              << "Erworben";
    // Wert maps back to Preis, the standard field whose caption it is, rather than being kept as a
    // name.
    QTest::newRow("Wert is the standard field") << "Wert"
                                                << "Preis";
    QTest::newRow("unknown") << "Irgendwas"
                             << "Irgendwas";
}

void TestRecordModel::captionToFieldName() {
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QCOMPARE(CaptionToFieldName(caption), name);
}

void TestRecordModel::captionsFollowTheLanguage() {
    // Translations are keyed by resource name: rs_autor replaces the caption of Autor, and rs_buch
    // replaces that of entry type 1.
    ResourceStrings::setTranslations({{"rs_autor", QStringLiteral("Author(s)")}, {"rs_buch", QStringLiteral("Book")}});
    QCOMPARE(FieldCaption(QStringLiteral("Autor")), QStringLiteral("Author(s)"));
    QCOMPARE(CaptionToFieldName(QStringLiteral("Author(s)")), QStringLiteral("Autor"));
    // Once the caption is translated, the German caption no longer maps back to a field and passes
    // through unchanged.
    QCOMPARE(CaptionToFieldName(QStringLiteral("Autor(en)")), QStringLiteral("Autor(en)"));
    QCOMPARE(FieldCaption(QStringLiteral("Titel")), QStringLiteral("Titel")); // untranslated: German default
    // Entry type captions are filled by FillEntryTypeCaptions, so it is called again after the
    // translations change and before they are read.
    FillEntryTypeCaptions();
    QCOMPARE(EntryTypeCaptions().at(1), QStringLiteral("Book"));
    ResourceStrings::setTranslations({});
    // Emptying the translations brings the German caption back at once.
    QCOMPARE(FieldCaption(QStringLiteral("Autor")), QStringLiteral("Autor(en)"));
}

void TestRecordModel::entryTypeIndex_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    // Indices run from 0 for article to 19 for data. The lookup is exact, so a capitalised name or
    // an empty one gives -1.
    QTest::newRow("article") << "article" << 0;
    QTest::newRow("data") << "data" << 19;
    QTest::newRow("www") << "www" << 16;
    QTest::newRow("capital") << "Article" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestRecordModel::entryTypeIndex() {
    QFETCH(QString, name);
    QFETCH(int, index);
    QCOMPARE(EntryTypeIndex(name), index);
}

void TestRecordModel::entryTypeCaptions() {
    FillEntryTypeCaptions();
    QCOMPARE(EntryTypeCaptions().size(), 20);
    QCOMPARE(EntryTypeCaptions().at(2), QStringLiteral("Buchbeitrag"));
    // Entry type 14 shares its caption with the Zeitschrift field.
    QCOMPARE(EntryTypeCaptions().at(14), FieldCaption(QStringLiteral("Zeitschrift")));
    QCOMPARE(EntryTypeCaptions().at(19), QStringLiteral("Daten"));
    // A translated entry type caption is cut to 50 characters: a translation of 60 x characters
    // leaves 50.
    ResourceStrings::setTranslations({{"rs_daten", QString(60, QLatin1Char('x'))}});
    FillEntryTypeCaptions();
    QCOMPARE(EntryTypeCaptions().at(19).size(), 50);
}

void TestRecordModel::entryTypeEditors_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("identifiers"); // e(an), i(sbn), s(ssn), l(ookup)
    // Each row lists, in order, the standard field names the editor shows for the type, and the
    // identifier letters that must be set. Every flag whose letter is absent must be false.
    QTest::newRow("article") << 0 << QStringList{"Autor", "Titel", "Zeitschrift", "Seiten", "Volumen", "Nummer"} << "e";
    QTest::newRow("incollection") << 3 << QStringList{"Autor",  "Titel",   "Buchtitel", "Seiten",      "Volumen",
                                                      "Nummer", "Verlag",  "Ort",       "Herausgeber", "Auflage",
                                                      "Serie",  "Kapitel", "Art"}
                                  << "eil";
    QTest::newRow("phdthesis") << 5 << QStringList{"Autor", "Titel", "Buchtitel", "Ort", "Hochschule", "Art"} << "";
    QTest::newRow("inproceedings") << 8 << QStringList{"Autor",  "Titel", "Buchtitel",   "Seiten", "Nummer",
                                                       "Verlag", "Ort",   "Herausgeber", "Serie",  "Organisation"}
                                   << "s";
    QTest::newRow("misc") << 11 << QStringList{"Autor", "Titel", "ArtVeroeff"} << "";
    QTest::newRow("data") << 19 << QStringList{"Autor", "Titel", "Verlag"} << "e";
    // Type -1 has no editor fields, yet it still reports the EAN identifier.
    QTest::newRow("no type") << -1 << QStringList() << "e";
}

void TestRecordModel::entryTypeEditors() {
    QFETCH(int, type);
    QFETCH(QStringList, fields);
    QFETCH(QString, identifiers);
    QStringList names;
    for (const int field : EntryTypeEditorFields(type))
        names << StandardFieldName(field);
    QCOMPARE(names, fields);
    const EntryTypeIdentifiers ids = IdentifiersOf(type);
    QCOMPARE(ids.ean, identifiers.contains(u'e'));
    QCOMPARE(ids.isbn, identifiers.contains(u'i'));
    QCOMPARE(ids.issn, identifiers.contains(u's'));
    QCOMPARE(ids.lookup, identifiers.contains(u'l'));
}

void TestRecordModel::bibTeXNames_data() {
    QTest::addColumn<QString>("userField");
    QTest::addColumn<QString>("bibName");
    // Only ASCII letters are upper-cased. ö and ß stay as they are, so größe gives GRößE.
    QTest::newRow("lower case") << "isbn_alt"
                                << "ISBN_ALT";
    QTest::newRow("umlaut stays") << QString::fromUtf8("größe") << QString::fromUtf8("GRößE");
    // A name of 25 ASCII letters keeps its first 20.
    QTest::newRow("25 letters keep 20") << "abcdefghijklmnopqrstuvwxy"
                                        << "ABCDEFGHIJKLMNOPQRST";
    // The cut counts bytes, not characters: 19 letters plus the two-byte ä make 21 bytes. Since ä
    // would not fit whole, it is dropped, leaving 19 letters.
    QTest::newRow("cut keeps whole characters") << QString::fromUtf8("abcdefghijklmnopqrsä") << "ABCDEFGHIJKLMNOPQRS";
}

void TestRecordModel::bibTeXNames() {
    QFETCH(QString, userField);
    QFETCH(QString, bibName);
    RecordTable t;
    // The user field given to CreateNewRecordTable ends up after the 47 standard fields.
    CreateNewRecordTable(t, {userField});
    const QStringList& names = BibTeXNameTable();
    // There is one name per field. Position 0 is empty, standard fields use fixed names such as
    // AUTHOR, DUMMY and CATEGORY, and the user field's name is derived from its own name.
    QCOMPARE(names.size(), 48);
    QVERIFY(names.at(0).isEmpty());
    QCOMPARE(names.at(1), QStringLiteral("AUTHOR"));
    QCOMPARE(names.at(5), QStringLiteral("DUMMY"));
    QCOMPARE(names.at(46), QStringLiteral("CATEGORY"));
    QCOMPARE(names.at(47), bibName);
}

void TestRecordModel::fieldExists() {
    RecordTable t;
    CreateNewRecordTable(t, {QStringLiteral("Signatur")});
    QVERIFY(FieldExists(t, QStringLiteral("Autor")));
    QVERIFY(FieldExists(t, QStringLiteral("Signatur")));
    // The lookup by field name is case-sensitive.
    QVERIFY(!FieldExists(t, QStringLiteral("autor")));
    QVERIFY(!FieldExists(t, QStringLiteral("Nix")));
}

void TestRecordModel::newTable() {
    RecordTable t;
    CreateNewRecordTable(t);
    t.append(); // the first start's new record stays unposted
    // Appending right after creation leaves the table in Insert state and ordered by the index on
    // Kuerzel.
    QCOMPARE(t.state(), RecordTable::State::Insert);
    QCOMPARE(t.indexName(), QStringLiteral("index_Kuerzel"));
    t.setAsString(Fld::Kuerzel, QStringLiteral("b"));
    t.post();
    // The key b is appended a second time to show that duplicate keys are not rejected.
    for (const char* key : {"A", "b"}) {
        t.append();
        t.setAsString(Fld::Kuerzel, QString::fromLatin1(key));
        t.post();
    }
    QCOMPARE(t.recordCount(), 3); // a second record with an existing key is accepted
    // first moves to the first record in index order, which puts A ahead of both b records.
    t.first();
    QCOMPARE(t.asString(Fld::Kuerzel), QStringLiteral("A"));
}

void TestRecordModel::keyAndTextCuts() {
    RecordTable t;
    CreateNewRecordTable(t);
    t.append();
    // Kuerzel holds 50 characters, so a 60-character key is cut to 50 rather than rejected.
    t.setAsString(Fld::Kuerzel, QString(60, QLatin1Char('k')));
    // An empty string written to Notiz is kept as an empty value and not turned into null.
    t.setAsString(Fld::Notiz, QString());
    t.post();
    QCOMPARE(t.asString(Fld::Kuerzel), QString(50, QLatin1Char('k')));
    QVERIFY(!t.isNull(Fld::Notiz));
}

void TestRecordModel::everyInterfaceTextHasADefault() {
    // Every resource id from 0 below RsCount must have a non-empty German default, and its name
    // must map back to the same id. The name is used as the failure message.
    for (int i = 0; i < RsCount; ++i) {
        QVERIFY2(!ResourceStrings::germanDefault(RsId(i)).isEmpty(), ResourceStrings::name(RsId(i)));
        QCOMPARE(ResourceStrings::idOf(ResourceStrings::name(RsId(i))), RsId(i));
    }
}

// The fields a record file must hold before the program works on it: the positions of the standard fields are
// relied on everywhere.
void TestRecordModel::recordFieldsCheck_data() {
    QTest::addColumn<QStringList>("userFields");
    QTest::addColumn<int>("changedField"); // a standard field redefined, or -1
    QTest::addColumn<bool>("accepted");
    // Ten user fields are the most that are accepted. An eleventh user field, a renamed standard
    // field or a missing standard field makes the check fail.
    QTest::newRow("standard fields") << QStringList() << -1 << true;
    QTest::newRow("ten user fields") << QStringList{"U0", "U1", "U2", "U3", "U4", "U5", "U6", "U7", "U8", "U9"} << -1
                                     << true;
    QTest::newRow("eleven user fields") << QStringList{"U0", "U1", "U2", "U3", "U4", "U5",
                                                       "U6", "U7", "U8", "U9", "U10"}
                                        << -1 << false;
    QTest::newRow("a standard field renamed") << QStringList() << int(Fld::Typ) << false;
    // Passing StandardCount as the changed field means that the last standard field is left out.
    QTest::newRow("too few fields") << QStringList() << int(Fld::StandardCount) << false;
}

void TestRecordModel::recordFieldsCheck() {
    QFETCH(QStringList, userFields);
    QFETCH(int, changedField);
    QFETCH(bool, accepted);
    RecordTable t;
    DefineRecordFields(t);
    if (changedField >= 0) {
        // Rebuild the list with the field renamed, or cut before it.
        const std::vector<FieldDef> standard = t.fieldDefs();
        t.clearFieldDefs();
        // For StandardCount the bound drops by one and no position matches, which leaves
        // StandardCount - 1 unchanged fields. Otherwise every standard field is kept, and the one
        // at changedField is named Other with its kind and size unchanged.
        for (int i = 0; i < Fld::StandardCount - (changedField == Fld::StandardCount ? 1 : 0); ++i) {
            const FieldDef& f = standard[size_t(i)];
            t.addFieldDef(i == changedField ? QStringLiteral("Other") : f.name, f.kind, f.size);
        }
    }
    for (const QString& name : userFields)
        t.addFieldDef(name, FieldKind::Text, UserFieldSize);
    // createTable fixes the definitions, and CheckRecordFields looks at the table built from them.
    t.createTable();
    // A rejected layout must raise TableError. An accepted one must not throw, since an escaping
    // exception fails the test.
    if (accepted)
        CheckRecordFields(t);
    else
        QVERIFY_THROWS_EXCEPTION(TableError, CheckRecordFields(t));
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestRecordModel)
#include "test_recordmodel.moc"
