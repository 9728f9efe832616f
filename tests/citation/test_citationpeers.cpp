// Real programs read what the citation exports write: xmllint the Word style sheet, xsltproc the style sheet over
// our own Word source list, xmllint's HTML parser and a headless Chromium the HTML bibliography.
#include "bibtexreader.h"
#include "htmlbibliography.h"
#include "recordfields.h"
#include "recordtable.h"
#include "stringlistfile.h"
#include "templatepreset.h"
#include "testfiles.h"
#include "wordsourcelist.h"
#include "wordstylesheet.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString BibliographyNamespace = u"http://schemas.openxmlformats.org/officeDocument/2006/bibliography"_qs;

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run run(const QString& program, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    Run r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = "<time-out>";
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The text content of the first node that an XPath finds in an HTML document, as xmllint's HTML parser reads it.
QString htmlText(const QString& xmllint, const QByteArray& html, const QString& xpath) {
    const Run r = run(xmllint, {u"--html"_qs, u"--xpath"_qs, u"string("_qs + xpath + u")"_qs, u"-"_qs}, html);
    if (r.exitCode != 0) return u"<xmllint failed: "_qs + QString::fromUtf8(r.err) + u">"_qs;
    // xmllint ends what it prints with a line feed of its own.
    return QString::fromUtf8(r.out.endsWith('\n') ? r.out.chopped(1) : r.out);
}

// The b:Source blocks of a Word source list, each as its lines.
QStringList sourceBlocks(const QByteArray& list) {
    QStringList blocks;
    QString current;
    bool inside = false;
    for (const QString& line : QString::fromUtf8(list).split(u'\n')) {
        if (line == u"<b:Source>"_qs) inside = true;
        if (inside) current += line + u'\n';
        if (line == u"</b:Source>"_qs) {
            blocks << current;
            current.clear();
            inside = false;
        }
    }
    return blocks;
}

// The page as a headless Chromium reads it, written out as UTF-8 (its DOM).
Run browserDom(const QString& chromium, const QString& file) {
    QTemporaryDir profile;
    return run(chromium,
               {u"--headless"_qs, u"--no-sandbox"_qs, u"--disable-gpu"_qs, u"--disable-quic"_qs, u"--no-first-run"_qs,
                u"--disable-background-networking"_qs, u"--disable-component-update"_qs, u"--disable-sync"_qs,
                u"--user-data-dir="_qs + profile.path(), u"--dump-dom"_qs, QUrl::fromLocalFile(file).toString()});
}

// A document that Word hands to a style: the root element with the namespace and the given content.
QByteArray wordQuery(const QString& root, const QString& content) {
    return (u"<?xml version=\"1.0\"?>\n<"_qs + root + u" xmlns:b=\""_qs + BibliographyNamespace + u"\">\n"_qs +
            content + u"</"_qs + root + u">\n"_qs)
        .toUtf8();
}

} // namespace

class TestCitationPeers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void xmllintAcceptsEverySheet_data();
    void xmllintAcceptsEverySheet();
    void xsltprocFormatsWordSources();
    void xsltprocAnswersWordsQuestions();
    void xmllintReadsEveryEscapedCharacter();
    void chromiumReadsTheBibliography();
    void chromiumShowsNoControlCharacters();
    void chromiumShowsTexniqueAsProse();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    QString program(const char* name, const char* package);
    QString writeSheet(const QStringList& citation, const QStringList& bibliography);

    std::unique_ptr<QTemporaryDir> dir_;
    RecordTable table_;
};

void TestCitationPeers::initTestCase() {
    CreateNewRecordTable(table_);
}

void TestCitationPeers::init() {
    dir_ = std::make_unique<QTemporaryDir>();
}

QString TestCitationPeers::program(const char* name, const char* package) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (found.isEmpty())
        qWarning("%s is not installed (Debian package %s, installed by tools/install-deps --tests)", name, package);
    return found;
}

