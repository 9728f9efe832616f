/*
 * Lets real programs read what the exports write, and skips a test when its program is missing.
 * initTestCase fills one record table with three records: long UTF-8 notes, a title with quotes
 * and a comma, and a record with only a key. LibreOfficeExport writes them into a new dBase table
 * and appends them to a writable copy of LibreOffice's sample bibliography. Headless soffice
 * converts both tables to CSV, which parseCsv splits for comparison. WordSourceList writes the
 * table, with one more record of characters XML cannot hold, and xmllint checks the result.
 */
#include "dbasetable.h"
#include "libreofficeexport.h"
#include "recordfields.h"
#include "recordtable.h"
#include "tabletexts.h"
#include "testfiles.h"
#include "wordsourcelist.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Path of the sample bibliography shipped with LibreOffice: if it is absent the test is skipped,
// and it is copied as the existing table to append to.
const QString LibreOfficeBiblio = QStringLiteral("/usr/lib/libreoffice/presets/database/biblio/biblio.dbf");

// Splits CSV text into rows of fields: quoted fields may hold commas, doubled quotes and line breaks.
QList<QStringList> parseCsv(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // Walks the text one character at a time; while quoted is true, commas, line feeds and CRs are
    // field text.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Two quotes inside a quoted field stand for one, and the second is skipped, so the
            // quoted text a ""b"" gives a "b".
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else if (c != u'\r') {
            field += c;
        }
    }
    // The last row is added only when it holds something, so text that ends in a line feed gets no
    // empty extra row: "a,b\n" gives one row of two fields, and "a," gives one row of "a" and an
    // empty field.
    if (!field.isEmpty() || !row.isEmpty()) rows << (row << field);
    return rows;
}

} // namespace

