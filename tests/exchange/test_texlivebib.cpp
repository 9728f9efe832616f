// Imports the BibTeX files that the installed TeX Live ships, checks every entry and every field the table knows
// arrived, exports each file again and lets bibtex itself read the export.
#include "bibtexreader.h"
#include "bibtexwriter.h"
#include "latextounicode.h"
#include "recordfields.h"
#include "recordtable.h"
#include "testfiles.h"
#include "textencoding.h"
#include "userfields.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

namespace {

using FieldValues = QList<QPair<int, QString>>;

// One entry as a plain brace-aware scan of the whole text sees it, independent of the reader's line rules.
struct ScannedEntry {
    QString key;
    QList<QPair<QString, QString>> fields; // upper-cased name, raw value as written (delimiters included)
};

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

// The position of the first `stop` from `from` on that stands outside braces and quotes (quotes count only outside
// braces), or the text's size when there is none.
qsizetype scanTo(const QString& text, qsizetype from, QChar stop) {
    int depth = 0;
    bool inQuotes = false;
    qsizetype k = from;
    for (; k < text.size(); ++k) {
        const QChar c = text.at(k);
        if (c == u'{')
            ++depth;
        else if (c == u'}' && depth > 0)
            --depth;
        else if (c == u'"' && depth == 0)
            inQuotes = !inQuotes;
        else if (c == stop && depth == 0 && !inQuotes)
            break;
    }
    return k;
}

QList<ScannedEntry> scanEntries(const QString& text) {
    QList<ScannedEntry> entries;
    const qsizetype n = text.size();
    qsizetype i = 0;
    qsizetype lastEnd = -1; // the closing bracket of the entry before
    while ((i = text.indexOf(u'@', i)) >= 0) {
        // Entries begin on a line of their own or right after the entry before: an "@" after other text is text.
        qsizetype b = i - 1;
        while (b >= 0 && (text.at(b) == u' ' || text.at(b) == u'\t'))
            --b;
        if (b >= 0 && text.at(b) != u'\n' && b != lastEnd) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && text.at(j).isSpace())
            ++j;
        const qsizetype wordStart = j;
        while (j < n && isNameChar(text.at(j)))
            ++j;
        const QString word = text.mid(wordStart, j - wordStart).toLower();
        while (j < n && text.at(j).isSpace())
            ++j;
        if (word.isEmpty() || j >= n || (text.at(j) != u'{' && text.at(j) != u'(')) {
            i = j;
            continue;
        }
        const qsizetype k = scanTo(text, j + 1, text.at(j) == u'{' ? u'}' : u')');
        const QString body = text.mid(j + 1, k - j - 1);
        lastEnd = k;
        i = k + 1;
        if (word == QLatin1String("string") || word == QLatin1String("preamble") || word == QLatin1String("comment"))
            continue;
        ScannedEntry e;
        const qsizetype comma = body.indexOf(u',');
        e.key = (comma < 0 ? body : body.left(comma)).trimmed().toLower();
        // Fields: name "=" value, split at commas outside braces and quotes.
        qsizetype p = comma < 0 ? body.size() : comma + 1;
        while (p < body.size()) {
            const qsizetype eq = body.indexOf(u'=', p);
            if (eq < 0) break;
            const QString name = body.mid(p, eq - p).trimmed().toUpper();
            const qsizetype q = scanTo(body, eq + 1, u',');
            e.fields.append({name, body.mid(eq + 1, q - eq - 1).simplified()});
            p = q + 1;
        }
        entries.append(e);
    }
    return entries;
}

// Letters and digits only: what must survive the import whatever happens to braces, blanks and commands.
QString lettersOf(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c.isLetterOrNumber()) out.append(c);
    return out;
}

// Comments outside entries can hold "@word{" too; the scan sees only lines the way BibTeX would, minus comments.
QString withoutCommentLines(const QString& text) {
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        if (line.trimmed().startsWith(u'%')) line.clear();
    return lines.join(u'\n');
}

} // namespace

