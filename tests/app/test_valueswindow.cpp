/*
 * Qt Test cases for the collection-values dialog, which check its caption, size, column titles and
 * the sums per status for different languages and locales. fill adds four records, each with a
 * key, a price and a status. pressValues arms a zero-delay timer that reads the modal Form_Werte,
 * notes whether the table is still attached, and clicks OK. The tests then compare what was read
 * and check that the record position and edit state were restored. init saves the default locale
 * and cleanup restores it, because the tests change it with QLocale::setDefault.
 */
#include "dbedit.h"
#include "form_werte.h"
#include "languageroom.h"
#include "recordfields.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "windowtest.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The command "Werte" of the ribbon tab "Datenbank", driven as a user does: ribbon button, then OK.
class TestValuesWindow : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void valuesShown_data();
    void valuesShown();
    void firstStartShowsZeros();
    void typedPriceCounts();

private:
    struct Shown {
        QString caption;
        QSize size;
        QStringList titles;
        QStringList values;
    };
    // Presses the button and reads the dialog it shows, then closes it with OK; false when no dialog showed.
    bool pressValues(Shown& shown);
    void fill();
    QLocale savedLocale_;
};

void TestValuesWindow::init() {
    savedLocale_ = QLocale();
    openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
}

void TestValuesWindow::cleanup() {
    closeWindow();
    QLocale::setDefault(savedLocale_);
}

void TestValuesWindow::fill() {
    // Each entry is key, price and status. The two status-1 records add up to the 30 shown as
    // acquired, and the status-3 record gives the 5 shown as lent.
    const char* const records[][3] = {{"k1", "10", "1"}, {"k2", "20", "1"}, {"k3", "5", "3"}, {"k4", "12,50", "2"}};
    addRecordsDetached(4, [&](RecordTable& t, int i) {
        t.setAsString(Fld::Kuerzel, QString::fromLatin1(records[i][0]));
        t.setAsString(Fld::Preis, QString::fromLatin1(records[i][1]));
        t.setAsString(Fld::Status, QString::fromLatin1(records[i][2]));
    });
}

bool TestValuesWindow::pressValues(Shown& shown) {
    bool seen = false;
    // The timer fires inside the dialog's modal loop. If the active modal widget is not a
    // Form_Werte, seen stays false and pressValues reports failure.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Form_Werte*>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen = true;
        shown.caption = dialog->windowTitle();
        shown.size = dialog->size();
        auto* grid = dialog->findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
        for (int c = 0; c < grid->columnCount(); ++c) {
            shown.titles << grid->horizontalHeaderItem(c)->text();
            shown.values << grid->item(0, c)->text();
        }
        // The table stays detached while the dialog shows.
        if (w_->state().Main.beforePost()) shown.caption += QStringLiteral(" (attached)");
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    });
    w_->SpkToolbar1->setCurrentTab(0);
    auto* button = w_->SpkToolbar1->findChild<QToolButton*>(QStringLiteral("WerteErmitteln"));
    // When the button is missing, hidden or disabled, nothing is clicked and false is returned.
    if (!button || !button->isVisible() || !button->isEnabled()) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return seen;
}

void TestValuesWindow::valuesShown_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("de") << "de"
                        << "de_DE"
                        << "Werte der Sammlung" << QStringList{"erworben", "bestellt", "verliehen", "vorgemerkt"}
                        << QStringList{"30,00", "0,00", "5,00", "0,00"};
    QTest::newRow("en") << "en"
                        << "en_GB"
                        << "Collection values" << QStringList{"acquired", "ordered", "lent", "wanted"}
                        << QStringList{"30.00", "0.00", "5.00", "0.00"};
}

void TestValuesWindow::valuesShown() {
    QFETCH(QString, language);
    QFETCH(QString, locale);
    QFETCH(QString, caption);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, values);
    // The default locale decides the decimal separator, giving "30,00" in German and "30.00" in
    // English.
    QLocale::setDefault(QLocale(locale));
    w_->language()->switchLanguage(language);
    fill();
    // Record 2 is k2. The checks below prove that the dialog returns to it.
    QVERIFY(w_->state().Main.setRecNo(2));
    // Earlier sounds are cleared so that only the dialog's open.wav is counted.
    dialogs_->sounds.clear();
    Shown shown;
    QVERIFY(pressValues(shown));
    QCOMPARE(shown.caption, caption);
    // The dialog keeps a fixed size of 471 by 119.
    QCOMPARE(shown.size, QSize(471, 119));
    QCOMPARE(shown.titles, titles);
    QCOMPARE(shown.values, values);
    // The button's caption is the same in every language.
    QCOMPARE(w_->SpkToolbar1->findChild<QToolButton*>(QStringLiteral("WerteErmitteln"))->text(),
             QStringLiteral("Werte"));
    QCOMPARE(dialogs_->sounds.size(), 1);
    QVERIFY(dialogs_->sounds.first().endsWith(QLatin1String("open.wav")));
    QCOMPARE(w_->state().Main.recNo(), 2);
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("k2"));
    QVERIFY(w_->state().Main.beforePost()); // attached again
    QVERIFY(dialogs_->messages.isEmpty());
}

// The unposted empty record of a first start counts nothing and stays.
void TestValuesWindow::firstStartShowsZeros() {
    // The C locale formats zeros as "0.00". The unposted Insert record of a first start must be
    // neither posted nor counted.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Insert);
    Shown shown;
    QVERIFY(pressValues(shown));
    QCOMPARE(shown.values, (QStringList{"0.00", "0.00", "0.00", "0.00"}));
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Insert);
    QCOMPARE(w_->state().Main.recordCount(), 0);
}

// A price typed into the editor counts, and its record stays current.
void TestValuesWindow::typedPriceCounts() {
    QLocale::setDefault(QLocale::c());
    fill();
    // Record 3 is k3 with price 5 and status 3. Typing "0" at the end of its price editor makes
    // 50.
    QVERIFY(w_->state().Main.setRecNo(3));
    w_->showPage(1);
    w_->extended()->EditPreis->setFocus();
    w_->extended()->EditPreis->setCursorPosition(w_->extended()->EditPreis->text().size());
    QTest::keyClicks(w_->extended()->EditPreis, QStringLiteral("0"));
    Shown shown;
    QVERIFY(pressValues(shown));
    // The unposted 50 is counted as lent. Afterwards the record is posted, so the table is back in
    // Browse.
    QCOMPARE(shown.values, (QStringList{"30.00", "0.00", "50.00", "0.00"}));
    QCOMPARE(w_->state().Main.recNo(), 3);
    QCOMPARE(w_->state().Main.asString(Fld::Preis), QStringLiteral("50"));
    QCOMPARE(w_->state().Main.state(), RecordTable::State::Browse);
}

QTEST_MAIN(TestValuesWindow)
#include "test_valueswindow.moc"
