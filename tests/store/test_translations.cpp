#include "gettextcatalog.h"
#include "ioerror.h"
#include "language.h"
#include "recordfields.h"
#include "resourcestrings.h"
#include "testfiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <vector>

namespace {

struct PoEntry {
    QString context;
    QString id;
    QString str;
    int line = 0;
};

struct PoFile {
    std::vector<PoEntry> entries;
    QString error; // empty when the file was read completely
};

// Reads one quoted .po string ("..." with C escapes) into out; false when it is malformed.
bool readQuoted(const QString& text, QString& out) {
    const QString t = text.trimmed();
    if (t.size() < 2 || !t.startsWith(u'"') || !t.endsWith(u'"')) return false;
    for (int i = 1; i < t.size() - 1; ++i) {
        const QChar c = t.at(i);
        if (c == u'"') return false; // an unescaped quote inside the string
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i >= t.size() - 1) return false;
        switch (t.at(i).unicode()) {
        case 'n':
            out += u'\n';
            break;
        case 't':
            out += u'\t';
            break;
        case 'r':
            out += u'\r';
            break;
        case '"':
            out += u'"';
            break;
        case '\\':
            out += u'\\';
            break;
        default:
            return false;
        }
    }
    return true;
}

// A small reader for the subset of the gettext format that the shipped files use: comments, msgctxt, msgid and
// msgstr, each possibly continued on following lines that hold only a quoted string.
PoFile readPo(const QString& path) {
    PoFile po;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        po.error = QStringLiteral("cannot open %1").arg(path);
        return po;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    PoEntry entry;
    bool open = false; // an entry has started (some keyword was read)
    QString* target = nullptr;
    auto finish = [&] {
        if (open) po.entries.push_back(entry);
        entry = PoEntry();
        open = false;
        target = nullptr;
    };
    static const QRegularExpression keyword(QStringLiteral("^(msgctxt|msgid|msgstr)\\s+(\".*)$"));
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines.at(n).trimmed();
        const auto failed = [&](const QString& why) {
            po.error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return po;
        };
        if (line.isEmpty()) {
            finish();
            continue;
        }
        if (line.startsWith(u'#')) continue;
        if (line.startsWith(u'"')) {
            if (!target || !readQuoted(line, *target)) return failed(QStringLiteral("stray or malformed string"));
            continue;
        }
        const QRegularExpressionMatch m = keyword.match(line);
        if (!m.hasMatch()) return failed(QStringLiteral("unknown line \"%1\"").arg(line));
        const QString key = m.captured(1);
        // A keyword that comes before its predecessor's in the entry starts a new entry.
        if (key == QLatin1String("msgctxt") || (key == QLatin1String("msgid") && target == &entry.str)) finish();
        if (!open) entry.line = n + 1;
        open = true;
        target = key == QLatin1String("msgctxt") ? &entry.context
                 : key == QLatin1String("msgid") ? &entry.id
                                                 : &entry.str;
        if (!readQuoted(m.captured(2), *target)) return failed(QStringLiteral("malformed string"));
    }
    finish();
    return po;
}

// The file patterns of a dialog filter text, e.g. "(*.bib)": a translation must keep them.
QStringList filePatterns(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("\\(\\*[^)]*\\)"));
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}

// The numbered places (%1, %2, ...) a text is filled at, sorted.
QStringList placeholders(const QString& text) {
    QStringList found;
    static const QRegularExpression place(QStringLiteral("%[1-9]"));
    for (auto it = place.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

QString translationFile(const QString& code) {
    return QStringLiteral(QUORIX_TRANSLATIONS_DIR "/quorix.%1.po").arg(code);
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void catalogueSize();
    void readerHandlesContinuationsAndEscapes();
    void everyTextIsTranslated_data();
    void everyTextIsTranslated();
    void fieldCaptionInAllLanguages();
    void failureMessagesFollowTheLanguage_data();
    void failureMessagesFollowTheLanguage();
};

void TestTranslations::catalogueSize() {
    // The translation files and the window texts are laid out for exactly this catalogue.
    // The original catalogue comes first and in its order; the program's own texts follow it.
    QVERIFY(int(RsCount) >= 203);
    QCOMPARE(QByteArray(ResourceStrings::name(RsId(202))), QByteArray("rs_hilfewebseite"));
}

void TestTranslations::readerHandlesContinuationsAndEscapes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path =
        writeFile(dir.filePath(QStringLiteral("x.po")),
                  "# comment\nmsgid \"\"\nmsgstr \"Language: en\\n\"\n\n"
                  "msgctxt \"rs_a\"\nmsgid \"\"\n\"one\\n\"\n\"two \\\"x\\\" \\\\ \"\nmsgstr \"eins\"\n\"zwei\"\n");
    const PoFile po = readPo(path);
    QVERIFY2(po.error.isEmpty(), qPrintable(po.error));
    QCOMPARE(int(po.entries.size()), 2);
    QCOMPARE(po.entries[0].str, QStringLiteral("Language: en\n"));
    QCOMPARE(po.entries[1].context, QStringLiteral("rs_a"));
    QCOMPARE(po.entries[1].id, QStringLiteral("one\ntwo \"x\" \\ "));
    QCOMPARE(po.entries[1].str, QStringLiteral("einszwei"));
}

void TestTranslations::everyTextIsTranslated_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("English") << "en";
    QTest::newRow("French") << "fr";
    QTest::newRow("Spanish") << "es";
}

