// The GUI-free libraries point only downward: no source under their folders includes a Qt Widgets header or a
// header of a layer above or beside its own, and no library target links one. Reads the source tree as it is when
// the test runs, so a stray include fails here before it spreads.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>

namespace {

// Each library folder under src/ and the folders whose headers it may include. A folder missing here (the window's,
// or one not yet known) counts as above every library.
const QHash<QString, QStringList>& allowedFolders() {
    static const QHash<QString, QStringList> allowed = {
        {QStringLiteral("platform"), {QStringLiteral("platform")}},
        {QStringLiteral("store"), {QStringLiteral("platform"), QStringLiteral("store")}},
        {QStringLiteral("exchange"), {QStringLiteral("platform"), QStringLiteral("store"), QStringLiteral("exchange")}},
        {QStringLiteral("citation"), {QStringLiteral("platform"), QStringLiteral("store"), QStringLiteral("citation")}},
        {QStringLiteral("lookup"), {QStringLiteral("platform"), QStringLiteral("store"), QStringLiteral("lookup")}},
        {QStringLiteral("richtext"), {QStringLiteral("platform"), QStringLiteral("richtext")}},
    };
    return allowed;
}

const QString SourceDir = QStringLiteral(QUORIX_SOURCE_DIR);

// Every file name under src/ with the top folders that hold a file of that name.
using HeaderIndex = QHash<QString, QStringList>;

HeaderIndex headerIndex() {
    HeaderIndex index;
    QDirIterator it(SourceDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString top = QDir(SourceDir).relativeFilePath(path).section(QLatin1Char('/'), 0, 0);
        QStringList& folders = index[QFileInfo(path).fileName()];
        if (!folders.contains(top)) folders << top;
    }
    return index;
}

// True for a header of Qt Widgets or of a module built on it, by module path or by the module's header folder.
bool isWidgetsHeader(const QString& header) {
    static const QRegularExpression module(QStringLiteral("^Qt(Widgets|PrintSupport)(/|$)"));
    if (module.match(header).hasMatch()) return true;
    for (const QString& dir : QStringLiteral(QUORIX_WIDGET_HEADER_DIRS).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QFileInfo::exists(dir + QLatin1Char('/') + header)) return true;
    return false;
}

// What is wrong with the includes of a file in a library folder; empty when nothing is.
QStringList includeFaults(const QString& folder, const QString& text, const HeaderIndex& index) {
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"),
                                            QRegularExpression::MultilineOption);
    const QStringList allowed = allowedFolders().value(folder);
    QStringList faults;
    for (auto it = include.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString header = m.captured(2);
        if (m.captured(1) == QLatin1String("<")) {
            if (isWidgetsHeader(header)) faults << QStringLiteral("<%1> is a Qt Widgets header").arg(header);
            continue;
        }
        // A quoted include finds the file beside the including one first; a name found nowhere under src/ is
        // generated or the system's.
        const QStringList owners = index.value(QFileInfo(header).fileName());
        if (owners.isEmpty() || owners.contains(folder)) continue;
        if (std::none_of(owners.begin(), owners.end(), [&](const QString& o) { return allowed.contains(o); }))
            faults << QStringLiteral("\"%1\" belongs to src/%2").arg(header, owners.join(QLatin1Char(',')));
    }
    return faults;
}

// What is wrong with one line of the links file ("<folder> <target> <linked...>"); empty when nothing is.
QStringList linkFaults(const QString& line, const QHash<QString, QString>& folderOfTarget) {
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2 || !allowedFolders().contains(parts[0])) return {};
    static const QRegularExpression widgets(QStringLiteral("^Qt6?::(Widgets|PrintSupport)$"));
    const QStringList allowed = allowedFolders().value(parts[0]);
    QStringList faults;
    for (const QString& linked : parts.mid(2)) {
        if (widgets.match(linked).hasMatch())
            faults << QStringLiteral("%1 links %2").arg(parts[1], linked);
        else if (folderOfTarget.contains(linked) && !allowed.contains(folderOfTarget.value(linked)))
            faults << QStringLiteral("%1 links %2 of src/%3").arg(parts[1], linked, folderOfTarget.value(linked));
    }
    return faults;
}

QHash<QString, QString> folderOfTargets(const QStringList& lines) {
    QHash<QString, QString> folders;
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() >= 2) folders.insert(parts[1], parts[0]);
    }
    return folders;
}