QString TestCitationPeers::writeSheet(const QStringList& citation, const QStringList& bibliography) {
    const QString file = path(u"Quorix.xsl"_qs);
    WordStyleSheet(table_, TemplateList(citation), TemplateList(bibliography), QDate(2024, 3, 7)).write(file);
    return file;
}

void TestCitationPeers::xmllintAcceptsEverySheet_data() {
    QTest::addColumn<QStringList>("citation");
    QTest::addColumn<QStringList>("bibliography");
    QTest::newRow("preset") << TemplatePreset::citation() << TemplatePreset::bibliography();
    QTest::newRow("empty templates") << QStringList() << QStringList();
    QTest::newRow("literals with markup")
        << QStringList{"<i>=0009", "Autor=11102", " & =00090", "Jahr=00000", "]]>=0009"}
        << QStringList{"a < b & c > d=0009", "Titel=00100", "(&amp;)=1109", "\"'=0009", "Seiten=00000"};
    QTest::newRow("text beyond ASCII and control characters")
        << QStringList{QString::fromUtf8("« \x01\xe2\x82\xac =0009"), "Jahr=00000"}
        << QStringList{QString::fromUtf8("\xf0\x9f\x98\x80)=0009")};
}

void TestCitationPeers::xmllintAcceptsEverySheet() {
    QFETCH(QStringList, citation);
    QFETCH(QStringList, bibliography);
    const QString xmllint = program("xmllint", "libxml2-utils");
    if (xmllint.isEmpty()) QSKIP("xmllint is missing");
    const Run r = run(xmllint, {u"--noout"_qs, writeSheet(citation, bibliography)});
    QVERIFY2(r.exitCode == 0 && r.err.isEmpty(), r.err.constData());
}

void TestCitationPeers::xsltprocFormatsWordSources() {
    const QString xsltproc = program("xsltproc", "xsltproc");
    const QString xmllint = program("xmllint", "libxml2-utils");
    if (xsltproc.isEmpty() || xmllint.isEmpty()) QSKIP("xsltproc or xmllint is missing");
    const QString sheet = writeSheet(TemplatePreset::citation(), TemplatePreset::bibliography());
    // Our own source list of two books.
    RecordTable books;
    CreateNewRecordTable(books);
    for (const QStringList& book : {QStringList{u"mueller2001"_qs, u"Hans Müller"_qs, u"Über Bücher"_qs, u"2001"_qs},
                                    QStringList{u"schmidt"_qs, u"Eva Schmidt"_qs, u"Ohne Jahr"_qs, QString()}}) {
        books.append();
        books.setAsString(Fld::Kuerzel, book[0]);
        books.setAsString(Fld::Typ, u"book"_qs);
        books.setAsString(Fld::Autor, book[1]);
        books.setAsString(Fld::Titel, book[2]);
        books.setAsString(Fld::Jahr, book[3]);
        books.post();
    }
    WordSourceList(books).write(path(u"Sources.xml"_qs));
    const QStringList sources = sourceBlocks(readFile(path(u"Sources.xml"_qs)));
    QCOMPARE(sources.size(), 2);

    // Word asks for the bibliography with every source inside b:Bibliography.
    writeFile(path(u"bibliography.xml"_qs), wordQuery(u"b:Bibliography"_qs, sources.join(QString())));
    Run r = run(xsltproc, {sheet, path(u"bibliography.xml"_qs)});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(htmlText(xmllint, r.out, u"count(//p)"_qs), u"2"_qs);
    QCOMPARE(htmlText(xmllint, r.out, u"//p[1]"_qs), u"Hans Müller (2001), Über Bücher"_qs);
    QCOMPARE(htmlText(xmllint, r.out, u"//p[2]"_qs), u"Eva Schmidt), Ohne Jahr"_qs);
    QCOMPARE(htmlText(xmllint, r.out, u"//p[1]/i"_qs), u"Über Bücher"_qs);

    // ... and for a citation with the source inside b:Citation.
    writeFile(path(u"citation.xml"_qs), wordQuery(u"b:Citation"_qs, sources.at(0)));
    r = run(xsltproc, {sheet, path(u"citation.xml"_qs)});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(htmlText(xmllint, r.out, u"//body"_qs), u"Hans Müller (2001)"_qs);
    writeFile(path(u"citation.xml"_qs), wordQuery(u"b:Citation"_qs, sources.at(1)));
    r = run(xsltproc, {sheet, path(u"citation.xml"_qs)});
    QCOMPARE(htmlText(xmllint, r.out, u"//body"_qs), u"Eva Schmidt)"_qs);
}