class TestTexLiveBib : public QObject {
    Q_OBJECT

private slots:
    void importAndExport_data() {
        QTest::addColumn<QString>("file");
        int count = 0;
        for (const char* root : {"/usr/share/texlive", "/usr/share/texmf"}) {
            QDirIterator it(QString::fromLatin1(root), {QStringLiteral("*.bib")}, QDir::Files,
                            QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
            while (it.hasNext()) {
                const QString path = it.next();
                QTest::newRow(qPrintable(path)) << path;
                ++count;
            }
        }
        if (count == 0) QSKIP("No .bib files of TeX Live are installed (texlive-base, texlive-bibtex-extra).");
    }

    void importAndExport() {
        QFETCH(QString, file);
        const QString bibtex = QStandardPaths::findExecutable(QStringLiteral("bibtex"));
        if (bibtex.isEmpty()) QSKIP("The bibtex program is not installed (texlive-binaries).");

        QTemporaryDir dir;
        const QString cfg = dir.path() + QLatin1Char('/');
        // Style plain sorts by the field key where author and editor are missing; the standard fields have none, so
        // the table gets a user field of that name, as a user who needs it would add it.
        const QStringList userFields{QStringLiteral("Key")};
        RecordTable table;
        CreateNewRecordTable(table, userFields);
        const BibTeXReader::Result result = BibTeXReader(table, cfg).readFile(file);

        const QString text = QString::fromUtf8(ConvertFileToUTF8(file));
        const QList<ScannedEntry> entries = scanEntries(withoutCommentLines(text));
        QCOMPARE(result.records, int(entries.size()));
        QCOMPARE(table.recordCount(), int(entries.size()));

        // The records in the order they were added, by key.
        table.setIndexName(QString());
        QHash<QString, QList<RecordTable::Bookmark>> byKey;
        for (int row = 0; row < table.visibleCount(); ++row) {
            const RecordTable::Bookmark bm = table.visibleBookmark(row);
            byKey[table.textAt(bm, Fld::Kuerzel)].append(bm);
        }
        QHash<QString, int> fieldOf;
        for (int f = 1; f < table.fieldCount(); ++f)
            if (f != Fld::Typ) fieldOf.insert(BibTeXNameTable().at(f), f);

        int checkedFields = 0;
        QHash<QString, int> notKept; // what the message must count: every non-empty value of a field without column
        QStringList cutToNothing;    // keys of records with a value that had to go whole to fit its field
        for (const ScannedEntry& e : entries) {
            const QString key =
                QString::fromUtf8(table.field(Fld::Kuerzel).size > 0 ? LatexToUnicode(e.key).toUtf8().left(50)
                                                                     : LatexToUnicode(e.key).toUtf8());
            QList<RecordTable::Bookmark>& candidates = byKey[key];
            QVERIFY2(!candidates.isEmpty(), qPrintable(QStringLiteral("no record for the key %1").arg(e.key)));
            const RecordTable::Bookmark bm = candidates.takeFirst();
            for (const auto& f : e.fields) {
                QString text = f.second;
                text.remove(QRegularExpression(QStringLiteral("[{}\"\\s]")));
                if (!fieldOf.contains(f.first) && !text.isEmpty()) ++notKept[f.first];
            }
            QHash<int, QString> firstValue;
            // A field given twice keeps its first value, as in bibtex.
            for (const auto& f : e.fields)
                if (fieldOf.contains(f.first) && !firstValue.contains(fieldOf.value(f.first)))
                    firstValue.insert(fieldOf.value(f.first), f.second);
            for (auto it = firstValue.cbegin(); it != firstValue.cend(); ++it) {
                const FieldDef& def = table.field(it.key());
                if (def.kind != FieldKind::Text) continue; // numbers and dates that are none stay empty by design
                const QString expected = lettersOf(LatexToUnicode(it.value()));
                const QString stored = table.textAt(bm, it.key());
                const QString actual = lettersOf(stored);
                const QString where = QStringLiteral("%1 in %2: stored \"%3\" for %4")
                                          .arg(BibTeXNameTable().at(it.key()), e.key, stored, it.value());
                if (it.value().contains(u'#')) {
                    QVERIFY2(!stored.isEmpty() || expected.isEmpty(), qPrintable(where));
                } else {
                    // Whole, or cut at the field's size (before a group or command that would not fit whole).
                    const bool cut = it.value().toUtf8().size() > def.size;
                    QVERIFY2(actual == expected || (cut && expected.startsWith(actual)), qPrintable(where));
                    if (cut && actual.isEmpty() && !expected.isEmpty()) cutToNothing << e.key;
                }
                ++checkedFields;
            }
        }
        qInfo("%d entries, %d fields checked, %d entries not read whole, %d field names without a column",
              int(entries.size()), checkedFields, result.brokenEntries, int(result.fieldsNotKept.size()));
        QCOMPARE(result.brokenEntries, 0);
        QCOMPARE(result.fieldsNotKept, notKept);

        // The export reads back as the same records, and adds no second line to the @string list.
        const QString exported = cfg + QStringLiteral("export.bib");
        BibTeXWriter(table, cfg).write(exported);
        const QByteArray stringsBefore = readFile(cfg + QStringLiteral("strings.qrx"));
        RecordTable back;
        CreateNewRecordTable(back, userFields);
        BibTeXReader(back, cfg).readFile(exported);
        QCOMPARE(readFile(cfg + QStringLiteral("strings.qrx")), stringsBefore);
        back.setIndexName(QString());
        QCOMPARE(back.recordCount(), table.recordCount());
        for (int row = 0; row < table.visibleCount(); ++row) {
            const RecordTable::Bookmark a = table.visibleBookmark(row);
            const RecordTable::Bookmark b = back.visibleBookmark(row);
            for (int f = 0; f < table.fieldCount(); ++f)
                QVERIFY2(table.textAt(a, f) == back.textAt(b, f),
                         qPrintable(QStringLiteral("%1 of %2: \"%3\" came back as \"%4\"")
                                        .arg(table.field(f).name, table.textAt(a, Fld::Kuerzel), table.textAt(a, f),
                                             back.textAt(b, f))));
        }

        // bibtex reads the export with no error and no warning it does not give for the file itself, but for a field
        // left empty because its value was one group too long for it ({\noopsort{1973b}}1973 as a year).
        QFile::copy(file, cfg + QStringLiteral("original.bib"));
        const BibTeXRun original = runBibTeX(bibtex, cfg, QStringLiteral("original"));
        const BibTeXRun ours = runBibTeX(bibtex, cfg, QStringLiteral("export"));
        QVERIFY2(ours.finished, ours.log.constData());
        QVERIFY2(ours.errors == 0, ours.log.constData());
        qInfo("bibtex: %d warnings on the file, %d on the export", int(original.warnings.size()),
              int(ours.warnings.size()));
        QStringList added = ours.warnings;
        for (const QString& w : original.warnings)
            added.removeOne(w);
        added.removeIf([&](const QString& w) {
            return std::any_of(cutToNothing.cbegin(), cutToNothing.cend(),
                               [&](const QString& key) { return w.endsWith(QStringLiteral(" in ") + key); });
        });
        QVERIFY2(added.isEmpty(), qPrintable(added.join(u'\n') + QStringLiteral("\n\n") + QString::fromUtf8(ours.log)));
    }

    // Records that once came out of the export otherwise than stored: style plain now prints what the table holds.
    void plainPrintsWhatIsStored_data() {
        QTest::addColumn<QByteArray>("strings");
        QTest::addColumn<FieldValues>("values");
        QTest::addColumn<QByteArray>("printed");
        using V = FieldValues;
        QTest::newRow("month macro") << QByteArray()
                                     << V{{Fld::Titel, "Title"}, {Fld::Jahr, "1982"}, {Fld::Monat, "mar"}}
                                     << QByteArray("March 1982");
        QTest::newRow("brace without partner ends nothing early")
            << QByteArray() << V{{Fld::Titel, "Open { brace"}, {Fld::Jahr, "1999"}, {Fld::Notiz, "Note after"}}
            << QByteArray("Open brace, 1999.\n\\newblock Note after.");
        QTest::newRow("key with a comma and a blank")
            << QByteArray() << V{{Fld::Kuerzel, "smith, 2000"}, {Fld::Titel, "Title"}}
            << QByteArray("\\bibitem{smith2000}");
        QTest::newRow("@string name in another case")
            << QByteArray("IEEE = IEEE Press\n") << V{{Fld::Titel, "Title"}, {Fld::Notiz, "ieee"}}
            << QByteArray("IEEE Press.");
        QTest::newRow("@string text with a quotation mark")
            << QByteArray("said = He said \"hi\"\n") << V{{Fld::Titel, "Title"}, {Fld::Notiz, "said"}}
            << QByteArray("He said \"hi\".");
    }
    void plainPrintsWhatIsStored() {
        QFETCH(QByteArray, strings);
        QFETCH(FieldValues, values);
        QFETCH(QByteArray, printed);
        const QString bibtex = QStandardPaths::findExecutable(QStringLiteral("bibtex"));
        if (bibtex.isEmpty()) QSKIP("The bibtex program is not installed (texlive-binaries).");
        QTemporaryDir dir;
        const QString cfg = dir.path() + QLatin1Char('/');
        if (!strings.isEmpty()) writeFile(cfg + QStringLiteral("strings.qrx"), strings);
        RecordTable table;
        CreateNewRecordTable(table);
        table.append();
        table.setAsString(Fld::Typ, QStringLiteral("misc"));
        table.setAsString(Fld::Kuerzel, QStringLiteral("key"));
        table.setAsString(Fld::Autor, QStringLiteral("A. Author"));
        for (const auto& v : values)
            table.setAsString(v.first, v.second);
        table.post();
        BibTeXWriter(table, cfg).write(cfg + QStringLiteral("export.bib"));
        const BibTeXRun run = runBibTeX(bibtex, cfg, QStringLiteral("export"));
        QVERIFY2(run.finished && run.errors == 0 && run.warnings.isEmpty(), run.log.constData());
        const QByteArray bbl = readFile(cfg + QStringLiteral("export.bbl"));
        QVERIFY2(bbl.contains(printed), bbl.constData());
    }

    // Files with entries broken in the ways real files break them: every entry that bibtex reads arrives, with the
    // fields bibtex reads (the reader may read more entries than bibtex, never fewer).
    void readsWhatBibTeXReads_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("moreThanBibTeX");
        for (const char* file :
             {"lone-at.bib", "open-quote.bib", "open-brace.bib", "at-in-value.bib", "email-at.bib", "multiline.bib"})
            QTest::newRow(file) << QString::fromLatin1(file) << 0;
        // bibtex reads the quoted value to the end of the file; the reader ends it at the next entry's head.
        QTest::newRow("open-quote-head.bib") << QStringLiteral("open-quote-head.bib") << 2;
    }
    void readsWhatBibTeXReads() {
        QFETCH(QString, file);
        QFETCH(int, moreThanBibTeX);
        const QString bibtex = QStandardPaths::findExecutable(QStringLiteral("bibtex"));
        if (bibtex.isEmpty()) QSKIP("The bibtex program is not installed (texlive-binaries).");
        QTemporaryDir dir;
        const QString cfg = dir.path() + QLatin1Char('/');
        const QString path = QStringLiteral(QUORIX_TEST_DATA "/reader/") + file;
        QFile::copy(path, cfg + QStringLiteral("shape.bib"));

        // What bibtex reads: a style that writes every entry's key and fields as they were read.
        const QStringList names{"author", "title", "year", "journal", "booktitle", "note", "annote", "abstract"};
        QByteArray style = "ENTRY { " + names.join(u' ').toUtf8() +
                           " } {} {}\nFUNCTION {dump}\n{ \"@@key=\" cite$ * "
                           "write$ newline$\n";
        for (const QString& name : names)
            style += "  " + name.toUtf8() + " empty$ 'skip$ { \"@@" + name.toUtf8() + "=\" " + name.toUtf8() +
                     " * write$ newline$ } if$\n";
        style += "}\nREAD\nITERATE {dump}\n";
        writeFile(cfg + QStringLiteral("dump.bst"), style);
        writeFile(cfg + QStringLiteral("shape.aux"), "\\citation{*}\n\\bibstyle{dump}\n\\bibdata{shape}\n");
        QProcess p;
        p.setWorkingDirectory(cfg);
        p.start(bibtex, {QStringLiteral("shape")});
        QVERIFY(p.waitForFinished(60000));
        // bibtex breaks long lines at a blank: a line that starts no field goes on the one before.
        QHash<QString, QHash<QString, QString>> read;
        QString key;
        for (const QString& item : QString::fromUtf8(readFile(cfg + QStringLiteral("shape.bbl"))).split(u"\n@@"_qs)) {
            const QString text = item.startsWith(u"@@"_qs) ? item.mid(2) : item;
            const qsizetype eq = text.indexOf(u'=');
            if (eq < 0) continue;
            const QString name = text.left(eq);
            const QString value = text.mid(eq + 1).simplified();
            if (name == u"key")
                read[key = value.toLower()];
            else
                read[key].insert(name, value);
        }
        QVERIFY2(!read.isEmpty(), readFile(cfg + QStringLiteral("shape.blg")).constData());

        RecordTable table;
        CreateNewRecordTable(table);
        BibTeXReader(table, cfg).readFile(path);
        QCOMPARE(table.recordCount(), int(read.size()) + moreThanBibTeX);
        // Values compared as text: braces that only group and the accents the import converts make no difference.
        const auto plain = [](const QString& value) {
            QString text = LatexToUnicode(value);
            text.remove(u'{').remove(u'}');
            return text.simplified();
        };
        for (auto entry = read.cbegin(); entry != read.cend(); ++entry) {
            QVERIFY2(table.locate(Fld::Kuerzel, entry.key()), qPrintable(entry.key()));
            for (const QString& name : names) {
                const QString ours = table.asString(BibTeXNameTable().indexOf(name.toUpper()));
                QCOMPARE(plain(ours), plain(entry->value(name)));
            }
        }
    }

