/*
 * Tests the template model behind citation and bibliography formats. It checks how a stored line
 * splits into a name and a style code, and how a code's characters read as styles and an author
 * format. It also checks how the list editor inserts, restyles, moves and merges items, and how a
 * slot file holding both lists is saved, loaded and named. Save and load work on a pair of
 * TemplateList objects through TemplateSlot, with the citation list before a '---' line and the
 * bibliography list after it. The last two tests check which record fields TemplateFields offers,
 * given a RecordTable and the captions already shown.
 */
#include "filesizelimit.h"
#include "ioerror.h"
#include "recordfields.h"
#include "recordtable.h"
#include "templatefields.h"
#include "templatepreset.h"
#include "templateslot.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Registers LoadResult with Qt's meta-type system so values of it can be held in a QVariant; the
// data rows below still pass results as int and compare them as int.
Q_DECLARE_METATYPE(TemplateSlot::LoadResult)

class TestTemplates : public QObject {
    Q_OBJECT
private slots:
    void init();
    void itemLines_data();
    void itemLines();
    void codePositions_data();
    void codePositions();
    void editorOperations();
    void mergeAdjacentLiterals_data();
    void mergeAdjacentLiterals();
    void savedFiles_data();
    void savedFiles();
    void saveJoinsTheListsToo();
    void failedSaveKeepsTheOldFile();
    void load_data();
    void load();
    void unreadableSlotChangesNothing();
    void slotNames();
    void availableFields();
    void availableFieldsSkipShownCaptions();

private:
    // Path of slot A inside this test's temporary directory, ending in qrxquote_A.cfg by the rule
    // checked in slotNames; the directory part needs its trailing slash because fileName joins the
    // strings as they are.
    QString slotA() const { return TemplateSlot::fileName(dir_->path() + QLatin1Char('/'), QStringLiteral("A")); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestTemplates::init() {
    // QtTest calls init before each test function, so every test gets a new empty directory;
    // replacing the pointer destroys the previous QTemporaryDir, which by default removes it with
    // its files.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestTemplates::itemLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("literal");
    // Rows give a stored line and the parts TemplateItem::parse must find: the name is everything
    // before the last '=' (see 'literal holding ='), the code everything after it. Every literal
    // row has '9' as the code's fourth character; field rows have '0' there or a code too short to
    // reach it.
    QTest::newRow("field") << "Autor=00000"
                           << "Autor"
                           << "00000" << false;
    QTest::newRow("literal with blanks") << " (=00090"
                                         << " ("
                                         << "00090" << true;
    QTest::newRow("literal from the editor") << "), =0009"
                                             << "), "
                                             << "0009" << true;
    QTest::newRow("literal holding =") << "a=b=0009"
                                       << "a=b"
                                       << "0009" << true;
    // With '=' first the name is empty yet the item is still a literal; without any '=' the whole
    // line becomes the code and the item is not a literal.
    QTest::newRow("empty literal") << "=0009" << QString() << "0009" << true;
    QTest::newRow("no =") << "Autor" << QString() << "Autor" << false;
    QTest::newRow("no code") << "Jahr="
                             << "Jahr" << QString() << false;
    QTest::newRow("three characters") << "Titel=001"
                                      << "Titel"
                                      << "001" << false;
}

void TestTemplates::itemLines() {
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(bool, literal);
    const TemplateItem item = TemplateItem::parse(line);
    QCOMPARE(item.name(), name);
    QCOMPARE(item.code().text(), code);
    QCOMPARE(item.isLiteral(), literal);
    // Only lines containing '=' are required to come back unchanged from line(); for the 'no ='
    // row only the parts are checked.
    if (line.contains(QLatin1Char('='))) QCOMPARE(item.line(), line);
}

void TestTemplates::codePositions_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("author");
    // Code positions as these rows read them: characters 0, 1 and 2 switch bold, underline and
    // italic, and character 4 picks the author format, '1' giving LastNames, '2' LastFirst and
    // other digits such as '0' or '7' AsStored.
    QTest::newRow("plain") << "00000" << false << false << false << int(AuthorFormat::AsStored);
    QTest::newRow("italic") << "00100" << false << false << true << int(AuthorFormat::AsStored);
    QTest::newRow("all on, last names") << "11101" << true << true << true << int(AuthorFormat::LastNames);
    QTest::newRow("last, first") << "00002" << false << false << false << int(AuthorFormat::LastFirst);
    QTest::newRow("other author digit") << "00007" << false << false << false << int(AuthorFormat::AsStored);
    // Only the character '1' switches a style on: in '2x9' bold reads '2', underline 'x' and
    // italic '9', and all three stay off.
    QTest::newRow("only 1 is on") << "2x9" << false << false << false << int(AuthorFormat::AsStored);
    // A code shorter than a position reads that position as off: '1' has only the bold character,
    // and the empty code has none.
    QTest::newRow("short: bold only") << "1" << true << false << false << int(AuthorFormat::AsStored);
    QTest::newRow("empty") << "" << false << false << false << int(AuthorFormat::AsStored);
}

void TestTemplates::codePositions() {
    QFETCH(QString, code);
    QFETCH(bool, bold);
    QFETCH(bool, underline);
    QFETCH(bool, italic);
    QFETCH(int, author);
    const TemplateCode c(code);
    QCOMPARE(c.bold(), bold);
    QCOMPARE(c.underline(), underline);
    QCOMPARE(c.italic(), italic);
    QCOMPARE(int(c.authorFormat()), author);
    // Reading far past the end of every one of these codes, the empty one included, yields '0', so
    // short codes behave like codes with zeros appended.
    QCOMPARE(c.at(9), QLatin1Char('0'));
}

void TestTemplates::editorOperations() {
    TemplateList t;
    t.appendLiteral(QStringLiteral("Siehe "));
    QCOMPARE(t.lines(), QStringList{QStringLiteral("Siehe =0009")}); // a literal can start an empty template
    t.appendLiteral(QStringLiteral("vgl. "));
    QCOMPARE(t.lines(), QStringList{QStringLiteral("vgl. =0009")}); // a literal after a literal replaces it
    // A field's code positions are set one at a time by item index; after author '2' and bold '1'
    // the untouched positions read '0', giving 'Autor=10002'.
    t.append(TemplateItem::field(QStringLiteral("Autor")));
    t.setCodePosition(1, TemplateCode::Author, QLatin1Char('2'));
    t.setCodePosition(1, TemplateCode::Bold, QLatin1Char('1'));
    QCOMPARE(t.item(1).line(), QStringLiteral("Autor=10002"));
    // setLines replaces the whole list; 'Jahr=001' has three code characters, so setting position
    // 4 first pads to '00100' and then writes the '1'.
    t.setLines({QStringLiteral("Jahr=001")});
    t.setCodePosition(0, TemplateCode::Author, QLatin1Char('1'));
    QCOMPARE(t.lines(), QStringList{QStringLiteral("Jahr=00101")}); // a short code is padded with "0" first
    t.setLines({QStringLiteral("a=0009"), QStringLiteral("Jahr=00000"), QStringLiteral("b=0009")});
    // moveUp and moveDown return false and change nothing when the item is already first or last;
    // otherwise they swap it with its neighbour, as moving index 2 up and then index 0 down shows.
    QVERIFY(!t.moveUp(0));
    QVERIFY(!t.moveDown(2));
    QVERIFY(t.moveUp(2));
    QCOMPARE(t.lines(), (QStringList{"a=0009", "b=0009", "Jahr=00000"}));
    QVERIFY(t.moveDown(0));
    QCOMPARE(t.lines(), (QStringList{"b=0009", "a=0009", "Jahr=00000"}));
}

void TestTemplates::mergeAdjacentLiterals_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("once");
    QTest::addColumn<QStringList>("twice");
    // One merge pass joins a literal only with the literal right after it and then moves on, so a
    // run shrinks to about half per pass: three become two, then one; four become two, then one.
    const QStringList abc{"a=0009", "b=0009", "c=0009"};
    QTest::newRow("three join to two, then one") << abc << QStringList{"ab=0009", "c=0009"} << QStringList{"abc=0009"};
    QTest::newRow("four join to two") << QStringList{"a=0009", "b=0009", "c=0009", "d=0009"}
                                      << QStringList{"ab=0009", "cd=0009"} << QStringList{"abcd=0009"};
    // A joined item takes the text of both literals and the code of the second; '00090' and '0009'
    // differ only in length and still join.
    QTest::newRow("joined keeps the second code")
        << QStringList{"x=00090", "y=0009", "Jahr=00000"} << QStringList{"xy=0009", "Jahr=00000"}
        << QStringList{"xy=0009", "Jahr=00000"};
    // Literals whose styles differ stay apart: 'x' is bold and ' (' is not, so neither pass joins
    // them.
    QTest::newRow("other style stays apart") << QStringList{" (=00090", "x=10090"} << QStringList{" (=00090", "x=10090"}
                                             << QStringList{" (=00090", "x=10090"};
    // In the bibliography preset a field stands between every two literals, so merging changes
    // nothing.
    QTest::newRow("fields in between") << TemplatePreset::bibliography() << TemplatePreset::bibliography()
                                       << TemplatePreset::bibliography();
    // Merging goes by the literal flag, not the name: 'Autor=0009' and 'Jahr=0009' are literals
    // and join like any others.
    QTest::newRow("literal named like a field")
        << QStringList{"Autor=0009", "Jahr=0009"} << QStringList{"AutorJahr=0009"} << QStringList{"AutorJahr=0009"};
    QTest::newRow("empty") << QStringList{} << QStringList{} << QStringList{};
}