void TestTranslations::everyTextIsTranslated() {
    QFETCH(QString, code);
    const PoFile po = readPo(translationFile(code));
    QVERIFY2(po.error.isEmpty(), qPrintable(po.error));

    // The header entry tells gettext tools and the program how to read the file.
    QVERIFY(!po.entries.empty());
    const PoEntry& header = po.entries.front();
    QVERIFY(header.context.isEmpty() && header.id.isEmpty());
    QVERIFY2(header.str.contains(QStringLiteral("Content-Type: text/plain; charset=UTF-8\n")), "charset");
    QVERIFY2(header.str.contains(QStringLiteral("Language: %1\n").arg(code)), "language");

    QHash<QString, const PoEntry*> byContext;
    for (const PoEntry& e : po.entries) {
        if (&e == &header) continue;
        const QString where = QStringLiteral("entry at line %1").arg(e.line);
        QVERIFY2(!e.context.isEmpty(), qPrintable(where + QStringLiteral(" has no context")));
        QVERIFY2(!byContext.contains(e.context), qPrintable(where + QStringLiteral(" repeats ") + e.context));
        QVERIFY2(!e.str.isEmpty(), qPrintable(e.context + QStringLiteral(" is not translated")));
        // A text context that names no catalogue entry would never be shown.
        if (e.context.startsWith(QLatin1String("rs_")))
            QVERIFY2(ResourceStrings::idOf(e.context.toUtf8()) != RsCount,
                     qPrintable(e.context + QStringLiteral(" is not in the catalogue")));
        byContext.insert(e.context, &e);
    }

    for (int i = 0; i < RsCount; ++i) {
        const QString name = QString::fromLatin1(ResourceStrings::name(RsId(i)));
        const PoEntry* e = byContext.value(name);
        QVERIFY2(e, qPrintable(name + QStringLiteral(" is missing")));
        QVERIFY2(e->id == ResourceStrings::germanDefault(RsId(i)),
                 qPrintable(name + QStringLiteral(": msgid differs from the German text")));
        // Messages are composed and laid out around these: keep line breaks, a trailing blank and file patterns.
        QVERIFY2(e->str.count(u'\n') == e->id.count(u'\n'), qPrintable(name + QStringLiteral(": line breaks")));
        QVERIFY2(e->str.endsWith(u' ') == e->id.endsWith(u' '), qPrintable(name + QStringLiteral(": trailing blank")));
        QVERIFY2(filePatterns(e->str) == filePatterns(e->id), qPrintable(name + QStringLiteral(": file patterns")));
        // Every value a message is filled with must find its place in the translation too.
        QVERIFY2(placeholders(e->str) == placeholders(e->id), qPrintable(name + QStringLiteral(": placeholders")));
    }
}

void TestTranslations::fieldCaptionInAllLanguages() {
    // What a stored column caption is matched against when the language changed since it was saved.
    const QStringList folders{QStringLiteral(QUORIX_TRANSLATIONS_DIR)};
    QCOMPARE(FieldCaptionInAllLanguages(QStringLiteral("Jahr"), folders),
             QStringList({"Jahr", "Year", "Année", "Año"}));
    QCOMPARE(FieldCaptionInAllLanguages(QStringLiteral("Jahr"), {QStringLiteral("/nonexistent")}), QStringList{"Jahr"});
    QVERIFY(FieldCaptionInAllLanguages(QStringLiteral("MeinFeld"), folders).isEmpty());
}

void TestTranslations::failureMessagesFollowTheLanguage_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("start");
    QTest::newRow("German") << "de" << QStringLiteral("Die Übersetzungsdatei \"");
    QTest::newRow("English") << "en" << QStringLiteral("The translation file \"");
    QTest::newRow("French") << "fr" << QStringLiteral("Le fichier de traduction « ");
    QTest::newRow("Spanish") << "es" << QStringLiteral("El archivo de traducción «");
}

void TestTranslations::failureMessagesFollowTheLanguage() {
    // A failure of the lowest layer, which knows only English, is told in the interface language.
    QFETCH(QString, code);
    QFETCH(QString, start);
    Language::apply(code, {QStringLiteral(QUORIX_TRANSLATIONS_DIR)});
    const auto back = qScopeGuard([] { Language::apply(QStringLiteral("de"), {}); });
    try {
        GettextCatalog::load(QStringLiteral("/nonexistent/quorix.xx.po"));
        QFAIL("a missing translation file was read");
    } catch (const IoError& e) {
        QVERIFY2(e.message().startsWith(start), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("/nonexistent/quorix.xx.po")), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "test_translations.moc"