void TestCitationPeers::xsltprocAnswersWordsQuestions() {
    const QString xsltproc = program("xsltproc", "xsltproc");
    if (xsltproc.isEmpty()) QSKIP("xsltproc is missing");
    const QString sheet = writeSheet(TemplatePreset::citation(), TemplatePreset::bibliography());
    const QList<QPair<QByteArray, QByteArray>> questions = {
        {wordQuery(u"b:version"_qs, QString()), "2024.3.7"},
        {wordQuery(u"b:StyleName"_qs, QString()), "Quorix"},
        {wordQuery(u"b:StyleNameLocalized"_qs, u"<b:Lcid>1036</b:Lcid>\n"_qs), "Quorix"},
        {wordQuery(u"b:GetImportantFields"_qs, u"<b:SourceType>Book</b:SourceType>\n"_qs),
         "b:Author/b:Author/b:NameListb:Titleb:Yearb:Cityb:Publisher"}};
    for (const auto& q : questions) {
        writeFile(path(u"query.xml"_qs), q.first);
        const Run r = run(xsltproc, {sheet, path(u"query.xml"_qs)});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QByteArray text = r.out;
        text.replace('\n', "");
        if (text.contains("<b:ImportantField>")) {
            text.replace("<b:ImportantFields>", "").replace("</b:ImportantFields>", "");
            text.replace("<b:ImportantField>", "").replace("</b:ImportantField>", "");
            text = text.mid(text.indexOf('>') + 1); // the namespace declarations of the first element
        }
        QCOMPARE(text.trimmed(), q.second);
    }
}

void TestCitationPeers::xmllintReadsEveryEscapedCharacter() {
    const QString xmllint = program("xmllint", "libxml2-utils");
    if (xmllint.isEmpty()) QSKIP("xmllint is missing");
    // Every character with an entity name, and some without one, beyond the Basic Multilingual Plane too.
    QString text = u"&<>\"ÄÖÜäöüßéèêâàáûúùôÉÈÊÂÀÁÛÚÙÔ§µ¡¢£¤¥¦¨©ª«»®¼¾¿ÃÅÆÇËÌÍÎÏÐÑÓÒÕ×ØÝÞãåæçëíìîïðñóòõýø÷þÿ"_qs;
    QCOMPARE(text.size(), 85);
    text += u" € ł ½ 😀 Ω"_qs;
    table_.append();
    table_.setAsString(Fld::Titel, text);
    table_.post();
    const QString file = path(u"bibliography.htm"_qs);
    HtmlBibliography(table_, TemplateList({"Titel=00100"})).write(file, u"Bibliografía €"_qs, {table_.bookmark()});
    const QByteArray html = readFile(file);
    for (char c : html)
        QVERIFY2(uchar(c) < 0x80, "the page is ASCII");
    QCOMPARE(htmlText(xmllint, html, u"//i"_qs), text);
    QCOMPARE(htmlText(xmllint, html, u"//title"_qs), u"Bibliografía €"_qs);
    QCOMPARE(htmlText(xmllint, html, u"//h2"_qs).trimmed(), u"Bibliografía €"_qs);
}