void TestTemplates::mergeAdjacentLiterals() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, once);
    QFETCH(QStringList, twice);
    TemplateList t(before);
    t.mergeAdjacentLiterals();
    QCOMPARE(t.lines(), once);
    t.mergeAdjacentLiterals();
    QCOMPARE(t.lines(), twice);
}

void TestTemplates::savedFiles_data() {
    QTest::addColumn<QStringList>("citation");
    QTest::addColumn<QStringList>("bibliography");
    QTest::addColumn<QByteArray>("bytes");
    // Expected bytes: each citation line, then '---', then each bibliography line, every line
    // ending in a single LF, the last one included.
    QTest::newRow("preset") << TemplatePreset::citation() << TemplatePreset::bibliography()
                            << QByteArray("Autor=00000\n (=00090\nJahr=00000\n)=00090\n---\n"
                                          "Autor=00000\n (=00090\nJahr=00000\n), =00090\nTitel=00100\n"
                                          ", =00090\nZeitschrift=00000\n =00090\nVolumen=00000\n, =00090\n"
                                          "Herausgeber=00000\n, =00090\nBuchtitel=00000\n, =00090\n"
                                          "Organisation=00000\n, =00090\nInstitution=00000\n, =00090\nOrt=00000\n");
    // Two empty lists still write the divider line, four bytes in all.
    QTest::newRow("two empty templates") << QStringList{} << QStringList{} << QByteArray("---\n");
    // Saving runs one merge pass first, so three adjacent literals are stored as 'ab' and 'c'.
    QTest::newRow("joined on save") << QStringList{"a=0009", "b=0009", "c=0009"} << QStringList{"Titel=00100"}
                                    << QByteArray("ab=0009\nc=0009\n---\nTitel=00100\n");
    // Text is written as UTF-8 without a byte-order mark; the two bytes after 'M' encode the
    // umlaut.
    QTest::newRow("UTF-8, no mark") << QStringList{QString::fromUtf8("Müller=0009")} << QStringList{}
                                    << QByteArray("M\xC3\xBCller=0009\n---\n");
}