QStringList linksFileLines() {
    QFile file(QStringLiteral(QUORIX_LINKS_FILE));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestLayers : public QObject {
    Q_OBJECT
private slots:
    void includesStayInTheirLayer_data() {
        QTest::addColumn<QString>("folder");
        // A library folder that does not exist yet has nothing to check.
        for (const QString& folder : allowedFolders().keys())
            if (QFileInfo(SourceDir + QLatin1Char('/') + folder).isDir()) QTest::newRow(qPrintable(folder)) << folder;
    }
    void includesStayInTheirLayer() {
        QFETCH(QString, folder);
        const HeaderIndex index = headerIndex();
        QStringList faults;
        QDirIterator it(SourceDir + QLatin1Char('/') + folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            for (const QString& fault : includeFaults(folder, QString::fromUtf8(file.readAll()), index))
                faults << QDir(SourceDir).relativeFilePath(file.fileName()) + QStringLiteral(": ") + fault;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void targetsLinkOnlyDownward() {
        const QStringList lines = linksFileLines();
        QVERIFY2(!lines.isEmpty(), "the build wrote no list of library links");
        QStringList folders;
        for (const QString& line : lines)
            folders << line.section(QLatin1Char(' '), 0, 0);
        QVERIFY2(folders.contains(QStringLiteral("store")), "the list of library links names no store library");
        const QHash<QString, QString> folderOf = folderOfTargets(lines);
        QStringList faults;
        for (const QString& line : lines)
            faults << linkFaults(line, folderOf);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The checks themselves, on includes and links that must and must not be found.
    void faultyIncludesAreFound_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fault");
        const auto row = [](const char* name, const char* folder, const char* text, bool fault) {
            QTest::newRow(name) << QString::fromLatin1(folder) << QString::fromLatin1(text) << fault;
        };
        row("widget class", "store", "#include <QWidget>\n", true);
        row("widget module path", "platform", "#include <QtWidgets/QLabel>\n", true);
        row("whole widget module", "exchange", "#include <QtWidgets>\n", true);
        row("print support", "richtext", "#include <QPrinter>\n", true);
        row("indented directive", "lookup", "  #  include <QApplication>\n", true);
        row("window header", "exchange", "#include \"form1.h\"\n", true);
        row("layer above", "store", "#include \"bibtexreader.h\"\n", true);
        row("store from platform", "platform", "#include \"recordfields.h\"\n", true);
        row("store from rich text", "richtext", "#include \"recordfields.h\"\n", true);
        row("layer beside", "lookup", "#include \"bibtexreader.h\"\n", true);
        row("after other includes", "store", "#include <QString>\n#include \"ribbon.h\"\n", true);
        row("layer below", "exchange", "#include \"recordtable.h\"\n", false);
        row("own layer", "store", "#include \"recordfields.h\"\n", false);
        row("Qt Core", "store", "#include <QString>\n", false);
        row("Qt Gui in rich text", "richtext", "#include <QTextDocument>\n", false);
        row("comment", "store", "// #include <QWidget>\n", false);
        row("generated file", "store", "#include \"moc_language.cpp\"\n", false);
    }
    void faultyIncludesAreFound() {
        QFETCH(QString, folder);
        QFETCH(QString, text);
        QFETCH(bool, fault);
        const QStringList faults = includeFaults(folder, text, headerIndex());
        QVERIFY2(faults.isEmpty() != fault, qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void faultyLinksAreFound_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("fault");
        const auto row = [](const char* name, const char* line, bool fault) {
            QTest::newRow(name) << QString::fromLatin1(line) << fault;
        };
        row("widgets", "store quorix_store quorix_platform Qt6::Widgets", true);
        row("print support", "richtext quorix_richtext Qt6::PrintSupport", true);
        row("layer above", "store quorix_store quorix_exchange", true);
        row("layer beside", "lookup quorix_lookup quorix_store quorix_exchange Qt6::Network", true);
        row("window", "platform quorix_platform quorix_ui", true);
        row("downward", "exchange quorix_exchange quorix_store", false);
        row("rich text on Gui", "richtext quorix_richtext quorix_platform Qt6::Gui", false);
        row("window may link all", "app quorix_ui quorix_store Qt6::Widgets", false);
    }
    void faultyLinksAreFound() {
        QFETCH(QString, line);
        QFETCH(bool, fault);
        const QHash<QString, QString> folderOf = {
            {QStringLiteral("quorix_platform"), QStringLiteral("platform")},
            {QStringLiteral("quorix_store"), QStringLiteral("store")},
            {QStringLiteral("quorix_exchange"), QStringLiteral("exchange")},
            {QStringLiteral("quorix_ui"), QStringLiteral("app")},
        };
        const QStringList faults = linkFaults(line, folderOf);
        QVERIFY2(faults.isEmpty() != fault, qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "test_layers.moc"
