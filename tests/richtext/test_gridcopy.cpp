#include "filesizelimit.h"
#include "gridpdf.h"
#include "ioerror.h"
#include "odsspreadsheet.h"
#include "testfiles.h"
#include "zipentries.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

// The sheet of a content.xml as a spreadsheet program reads it: its name and every row's cell texts, paragraphs
// joined by LF, <text:s/> and <text:tab/> as the blanks and tabs they stand for.
struct Sheet {
    QString name;
    QList<QStringList> rows;
};
Sheet readSheet(const QByteArray& xml) {
    const QString textNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString tableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    Sheet sheet;
    QXmlStreamReader r(xml);
    QString cell;
    int paragraphs = 0;
    bool inParagraph = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.namespaceUri() == tableNs && r.name() == QLatin1String("table"))
                sheet.name = r.attributes().value(tableNs, QStringLiteral("name")).toString();
            else if (r.namespaceUri() == tableNs && r.name() == QLatin1String("table-row"))
                sheet.rows.append(QStringList());
            else if (r.namespaceUri() == tableNs && r.name() == QLatin1String("table-cell")) {
                cell.clear();
                paragraphs = 0;
            } else if (r.namespaceUri() == textNs && r.name() == QLatin1String("p")) {
                if (paragraphs++ > 0) cell += u'\n';
                inParagraph = true;
            } else if (r.namespaceUri() == textNs && r.name() == QLatin1String("s")) {
                const QStringView c = r.attributes().value(textNs, QStringLiteral("c"));
                cell += QString(c.isEmpty() ? 1 : c.toInt(), u' ');
            } else if (r.namespaceUri() == textNs && r.name() == QLatin1String("tab")) {
                cell += u'\t';
            }
        } else if (r.isEndElement()) {
            if (r.namespaceUri() == tableNs && r.name() == QLatin1String("table-cell")) sheet.rows.last() << cell;
            if (r.namespaceUri() == textNs && r.name() == QLatin1String("p")) inParagraph = false;
        } else if (r.isCharacters() && inParagraph) {
            // Readers collapse runs of blanks in the text itself; the writer must not rely on them.
            QString t = r.text().toString();
            static const QRegularExpression runs(QStringLiteral(" {2,}"));
            t.replace(runs, QStringLiteral(" "));
            cell += t;
        }
    }
    if (r.hasError()) sheet.name = QStringLiteral("<error: %1>").arg(r.errorString());
    return sheet;
}

GridSnapshot sample() {
    GridSnapshot g;
    g.titles = QStringList{"Kürzel", "Autor(en)", "Titel"};
    g.widths = {60, 120, 200};
    g.rows = {{"goethe1808", "Goethe, Johann Wolfgang von", "Faust <eine Tragödie> & mehr"},
              {"leer", "", "zwei\nZeilen\r\nund  mehr"},
              {"blanks", "  vorn", "hinten  \tTab"}};
    return g;
}

} // namespace

class TestGridCopy : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