void TestTemplates::savedFiles() {
    QFETCH(QStringList, citation);
    QFETCH(QStringList, bibliography);
    QFETCH(QByteArray, bytes);
    TemplateList c(citation), b(bibliography);
    // The old content is longer than several expected files, so the comparison also proves the
    // file ends where the new content ends.
    writeFile(slotA(), "old content that is longer than the new one\n");
    TemplateSlot::save(slotA(), c, b);
    QCOMPARE(readFile(slotA()), bytes);
}

void TestTemplates::saveJoinsTheListsToo() {
    // Saving changes the lists passed in, not only the file: each save runs one merge pass on
    // both, so the second save turns 'ab' and 'c' into 'abc' before writing.
    TemplateList c({"a=0009", "b=0009", "c=0009"}), b({"x=0009", "y=0009"});
    TemplateSlot::save(slotA(), c, b);
    QCOMPARE(c.lines(), (QStringList{"ab=0009", "c=0009"}));
    QCOMPARE(b.lines(), QStringList{"xy=0009"});
    TemplateSlot::save(slotA(), c, b);
    QCOMPARE(readFile(slotA()), QByteArray("abc=0009\n---\nxy=0009\n"));
}

void TestTemplates::failedSaveKeepsTheOldFile() {
    const QByteArray old = "Autor=00000\n---\n";
    writeFile(slotA(), old);
    // The helper runs the save under a file size limit of 8 bytes and returns the failure text;
    // the presets need far more, so the save cannot complete.
    const QString message = failureUnderFileSizeLimit(8, [this] {
        TemplateList c(TemplatePreset::citation()), b(TemplatePreset::bibliography());
        TemplateSlot::save(slotA(), c, b);
    });
    // The message has to name the slot file.
    QVERIFY2(message.contains(QStringLiteral("qrxquote_A.cfg")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("large")), qPrintable(message)); // the system's reason (EFBIG)
    QCOMPARE(readFile(slotA()), old);
    // Only the slot file remains in the directory, so the failed save leaves no partial or
    // temporary copy behind.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{QStringLiteral("qrxquote_A.cfg")});
}