    // A user field added by the user goes out under its upper-cased name, and bibtex reads it.
    void userFieldPassesBibTeX() {
        const QString bibtex = QStandardPaths::findExecutable(QStringLiteral("bibtex"));
        if (bibtex.isEmpty()) QSKIP("The bibtex program is not installed (texlive-binaries).");
        QTemporaryDir dir;
        const QString cfg = dir.path() + QLatin1Char('/');
        RecordTable table;
        CreateNewRecordTable(table);
        table.append();
        table.setAsString(Fld::Typ, QStringLiteral("book"));
        table.setAsString(Fld::Kuerzel, QStringLiteral("key"));
        table.setAsString(Fld::Autor, QStringLiteral("A. Author"));
        table.setAsString(Fld::Titel, QStringLiteral("Title"));
        table.setAsString(Fld::Verlag, QStringLiteral("Publisher"));
        table.setAsString(Fld::Jahr, QStringLiteral("2001"));
        table.post();
        AddUserField(QStringLiteral("isbn_alt"), 0, table);
        table.first();
        table.edit();
        table.setAsString(QStringLiteral("isbn_alt"), QStringLiteral("3-16-148410-0"));
        table.post();
        BibTeXWriter(table, cfg).write(cfg + QStringLiteral("export.bib"));
        const QByteArray bib = readFile(cfg + QStringLiteral("export.bib"));
        QVERIFY2(bib.contains("        ISBN_ALT = {3-16-148410-0}"), bib.constData());
        const BibTeXRun run = runBibTeX(bibtex, cfg, QStringLiteral("export"));
        QVERIFY2(run.finished && run.errors == 0 && run.warnings.isEmpty(), run.log.constData());
    }

private:
    struct BibTeXRun {
        bool finished = false;
        int errors = 0;
        QStringList warnings; // lower-cased: the import lower-cases keys
        QByteArray log;
    };

    // Runs bibtex with style plain and \nocite{*} on name.bib in the folder.
    static BibTeXRun runBibTeX(const QString& bibtex, const QString& folder, const QString& name) {
        BibTeXRun run;
        writeFile(folder + name + QStringLiteral(".aux"),
                  "\\citation{*}\n\\bibstyle{plain}\n\\bibdata{" + name.toUtf8() + "}\n");
        QProcess p;
        p.setWorkingDirectory(folder);
        p.start(bibtex, {name});
        run.finished = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit;
        run.log = readFile(folder + name + QStringLiteral(".blg"));
        for (const QByteArray& line : run.log.split('\n')) {
            if (line.startsWith("Warning--")) run.warnings.append(QString::fromUtf8(line).toLower());
        }
        // Exit status 2 and above: errors; the log counts them as "error message(s)".
        run.errors = p.exitCode() >= 2 || run.log.contains("error message") ? 1 : 0;
        return run;
    }
};

QTEST_GUILESS_MAIN(TestTexLiveBib)
#include "test_texlivebib.moc"
