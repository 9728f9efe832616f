// Pictures of the main window for a look by eye: every ribbon tab and page and a new record of each entry type in
// German and English, the ribbon in every style with hovered, pressed and disabled items, and all pictures of the
// ribbon on one sheet. Writes PNG files into the folder named on the command line; runs offscreen in a configuration
// folder of its own.
#include "editorroom.h"
#include "entrytypes.h"
#include "icons.h"
#include "languageroom.h"
#include "radiogroup.h"
#include "recordfields.h"
#include "ribbon.h"
#include "ribbonbutton.h"
#include "windowtest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <cstdio>

namespace {

bool save(const QImage& image, const QString& path) {
    if (image.save(path)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// A new record of each entry type, chosen as a user chooses it; every editor of the type must show whole.
bool newRecordShots(Form1& w, const QString& folder, const QString& lang) {
    bool ok = true;
    QTest::mouseClick(w.SpkToolbar1, Qt::LeftButton, Qt::NoModifier, w.SpkToolbar1->tabRect(0).center());
    w.showPage(0);
    for (int type = 0; type < EntryTypeCount; ++type) {
        QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("NeuerDatensatz")), Qt::LeftButton);
        auto* choice = w.editor()->DokuTypWahl->findChildren<QAbstractButton*>().at(type);
        QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, QPoint(6, choice->height() / 2));
        QApplication::processEvents();
        QString failure;
        if (!typeEditorsShownWhole(w, &failure)) {
            std::fprintf(stderr, "%s, %s: %s\n", qPrintable(lang), EntryTypeNames[type], qPrintable(failure));
            ok = false;
        }
        ok &= save(w.grab().toImage(), QStringLiteral("%1/newrecord-%2-%3-%4.png")
                                           .arg(folder, lang)
                                           .arg(type, 2, 10, QLatin1Char('0'))
                                           .arg(QString::fromLatin1(EntryTypeNames[type])));
    }
    return ok;
}

// Every tab and every page of the window in both languages.
bool windowShots(Form1& w, const QString& folder) {
    bool ok = true;
    w.state().Main.setAsString(Fld::Kuerzel, QStringLiteral("mueller2001"));
    w.state().Main.setAsString(Fld::Autor, QString::fromUtf8("Hans Müller and Eva Schmidt"));
    w.state().Main.setAsString(Fld::Titel, QString::fromUtf8("Über die Theorie der Literaturverwaltung"));
    w.state().Main.setAsString(Fld::Jahr, QStringLiteral("2001"));
    w.state().Main.post();
    w.editor()->DokuTypWahl->setItemIndex(3);
    for (const char* lang : {"de", "en"}) {
        w.language()->switchLanguage(QString::fromLatin1(lang));
        for (int tab = 0; tab < 5; ++tab) {
            // Clicked as a user clicks them, so that each tab's own layout shows.
            QTest::mouseClick(w.SpkToolbar1, Qt::LeftButton, Qt::NoModifier, w.SpkToolbar1->tabRect(tab).center());
            QApplication::processEvents();
            ok &= save(w.grab().toImage(),
                       QStringLiteral("%1/window-%2-tab%3.png").arg(folder, QString::fromLatin1(lang)).arg(tab));
        }
        for (int page = 0; page < 5; ++page) {
            w.showPage(page);
            QApplication::processEvents();
            ok &= save(w.grab().toImage(),
                       QStringLiteral("%1/window-%2-page%3.png").arg(folder, QString::fromLatin1(lang)).arg(page));
        }
        ok &= newRecordShots(w, folder, QString::fromLatin1(lang));
    }
    w.language()->switchLanguage(QStringLiteral("de"));
    return ok;
}

// The ribbon in each style: one stack of all tabs, and one of hovered, pressed and disabled items.
bool ribbonShots(Form1& w, const QString& folder) {
    bool ok = true;
    Ribbon& ribbon = *w.SpkToolbar1;
    const QList<QPair<int, QString>> styles = {
        {0, u"blue"_qs}, {1, u"silver"_qs}, {2, u"turquoise"_qs}, {3, u"metro"_qs}, {4, u"dark"_qs}};
    for (const auto& [style, name] : styles) {
        w.language()->SetStyle(style);
        // Nothing hovered: move the pointer off the items the previous style's pictures left it on.
        QTest::mouseMove(&ribbon, QPoint(ribbon.width() - 3, 3));
        QImage sheet(ribbon.width(), ribbon.height() * ribbon.count(), QImage::Format_ARGB32);
        QPainter p(&sheet);
        for (int t = 0; t < ribbon.count(); ++t) {
            ribbon.setCurrentTab(t);
            QApplication::processEvents();
            p.drawPixmap(0, t * ribbon.height(), ribbon.grab());
        }
        p.end();
        ok &= save(sheet, folder + QStringLiteral("/ribbon-%1.png").arg(name));

        QImage states(ribbon.width(), ribbon.height() * 3, QImage::Format_ARGB32);
        QPainter sp(&states);
        ribbon.setCurrentTab(0);
        auto* search = ribbon.findChild<QWidget*>(QStringLiteral("SuchBtn"));
        QTest::mousePress(search, Qt::LeftButton);
        QTest::mouseMove(ribbon.findChild<QWidget*>(QStringLiteral("NeuerDatensatz")));
        QApplication::processEvents();
        sp.drawPixmap(0, 0, ribbon.grab());
        // Let go beside the button, as a user takes a press back: a release on it would open the search dialog.
        QTest::mouseRelease(search, Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5));
        ribbon.setCurrentTab(1);
        auto* filter = ribbon.findChild<RibbonButton*>(QStringLiteral("Listenauswahl"));
        QTest::mouseMove(filter, filter->arrowPartRect().center());
        QApplication::processEvents();
        sp.drawPixmap(0, ribbon.height(), ribbon.grab());
        ribbon.setCurrentTab(3);
        QTest::mouseMove(ribbon.findChild<QWidget*>(QStringLiteral("Sounds")));
        QApplication::processEvents();
        sp.drawPixmap(0, 2 * ribbon.height(), ribbon.grab());
        sp.end();
        ok &= save(states, folder + QStringLiteral("/states-%1.png").arg(name));
    }
    w.language()->SetStyle(0);
    return ok;
}

// All pictures, large and small, on one sheet.
bool iconSheet(const QString& folder) {
    const int n = int(Icons::Id::Count);
    const int perRow = 14;
    QImage icons(perRow * 36, (n + perRow - 1) / perRow * 60, QImage::Format_ARGB32);
    icons.fill(Qt::white);
    QPainter p(&icons);
    for (int i = 0; i < n; ++i) {
        const QPoint cell((i % perRow) * 36, (i / perRow) * 60);
        p.drawPixmap(cell + QPoint(2, 2), Icons::pixmap(Icons::Id(i), 32));
        p.drawPixmap(cell + QPoint(10, 40), Icons::pixmap(Icons::Id(i), 16));
    }
    p.end();
    return save(icons.scaled(icons.size() * 2), folder + QStringLiteral("/icons.png"));
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorix_screenshots FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    ScriptedDialogs dialogs; // no question may wait for an answer
    bool ok = true;
    {
        Form1 w;
        w.show();
        ok &= windowShots(w, folder);
        ok &= ribbonShots(w, folder);
        w.state().IsClosing = true;
    }
    ok &= iconSheet(folder);
    std::printf("pictures in %s\n", qPrintable(QDir(folder).absolutePath()));
    return ok ? 0 : 1;
}