void TestTemplates::load_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("citation");
    QTest::addColumn<QStringList>("bibliography");
    // Rows that keep the bibliography expect the starting content load() puts in the lists before
    // loading: 'old=0009' for citation and 'kept=0009' for bibliography.
    const QStringList keptBibliography{"kept=0009"};
    QTest::newRow("LF") << QByteArray("Autor=00000\n---\nTitel=00100\n") << int(TemplateSlot::LoadResult::Loaded)
                        << QStringList{"Autor=00000"} << QStringList{"Titel=00100"};
    // CR LF and a lone CR both end a line, and the last line needs no line end at all.
    QTest::newRow("CR LF and CR") << QByteArray("Autor=00000\r\n (=00090\r---\r\nTitel=00100")
                                  << int(TemplateSlot::LoadResult::Loaded) << QStringList{"Autor=00000", " (=00090"}
                                  << QStringList{"Titel=00100"};
    QTest::newRow("blank lines") << QByteArray("\n\nAutor=00000\n\n\nJahr=00000\n\n---\n\nTitel=00100\n\n")
                                 << int(TemplateSlot::LoadResult::Loaded) << QStringList{"Autor=00000", "Jahr=00000"}
                                 << QStringList{"Titel=00100"};
    // Without a divider load reports Undivided: all items go to the citation list and the
    // bibliography keeps what it had; the empty file behaves the same and leaves the citation list
    // empty.
    QTest::newRow("no ---") << QByteArray("Autor=00000\nJahr=00000\n") << int(TemplateSlot::LoadResult::Undivided)
                            << QStringList{"Autor=00000", "Jahr=00000"} << keptBibliography;
    QTest::newRow("--- first") << QByteArray("---\nTitel=00100\n") << int(TemplateSlot::LoadResult::Loaded)
                               << QStringList{} << QStringList{"Titel=00100"};
    QTest::newRow("--- last") << QByteArray("Autor=00000\n---\n") << int(TemplateSlot::LoadResult::Loaded)
                              << QStringList{"Autor=00000"} << QStringList{};
    QTest::newRow("only ---") << QByteArray("---\n") << int(TemplateSlot::LoadResult::Loaded) << QStringList{}
                              << QStringList{};
    // Only the first '---' divides; a later one is read as an ordinary bibliography line.
    QTest::newRow("second --- is an item")
        << QByteArray("a=0009\n---\nb=0009\n---\n") << int(TemplateSlot::LoadResult::Loaded) << QStringList{"a=0009"}
        << QStringList{"b=0009", "---"};
    // Only lines with no characters at all are skipped; a blank followed by a code is an item.
    QTest::newRow("blanks are no empty line") << QByteArray(" =00090\n---\n") << int(TemplateSlot::LoadResult::Loaded)
                                              << QStringList{" =00090"} << QStringList{};
    // A UTF-8 byte-order mark at the start is skipped before the first item is read.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "Autor=00000\n---\n")
                                     << int(TemplateSlot::LoadResult::Loaded) << QStringList{"Autor=00000"}
                                     << QStringList{};
    QTest::newRow("empty file") << QByteArray() << int(TemplateSlot::LoadResult::Undivided) << QStringList{}
                                << keptBibliography;
    // A file that cannot be a template changes nothing: a long run of items, or more bytes than any template takes.
    const QStringList old{"old=0009"};
    const QByteArray item = "Autor=00000\n";
    // 10,000 items, 5,000 per list, still load. The file is 120,004 bytes (12 per item plus 4 for
    // the divider), far under the byte limit, so the next row is rejected by its item count alone
    // and leaves both lists unchanged.
    QTest::newRow("10,000 items") << (item.repeated(5000) + "---\n" + item.repeated(5000))
                                  << int(TemplateSlot::LoadResult::Loaded) << QStringList(5000, "Autor=00000")
                                  << QStringList(5000, "Autor=00000");
    QTest::newRow("10,001 items") << (item.repeated(5000) + "---\n" + item.repeated(5001))
                                  << int(TemplateSlot::LoadResult::TooLarge) << old << keptBibliography;
    // Exactly 1 MiB: 6 item bytes, 1,048,569 blanks and the LF make 1,048,576 bytes, which loads
    // as Undivided with the trailing blanks kept. One more blank in the next row makes 1,048,577
    // bytes and TooLarge.
    QTest::newRow("1 MiB") << (QByteArray("x=0009") + QByteArray(1024 * 1024 - 7, ' ') + "\n")
                           << int(TemplateSlot::LoadResult::Undivided)
                           << QStringList{QStringLiteral("x=0009") + QString(1024 * 1024 - 7, u' ')}
                           << keptBibliography;
    QTest::newRow("1 MiB and a byte") << (QByteArray("x=0009") + QByteArray(1024 * 1024 - 6, ' ') + "\n")
                                      << int(TemplateSlot::LoadResult::TooLarge) << old << keptBibliography;
}