private slots:
    // The package: "mimetype" first and stored (its bytes right after its name, where readers look), then the
    // manifest and the content.
    void odsPackage() {
        OdsSpreadsheet::write(sample(), path("grid.ods"), QStringLiteral("Quorix"), true);
        const QByteArray archive = readFile(path("grid.ods"));
        QCOMPARE(archive.mid(30, 8), QByteArray("mimetype"));
        QCOMPARE(archive.mid(38, 46), QByteArray("application/vnd.oasis.opendocument.spreadsheet"));
        const QList<ZipEntry> entries = readZipEntries(archive);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].name, QStringLiteral("mimetype"));
        QCOMPARE(entries[0].method, ZIP_CM_STORE);
        QCOMPARE(entries[1].name, QStringLiteral("META-INF/manifest.xml"));
        QVERIFY(entries[1].bytes.contains("manifest:full-path=\"content.xml\""));
        QVERIFY(entries[1].bytes.contains("manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\""));
        QCOMPARE(entries[2].name, QStringLiteral("content.xml"));
        QCOMPARE(entries[2].bytes, OdsSpreadsheet::contentXml(sample(), QStringLiteral("Quorix"), true));
    }

    // Every cell reads back as it was: line breaks as paragraphs, blanks and tabs kept, markup characters escaped.
    void odsCells_data() {
        QTest::addColumn<bool>("titleRow");
        QTest::newRow("with titles") << true;
        QTest::newRow("without titles") << false;
    }
    void odsCells() {
        QFETCH(bool, titleRow);
        GridSnapshot g = sample();
        const Sheet sheet = readSheet(OdsSpreadsheet::contentXml(g, QStringLiteral("Meine <Liste>"), titleRow));
        QCOMPARE(sheet.name, QStringLiteral("Meine <Liste>"));
        QList<QStringList> expected;
        if (titleRow) expected << g.titles;
        for (QStringList row : g.rows) {
            for (QString& cell : row)
                cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            expected << row;
        }
        QCOMPARE(sheet.rows, expected);
    }

    // Characters that XML 1.0 cannot hold are left out instead of making the file unreadable.
    void odsDropsControlCharacters() {
        GridSnapshot g;
        g.titles = QStringList{"a"};
        g.rows = {{QStringLiteral("x\x01y\x0B z")}};
        const QByteArray xml = OdsSpreadsheet::contentXml(g, QStringLiteral("Quorix"), false);
        QCOMPARE(readSheet(xml).rows, (QList<QStringList>{{"xy z"}}));
    }

    void sheetNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("default") << "Quorix" << true;
        QTest::newRow("blanks and umlauts") << "Meine Bücher 2026" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "  " << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("bracket") << "[a]" << false;
        QTest::newRow("colon") << "a:b" << false;
        QTest::newRow("apostrophe first") << "'a" << false;
        QTest::newRow("apostrophe inside") << "Rock'n'Roll" << true;
    }
    void sheetNames() {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(OdsSpreadsheet::validSheetName(name), valid);
    }

    // A4 landscape, the creator in the document information and the author in the XMP metadata.
    void pdfDocument() {
        GridPdfOptions options;
        options.creator = QStringLiteral("Quorix");
        options.author = QStringLiteral("Quorix");
        GridPdf::write(sample(), path("grid.pdf"), options);
        const QByteArray pdf = readFile(path("grid.pdf"));
        QVERIFY(pdf.startsWith("%PDF-"));
        static const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]"));
        const QRegularExpressionMatch box = mediaBox.match(QString::fromLatin1(pdf));
        QVERIFY(box.hasMatch());
        QCOMPARE(qRound(box.captured(1).toDouble()), 842); // A4 landscape
        QCOMPARE(qRound(box.captured(2).toDouble()), 595);
        QVERIFY(pdf.contains("<dc:creator><rdf:Seq><rdf:li>Quorix</rdf:li></rdf:Seq></dc:creator>"));
        QVERIFY(pdf.contains("/FontFile2")); // embedded
        QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1);
    }

    // Many rows fill several pages; a cell far longer than a page is continued, not cut off or looping.
    void pdfPagination() {
        GridSnapshot g = sample();
        for (int i = 0; i < 300; ++i)
            g.rows << QStringList{QStringLiteral("k%1").arg(i), QStringLiteral("A"), QStringLiteral("T")};
        g.rows << QStringList{QStringLiteral("long"), QString(), QStringLiteral("Wort ").repeated(6000)};
        GridPdf::write(g, path("many.pdf"), GridPdfOptions());
        const QByteArray pdf = readFile(path("many.pdf"));
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
        QVERIFY(QString::fromLatin1(pdf).count(page) > 8);
    }

    // A copy that cannot be written in full (a full disk) is reported and leaves the old file. Qt's PDF writer looks
    // at no write's result, so the file itself must refuse to commit: whether the write that failed was one of many
    // small pieces or, for a long author's XMP metadata, a single large one.
    void failedCopyKeepsOldFile_data() {
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<int>("authorLength");
        QTest::newRow("PDF") << true << 0;
        QTest::newRow("PDF, a large piece at once") << true << 200 * 1024;
        QTest::newRow("ODS") << false << 0;
    }
    void failedCopyKeepsOldFile() {
        QFETCH(bool, pdf);
        QFETCH(int, authorLength);
        const QString file = writeFile(path("old.copy"), "old");
        GridSnapshot g = sample();
        for (int i = 0; i < 2000; ++i)
            g.rows << QStringList{QString::number(i * 7919), QString::number(i * 104729), QString::number(i)};
        GridPdfOptions options;
        options.author = QString(authorLength, u'a');
        const QString message = failureUnderFileSizeLimit(4096, [&] {
            if (pdf)
                GridPdf::write(g, file, options);
            else
                OdsSpreadsheet::write(g, file, QStringLiteral("Quorix"), true);
        });
        QVERIFY2(message.contains(QLatin1String("old.copy")), qPrintable(message));
        QVERIFY2(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(message));
        QCOMPARE(readFile(file), QByteArray("old"));
    }
};

QTEST_MAIN(TestGridCopy)
#include "test_gridcopy.moc"