void TestCitationPeers::chromiumReadsTheBibliography() {
    const QString xmllint = program("xmllint", "libxml2-utils");
    const QString chromium = program("chromium", "chromium");
    if (xmllint.isEmpty() || chromium.isEmpty()) QSKIP("xmllint or chromium is missing");
    table_.append();
    table_.setAsString(Fld::Titel, u"Über € ł"_qs);
    table_.post();
    const QString file = path(u"bibliography.htm"_qs);
    HtmlBibliography(table_, TemplateList(TemplatePreset::bibliography()))
        .write(file, u"Literaturverzeichnis"_qs, {table_.bookmark()});
    // xmllint takes a page without a character set for Latin-1; the references read right all the same.
    QCOMPARE(htmlText(xmllint, readFile(file), u"//i"_qs), u"Über € ł"_qs);

    const Run r = browserDom(chromium, file);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // The browser's own reading of the page, written out as UTF-8.
    QVERIFY2(QString::fromUtf8(r.out).contains(u"<i>Über € ł</i>"_qs), r.out.constData());
    QCOMPARE(htmlText(xmllint, r.out, u"//h2"_qs).trimmed(), u"Literaturverzeichnis"_qs);
}

// A control character in a record is no sign a browser can show: it shows nothing or a box for it, and for a
// reference to U+0080 to U+009F a sign of Windows-1252 ("&#128;" is "€"). The page leaves them out.
void TestCitationPeers::chromiumShowsNoControlCharacters() {
    const QString chromium = program("chromium", "chromium");
    if (chromium.isEmpty()) QSKIP("chromium is missing");
    table_.append();
    table_.setAsString(Fld::Titel, QString::fromUtf8("a\x01"
                                                     "b\x1F"
                                                     "c\x7F"
                                                     "d\xC2\x80"
                                                     "e\xC2\x9F"
                                                     "f"));
    table_.post();
    const QString file = path(u"bibliography.htm"_qs);
    HtmlBibliography(table_, TemplateList({"Titel=00100"}))
        .write(file, u"Literaturverzeichnis"_qs, {table_.bookmark()});
    const Run r = browserDom(chromium, file);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY2(r.out.contains("<i>abcdef</i>"), r.out.constData());
}

// TeX Live's texnique.bib names its journal by a @string and writes its titles in LaTeX: the page a browser shows
// holds the journal's name and neither a backslash nor a brace.
void TestCitationPeers::chromiumShowsTexniqueAsProse() {
    const QString bib = u"/usr/share/texlive/texmf-dist/bibtex/bib/beebe/texnique.bib"_qs;
    if (!QFile::exists(bib)) QSKIP("texnique.bib is missing (Debian package texlive-bibtex-extra)");
    const QString xmllint = program("xmllint", "libxml2-utils");
    const QString chromium = program("chromium", "chromium");
    if (xmllint.isEmpty() || chromium.isEmpty()) QSKIP("xmllint or chromium is missing");
    const QString cfg = dir_->path() + u'/';
    RecordTable records;
    CreateNewRecordTable(records);
    QCOMPARE(BibTeXReader(records, cfg).readFile(bib).records, 48);
    QList<RecordTable::Bookmark> all;
    for (records.first(); !records.eof(); records.next())
        all << records.bookmark();
    const QString file = path(u"texnique.htm"_qs);
    HtmlBibliography(records, TemplateList(TemplatePreset::bibliography()),
                     ProseText(StringListFile(cfg).definitions()))
        .write(file, u"Literaturverzeichnis"_qs, all);

    const Run r = browserDom(chromium, file);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // The browser writes its DOM in UTF-8 without saying so; xmllint is told.
    QByteArray dom = r.out;
    dom.replace("<head>", "<head><meta charset=\"utf-8\">");
    const QString text = htmlText(xmllint, dom, u"//body"_qs);
    for (const QChar c : {u'\\', u'{', u'}'})
        QVERIFY2(!text.contains(c), qPrintable(text));
    QVERIFY2(!text.contains(u"j-TEXNIQUES"_qs), qPrintable(text));
    QCOMPARE(text.count(u"TeXniques, Publications for the TeX community"_qs), 48);
    QVERIFY2(text.contains(u"Table Making—the INRSTeX Method"_qs), qPrintable(text));
    QVERIFY2(text.contains(u"User's Guide to the IdxTeX Program"_qs), qPrintable(text));
    QVERIFY2(text.contains(u"LaTeX Command Summary"_qs), qPrintable(text));
}

QTEST_MAIN(TestCitationPeers)
#include "test_citationpeers.moc"