// Real programs read what the exports write: LibreOffice reads both kinds of bibliography table, xmllint the
// Word source list.
class TestExportPeers : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    RecordTable table_;
    QList<RecordTable::Bookmark> records_;
    QString notes_;

    QString path(const QString& name) const { return dir_.filePath(name); }

    RecordTable::Bookmark add(const FieldTexts& values) { return appendRecord(table_, values); }

    // Our records as LibreOffice should show them: key, type number, author, title, annotation, year, price.
    static QStringList shownFields(const QStringList& row) {
        // QStringList::value returns an empty string past the end, so a short row still compares
        // field by field instead of failing on an index.
        return {row.value(0), row.value(1), row.value(4), row.value(20), row.value(3), row.value(23), row.value(29)};
    }

    // Converts dBase tables to CSV (UTF-8) with LibreOffice; the CSV texts by file name, or empty on failure.
    QHash<QString, QString> convert(const QStringList& tables) {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // HOME and the user installation both point into the temporary folder, so soffice starts
        // with a fresh profile of its own instead of the user's.
        QDir(path(QStringLiteral("lo-home"))).mkpath(QStringLiteral("."));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("lo-home")));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(soffice,
                QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                            QStringLiteral("-env:UserInstallation=file://") + path(QStringLiteral("lo-profile")),
                            QStringLiteral("--infilter=dBase:76"), QStringLiteral("--convert-to"),
                            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), QStringLiteral("--outdir"),
                            path(QStringLiteral("csv"))} +
                    tables);
        // The conversion gets up to five minutes; on timeout the process is killed and reaped
        // before its outputs are read.
        if (!p.waitForFinished(300000)) {
            p.kill();
            p.waitForFinished();
        }
        QHash<QString, QString> csv;
        for (const QString& table : tables) {
            // soffice names each output after the input's base name, so biblio_new.dbf becomes
            // csv/biblio_new.csv; the result is keyed by the input's file name.
            const QString name = QFileInfo(table).completeBaseName() + QStringLiteral(".csv");
            QFile f(path(QStringLiteral("csv/")) + name);
            if (f.open(QIODevice::ReadOnly)) csv.insert(QFileInfo(table).fileName(), QString::fromUtf8(f.readAll()));
        }
        // A conversion that left no file shows up as a missing key, and the merged output of
        // soffice is logged to explain it.
        if (csv.size() != tables.size()) qWarning("LibreOffice said: %s", p.readAll().constData());
        return csv;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        CreateNewRecordTable(table_);
        table_.cancel();
        notes_ = QString::fromUtf8("Anmerkung über Größe, Maß und Übel; ").repeated(90);
        // ü, ö, ß and Ü take two bytes each in UTF-8, so the check is on the encoded size, which
        // must exceed 3000 bytes.
        QVERIFY(notes_.toUtf8().size() > 3000);
        // Bookmarks of the three records, in order; both exports write exactly these, so records
        // added to the table later stay out of them.
        records_ << add({{Fld::Kuerzel, QString::fromUtf8("müller2001")},
                         {Fld::Typ, "techreport"},
                         {Fld::Autor, QString::fromUtf8("Jürgen Müller and Zoë Ærø")},
                         {Fld::Titel, QString::fromUtf8("Straßen, Brücken & Tunnel")},
                         {Fld::Anmerkungen, notes_},
                         {Fld::Jahr, "2001"},
                         {Fld::Preis, "12,50"}});
        records_ << add({{Fld::Kuerzel, "plain"}, {Fld::Typ, "book"}, {Fld::Titel, "A \"quoted\" title, with comma"}});
        records_ << add({{Fld::Kuerzel, "empty"}});
    }

    void libreOfficeReadsBothTables() {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty() || !QFile::exists(LibreOfficeBiblio))
            QSKIP("LibreOffice is not installed (Debian packages libreoffice-calc-nogui, libreoffice-base-drivers)");

        QDir(dir_.path()).mkpath(QStringLiteral("new"));
        QDir(dir_.path()).mkpath(QStringLiteral("lo"));
        {
            // The block ends the exporter's life before the table is converted.
            LibreOfficeExport exporter(table_);
            // A path with no table yet opens as a new target; the file later converted from this
            // folder is biblio_new.dbf.
            QCOMPARE(exporter.open(path(QStringLiteral("new/mybib.dbf"))), LibreOfficeExport::Target::New);
            exporter.write(records_);
        }
        const QString copy = path(QStringLiteral("lo/biblio.dbf"));
        QVERIFY(QFile::copy(LibreOfficeBiblio, copy));
        QVERIFY(QFile::copy(DbaseTable::memoFileFor(LibreOfficeBiblio), path(QStringLiteral("lo/biblio.dbt"))));
        // The copies are made writable by their owner so that the exporter can append to them.
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QFile(path(QStringLiteral("lo/biblio.dbt"))).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        {
            LibreOfficeExport exporter(table_);
            QCOMPARE(exporter.open(copy), LibreOfficeExport::Target::Existing);
            exporter.write(records_); // "Nein": LibreOffice's 20 records stay
        }

        const QHash<QString, QString> csv = convert({path(QStringLiteral("new/biblio_new.dbf")), copy});
        QCOMPARE(csv.size(), 2);
        const QList<QStringList> expected = {
            {QString::fromUtf8("müller2001"), "13", QString::fromUtf8("Jürgen Müller and Zoë Ærø"),
             QString::fromUtf8("Straßen, Brücken & Tunnel"), notes_, "2001", "12,50"},
            {"plain", "1", "", "A \"quoted\" title, with comma", "", "", ""},
            {"empty", "-1", "", "", "", "", ""},
        };
        // The new table holds only the three records; the copy holds LibreOffice's 20 plus the
        // three appended.
        for (const auto& [file, rowCount] : {std::pair<QString, int>{"biblio_new.dbf", 3}, {"biblio.dbf", 23}}) {
            const QList<QStringList> rows = parseCsv(csv.value(file));
            // One header row, whose first cell names the identifier column, comes before the
            // records.
            QCOMPARE(rows.size(), 1 + rowCount);
            QVERIFY(rows.first().first().startsWith(QStringLiteral("IDENTIFIER"), Qt::CaseInsensitive));
            // The last three rows are ours: for rowCount 23 they are rows 21, 22 and 23, after the
            // header at 0.
            for (int i = 0; i < 3; ++i)
                QCOMPARE(shownFields(rows.at(rowCount - 2 + i)), expected.at(i));
            // In the copy the sample's first record still comes first, so appending left it in
            // place.
            if (rowCount == 23) QCOMPARE(rows.at(1).first(), QStringLiteral("ARJ00"));
        }
    }

    void xmllintAcceptsTheWordList() {
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        if (xmllint.isEmpty()) QSKIP("xmllint is not installed (Debian package libxml2-utils)");
        // Goes into table_ only, not records_; the key and title hold ]]>, markup characters and
        // C0 controls, and the note holds U+FFFE and a vertical tab.
        add({{Fld::Kuerzel, "x]]>y"},
             {Fld::Titel, QString::fromUtf8("a\x01"
                                            "b\x1B"
                                            "c]]>d & e < f > g \"h\" 'i'")},
             {Fld::Typ, "article"},
             {Fld::Autor, "Ann <Bee> & Cee and ]]> D"},
             {Fld::Notiz, QStringLiteral("z") + QChar(0xFFFE) + QChar(0x0B) + QStringLiteral("\tline\nnext")}});
        const QString file = path(QStringLiteral("sources.xml"));
        WordSourceList(table_).write(file);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(xmllint, {QStringLiteral("--noout"), file});
        QVERIFY(p.waitForFinished(60000));
        // With --noout, xmllint prints only problems and exits with 0 for a well-formed file; its
        // output becomes the failure message.
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());
        // The texts come back as they were, less what XML cannot hold.
        p.start(xmllint, {QStringLiteral("--xpath"),
                          QStringLiteral("string(//*[local-name()='Source'][*[local-name()='Tag']='x]]>y']"
                                         "/*[local-name()='Title'])"),
                          file});
        QVERIFY(p.waitForFinished(60000));
        // \x01 and \x1B are gone from the title, while ]]>, &, <, > and the quotes come back
        // unchanged.
        QCOMPARE(QString::fromUtf8(p.readAll()).trimmed(), QString::fromUtf8("abc]]>d & e < f > g \"h\" 'i'"));
    }
};

QTEST_GUILESS_MAIN(TestExportPeers)
#include "test_exportpeers.moc"
