// Real programs read what we write: LibreOffice Calc our CSV files and spreadsheets, poppler our PDF copies.
#include "csvdocument.h"
#include "csvexport.h"
#include "gridpdf.h"
#include "odsspreadsheet.h"
#include "recordfields.h"
#include "recordtable.h"
#include "testfiles.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
};

Run run(const QString& program, const QStringList& args, int timeoutMs = 300000) {
    QProcess p;
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput() + p.readAllStandardError();
    return r;
}

// Every cell of a document, rows padded to the same width so that trailing empty cells compare alike.
QList<QStringList> cells(const CsvDocument& doc, int width) {
    QList<QStringList> rows;
    for (int r = 0; r < doc.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < width; ++c)
            row << doc.cell(c, r);
        rows << row;
    }
    return rows;
}

} // namespace

class TestSpreadsheetPeers : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString soffice_;

    QString path(const QString& name) const { return dir_.filePath(name); }

    // Lets LibreOffice Calc read the file (with the import filter when given) and write it as CSV with ",", every
    // text cell quoted; returns what it wrote, read back with our reader.
    CsvDocument calcReads(const QString& file, const QString& importFilter) {
        const QString out = path(QStringLiteral("lo-out"));
        QDir(out).removeRecursively();
        // A profile of its own: a user's running office, or another test's, is left alone.
        QStringList args{QStringLiteral("-env:UserInstallation=file://") + path(QStringLiteral("lo-profile")),
                         QStringLiteral("--headless"), QStringLiteral("--norestore")};
        if (!importFilter.isEmpty()) args << QStringLiteral("--infilter=") + importFilter;
        args << QStringLiteral("--convert-to") << QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true")
             << QStringLiteral("--outdir") << out << file;
        const Run r = run(soffice_, args);
        const QString converted = out + u'/' + QFileInfo(file).completeBaseName() + QStringLiteral(".csv");
        CsvDocument doc;
        if (r.exitCode != 0 || !QFileInfo::exists(converted)) {
            qWarning("LibreOffice: %s", r.out.constData());
            return doc;
        }
        doc.parse(readFile(converted), ',');
        return doc;
    }

private slots:
    void initTestCase() { soffice_ = QStandardPaths::findExecutable(QStringLiteral("soffice")); }

    // Calc reads our CSV export with ";" as the separator and UTF-8, and finds every cell where we put it.
    void calcReadsCsvExport() {
        if (soffice_.isEmpty()) QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed");
        RecordTable table;
        CreateNewRecordTable(table, {QStringLiteral("Signatur")});
        const QStringList values{QStringLiteral("Müller, Jürgen; Ölz"), QStringLiteral("Er sagte \"Nein\""),
                                 QStringLiteral("Zeile eins\r\nZeile zwei"), QStringLiteral(" vorn und hinten "),
                                 QStringLiteral("Ärger | Streit, mehr")};
        for (int i = 0; i < 4; ++i) {
            table.append();
            table.setAsString(Fld::Kuerzel, QStringLiteral("key%1").arg(i));
            table.setAsString(Fld::Autor, values.at(i % values.size()));
            table.setAsString(Fld::Titel, values.at((i + 1) % values.size()));
            table.setAsString(Fld::Abstrakt, values.at((i + 2) % values.size()));
            table.setAsString(Fld::Schlagworte, values.at((i + 4) % values.size()));
            table.setAsString(Fld::StandardCount, QStringLiteral("Regal %1").arg(i));
            table.setAsInteger(Fld::Bewertung, 20 * i);
            table.setAsString(Fld::Jahr, QString::number(1990 + i));
            table.post();
        }
        const QString file = path(QStringLiteral("records.csv"));
        const QByteArray bytes = CsvExport(table).render();
        writeFile(file, bytes);
        CsvDocument written;
        written.parse(bytes, ';');

        const CsvDocument read = calcReads(file, QStringLiteral("CSV:59,34,76"));
        QCOMPARE(read.rowCount(), 5);
        QList<QStringList> expected = cells(written, table.fieldCount());
        for (QStringList& row : expected)
            for (QString& cell : row)
                cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(cells(read, table.fieldCount()), expected);
    }

    // Calc opens our spreadsheet copy and finds every cell: line breaks, blanks and markup characters kept. (Tabs
    // are left out here: Calc reads them, but its CSV export drops them.)
    void calcReadsOds() {
        if (soffice_.isEmpty()) QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed");
        GridSnapshot g;
        g.titles = QStringList{"Kürzel", "Autor(en)", "Titel", "Jahr"};
        g.rows = {{"goethe1808", "Goethe, Johann Wolfgang von", "Faust <eine Tragödie> & \"mehr\"", "1808"},
                  {"zwei", "", "zwei\nZeilen\nund  zwei  Blanks", "007"},
                  {"blanks", "  vorn", "hinten  ", "a & b"}};
        const QString file = path(QStringLiteral("grid.ods"));
        OdsSpreadsheet::write(g, file, QStringLiteral("Quorix"), true);
        const CsvDocument read = calcReads(file, QString());
        QList<QStringList> expected{g.titles};
        expected << g.rows;
        QCOMPARE(cells(read, 4), expected);
    }

    // pdfinfo sees an A4 landscape page, our creator and author and embedded fonts; pdftotext finds every title
    // and cell.
    void popplerReadsPdf() {
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
        if (pdfinfo.isEmpty() || pdftotext.isEmpty()) QSKIP("poppler-utils is not installed");
        GridSnapshot g;
        g.titles = QStringList{"Kürzel", "Autor(en)", "Titel", "Geändert"};
        g.widths = {60, 140, 200, 100};
        for (int r = 0; r < 120; ++r)
            g.rows << QStringList{QStringLiteral("key%1").arg(r), QStringLiteral("Müller-%1").arg(r),
                                  QStringLiteral("Über Ökologie %1").arg(r), QStringLiteral("24.12.2026")};
        const QString file = path(QStringLiteral("grid.pdf"));
        GridPdfOptions options;
        options.creator = QStringLiteral("Quorix");
        options.author = QStringLiteral("Quorix");
        options.margins.setRight(0);
        GridPdf::write(g, file, options);

        const QString info = QString::fromUtf8(run(pdfinfo, {file}).out);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Quorix\n"))), qPrintable(info));
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts \\(A4\\)")).match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble()); // landscape
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+[3-9]\n"))));
        const QString meta = QString::fromUtf8(run(pdfinfo, {QStringLiteral("-meta"), file}).out);
        QVERIFY2(meta.contains(QLatin1String("<dc:creator><rdf:Seq><rdf:li>Quorix</rdf:li></rdf:Seq></dc:creator>")),
                 qPrintable(meta));
        if (!pdffonts.isEmpty()) {
            const QStringList fonts = QString::fromUtf8(run(pdffonts, {file}).out).split(u'\n', Qt::SkipEmptyParts);
            QVERIFY(fonts.size() > 2);
            // Columns from the end: object number, generation, uni, sub, emb.
            for (const QString& line : fonts.mid(2)) {
                const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
                QVERIFY2(columns.value(columns.size() - 5) == QLatin1String("yes"), qPrintable(line));
            }
        }

        const QString text =
            QString::fromUtf8(run(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")}).out);
        for (const QString& title : g.titles)
            QVERIFY2(text.count(title) >= 3, qPrintable(title)); // on every page
        for (const QStringList& row : g.rows)
            for (const QString& cell : row)
                QVERIFY2(text.contains(cell), qPrintable(cell));
    }
};

QTEST_MAIN(TestSpreadsheetPeers)
#include "test_spreadsheetpeers.moc"