void TestTemplates::load() {
    QFETCH(QByteArray, file);
    QFETCH(int, result);
    QFETCH(QStringList, citation);
    QFETCH(QStringList, bibliography);
    writeFile(slotA(), file);
    // The lists start with known content so each row can show which list load replaced and which
    // it left alone.
    TemplateList c({"old=0009"}), b({"kept=0009"});
    QCOMPARE(int(TemplateSlot::load(slotA(), c, b)), result);
    QCOMPARE(c.lines(), citation);
    QCOMPARE(b.lines(), bibliography);
}

void TestTemplates::unreadableSlotChangesNothing() {
    TemplateList c({"old=0009"}), b({"kept=0009"});
    // No file at the slot path gives Missing and leaves both lists alone.
    QCOMPARE(TemplateSlot::load(slotA(), c, b), TemplateSlot::LoadResult::Missing);
    writeFile(TemplateSlot::fileName(dir_->path() + QLatin1Char('/'), QStringLiteral("B")), "B=0009\n---\n");
    QCOMPARE(TemplateSlot::load(slotA(), c, b), TemplateSlot::LoadResult::Missing); // other slots do not count
    // A directory at the slot path cannot be read as a file: load throws IoError instead of
    // returning a result, and both lists stay untouched.
    QDir().mkdir(slotA());
    QVERIFY_THROWS_EXCEPTION(IoError, TemplateSlot::load(slotA(), c, b));
    QCOMPARE(c.lines(), QStringList{"old=0009"});
    QCOMPARE(b.lines(), QStringList{"kept=0009"});
}

void TestTemplates::slotNames() {
    // fileName joins folder, the prefix 'qrxquote_', the slot name and '.cfg' without checking the
    // name, so an empty name still gives a path.
    QCOMPARE(TemplateSlot::fileName(QStringLiteral("/c/"), QStringLiteral("B")), QStringLiteral("/c/qrxquote_B.cfg"));
    QCOMPARE(TemplateSlot::fileName(QStringLiteral("/c/"), QString()), QStringLiteral("/c/qrxquote_.cfg"));
    // Of the tested names isLetter accepts A, B and C; lower case, D, the empty string and two
    // letters are rejected.
    for (const char* letter : {"A", "B", "C"})
        QVERIFY(TemplateSlot::isLetter(QString::fromLatin1(letter)));
    for (const char* letter : {"D", "a", "", "AB"})
        QVERIFY(!TemplateSlot::isLetter(QString::fromLatin1(letter)));
    // The preset sizes match the preset bytes in savedFiles: 4 lines before the divider, 19 after
    // it.
    QCOMPARE(TemplatePreset::citation().size(), 4);
    QCOMPARE(TemplatePreset::bibliography().size(), 19);
}

void TestTemplates::availableFields() {
    RecordTable t;
    // For the table built without user fields, available offers 39 choices, none of them for the
    // eight hidden fields listed below.
    CreateNewRecordTable(t);
    QList<TemplateFields::Choice> choices = TemplateFields::available(t, {});
    QCOMPARE(choices.size(), 39);
    QStringList captions;
    for (const auto& c : choices)
        captions << c.caption;
    // rs gives the caption of a field id; none of these captions may be offered.
    for (RsId hidden :
         {rs_abstrakt, rs_anmerkung, rs_preis, rs_erwerbsdatum, rs_schlagworte, rs_datum, rs_kuerzel, rs_typ})
        QVERIFY2(!captions.contains(rs(hidden)), qPrintable(rs(hidden)));
    QVERIFY(captions.contains(QStringLiteral("Status")));
    // Choices come sorted by caption ignoring case, so the list must equal a copy sorted that way.
    QStringList sorted = captions;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(captions, sorted);

    // Three user fields add only two choices, 41 in all: 'Signatur' and 'Wert' are offered with
    // the same name and caption, and the loop below checks that no choice is named 'Erworben' in
    // any case.
    CreateNewRecordTable(t, {QStringLiteral("Signatur"), QStringLiteral("ERWORBEN"), QStringLiteral("Wert")});
    choices = TemplateFields::available(t, {});
    QCOMPARE(choices.size(), 41);
    QVERIFY(choices.contains(TemplateFields::Choice{QStringLiteral("Signatur"), QStringLiteral("Signatur")}));
    // A user field named like the caption of Preis is offered as itself.
    QVERIFY(choices.contains(TemplateFields::Choice{QStringLiteral("Wert"), QStringLiteral("Wert")}));
    for (const auto& c : choices)
        QVERIFY(c.name.compare(QLatin1String("Erworben"), Qt::CaseInsensitive) != 0);
}

void TestTemplates::availableFieldsSkipShownCaptions() {
    RecordTable t;
    CreateNewRecordTable(t);
    // captions maps a field item to its caption ('Autor' to 'Autor(en)') and keeps a literal's
    // text as it is ('titel'); 'Jahr' is its own caption.
    TemplateList shown({"Autor=00000", "titel=0009", "Jahr=10000"});
    QCOMPARE(TemplateFields::captions(shown), (QStringList{"Autor(en)", "titel", "Jahr"}));
    QStringList names;
    for (const auto& c : TemplateFields::available(t, TemplateFields::captions(shown)))
        names << c.name;
    // Passing those three captions drops three of the 39 choices, leaving 36.
    QCOMPARE(names.size(), 36);
    // A literal whose text is a caption, in any case, keeps that field out too.
    for (const char* gone : {"Autor", "Titel", "Jahr"})
        QVERIFY(!names.contains(QString::fromLatin1(gone)));
}

QTEST_MAIN(TestTemplates)
#include "test_templates.moc"
