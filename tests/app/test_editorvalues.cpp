#include "choicebox.h"
#include "dateedit.h"
#include "dbedit.h"
#include "languageroom.h"
#include "recordfields.h"
#include "windowtest.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QtTest>

namespace {

const QDate Ides(2024, 3, 15);

// Opens the box's list with a click on its arrow and clicks the item, as a user picks with the mouse.
bool pickWithMouse(QComboBox* box, const QString& item) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    QAbstractItemView* list = box->view();
    if (!QTest::qWaitFor([&] { return list->isVisible(); })) return false;
    // The list ignores a release that comes as fast as the second click of a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const int row = box->findText(item);
    if (row < 0) return false;
    const QRect at = list->visualRect(list->model()->index(row, 0));
    QTest::mouseMove(list->viewport(), at.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
    return QTest::qWaitFor([&] { return !list->isVisible(); });
}

QDate storedDate(const RecordTable& t) {
    return t.isNull(Fld::Erwerbsdatum) ? QDate() : RecordTable::fromDays(t.asDateTime(Fld::Erwerbsdatum)).date();
}

} // namespace

Q_DECLARE_METATYPE(Qt::Key)

// Every editor keeps what the user chose, by mouse or by keyboard: once the user leaves an editor it shows what the
// record holds, and a text that the editor cannot store is refused where the user sees it.
class TestEditorValues : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void crossReferencePickedWithTheMouse();
    void crossReferencePickedByKeyboard();
    void crossReferenceTyped_data();
    void crossReferenceTyped();
    void genderTyped_data();
    void genderTyped();
    void genderPickedWithTheMouse();
    void categoryTyped();
    void dateTyped_data();
    void dateTyped();
    void notADate_data();
    void notADate();
    void dateInEnglish();
    void calendar();

private:
    // Books with these keys; the first, with what first sets, is shown on the page "Erweitert".
    void addBooks(const QStringList& keys, const std::function<void(RecordTable&)>& first = {});
    // Clicks into a control, as a user enters it with the mouse.
    void clickInto(QWidget* control);
    // Clicks into a control, selects all and types the text over it; an empty text deletes it.
    void typeOver(QWidget* control, const QString& text);
    // Leaves the editor with a click into the price editor.
    void leave();
};

void TestEditorValues::init() {
    openWindow();
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
}

void TestEditorValues::cleanup() {
    closeWindow();
}

void TestEditorValues::addBooks(const QStringList& keys, const std::function<void(RecordTable&)>& first) {
    addRecordsDetached(int(keys.size()), [&](RecordTable& t, int i) {
        t.setAsString(Fld::Kuerzel, keys[i]);
        t.setAsString(Fld::Typ, QStringLiteral("book"));
        if (i == 0 && first) first(t);
    });
    w_->state().Main.first();
    w_->showPage(1);
}

void TestEditorValues::clickInto(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
    QTRY_VERIFY(control->hasFocus());
}

void TestEditorValues::typeOver(QWidget* control, const QString& text) {
    clickInto(control);
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(control, Qt::Key_Delete);
    else
        QTest::keyClicks(control, text);
}

void TestEditorValues::leave() {
    clickInto(w_->extended()->EditPreis);
}

void TestEditorValues::crossReferencePickedWithTheMouse() {
    addBooks({"aho1986", "knuth1981", "lamport1994"});
    QVERIFY(pickWithMouse(w_->extended()->CBKreuzref, QStringLiteral("lamport1994")));
    QCOMPARE(w_->extended()->CBKreuzref->currentText(), QStringLiteral("lamport1994"));
    QCOMPARE(w_->state().Main.asString(Fld::Kreuzreferenz), QStringLiteral("lamport1994"));
    // Picking another one replaces it.
    QVERIFY(pickWithMouse(w_->extended()->CBKreuzref, QStringLiteral("knuth1981")));
    QCOMPARE(w_->state().Main.asString(Fld::Kreuzreferenz), QStringLiteral("knuth1981"));
    leave();
    QCOMPARE(w_->extended()->CBKreuzref->currentText(), QStringLiteral("knuth1981"));

    // Closed with "Ja" and started again: the record file holds it, and the window shows it before the list of keys
    // was ever filled.
    dialogs_->answers = {true};
    QVERIFY(w_->close());
    w_.reset();
    startWindow();
    w_->showPage(1);
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("aho1986"));
    QCOMPARE(w_->state().Main.asString(Fld::Kreuzreferenz), QStringLiteral("knuth1981"));
    QCOMPARE(w_->extended()->CBKreuzref->count(), 0);
    QCOMPARE(w_->extended()->CBKreuzref->currentText(), QStringLiteral("knuth1981"));
}

void TestEditorValues::crossReferencePickedByKeyboard() {
    addBooks({"aho1986", "knuth1981", "lamport1994"});
    clickInto(w_->extended()->CBKreuzref);
    QCOMPARE(w_->extended()->CBKreuzref->count(), 3);
    QTest::keyClick(w_->extended()->CBKreuzref, Qt::Key_Down);
    QTest::keyClick(w_->extended()->CBKreuzref, Qt::Key_Down);
    QTest::keyClick(w_->extended()->CBKreuzref, Qt::Key_Tab);
    QVERIFY(!w_->extended()->CBKreuzref->hasFocus());
    QCOMPARE(w_->extended()->CBKreuzref->currentText(), QStringLiteral("knuth1981"));
    QCOMPARE(w_->state().Main.asString(Fld::Kreuzreferenz), QStringLiteral("knuth1981"));
    QCOMPARE(dialogs_->beeps, 0);
}

void TestEditorValues::crossReferenceTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<Qt::Key>("leaveBy");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a key, Tab") << "knuth1981"
                                << "knuth1981" << Qt::Key_Tab << false;
    QTest::newRow("a key in other case, Enter") << "KNUTH1981"
                                                << "knuth1981" << Qt::Key_Return << false;
    QTest::newRow("no key, Tab") << "nobody"
                                 << "lamport1994" << Qt::Key_Tab << true;
    QTest::newRow("no key, Enter") << "nobody"
                                   << "lamport1994" << Qt::Key_Return << true;
    QTest::newRow("emptied") << ""
                             << "" << Qt::Key_Tab << false;
}

void TestEditorValues::crossReferenceTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(Qt::Key, leaveBy);
    QFETCH(bool, refused);
    addBooks({"aho1986", "knuth1981", "lamport1994"},
             [](RecordTable& t) { t.setAsString(Fld::Kreuzreferenz, QStringLiteral("lamport1994")); });
    clickInto(w_->extended()->CBKreuzref);
    QCOMPARE(w_->extended()->CBKreuzref->currentText(), QStringLiteral("lamport1994"));
    typeOver(w_->extended()->CBKreuzref, typed);
    QTest::keyClick(w_->extended()->CBKreuzref, leaveBy);
    QCOMPARE(w_->state().Main.asString(Fld::Kreuzreferenz), stored);
    QCOMPARE(w_->extended()->CBKreuzref->currentText(), stored);
    QCOMPARE(dialogs_->beeps, refused ? 1 : 0);
}

void TestEditorValues::genderTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("refused");
    QTest::newRow("an item") << "pm"
                             << "pm" << false;
    QTest::newRow("an item in capitals") << "SN"
                                         << "sn" << false;
    QTest::newRow("no item") << "xy"
                             << "sf" << true;
    QTest::newRow("an item and more") << "pmx"
                                      << "pm" << true; // the item was taken as it was typed
    QTest::newRow("emptied") << ""
                             << "" << false;
}

void TestEditorValues::genderTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, refused);
    addBooks({"a", "b"}, [](RecordTable& t) { t.setAsString(Fld::Geschlecht, QStringLiteral("sf")); });
    typeOver(w_->extended()->CBGender, typed);
    leave();
    QCOMPARE(w_->state().Main.asString(Fld::Geschlecht), stored);
    QCOMPARE(w_->extended()->CBGender->currentText(), stored);
    QCOMPARE(dialogs_->beeps, refused ? 1 : 0);
    // Stays so on the next record and back.
    w_->records()->NaechsterDatensatzClick();
    w_->records()->VorigerDatensatzClick();
    QCOMPARE(w_->state().Main.asString(Fld::Geschlecht), stored);
    QCOMPARE(w_->extended()->CBGender->currentText(), stored);
}

void TestEditorValues::genderPickedWithTheMouse() {
    addBooks({"a"});
    QVERIFY(pickWithMouse(w_->extended()->CBGender, QStringLiteral("pn")));
    QCOMPARE(w_->state().Main.asString(Fld::Geschlecht), QStringLiteral("pn"));
    QCOMPARE(w_->extended()->CBGender->currentText(), QStringLiteral("pn"));
}

void TestEditorValues::categoryTyped() {
    addBooks({"a"});
    QVERIFY(pickWithMouse(w_->extended()->AuswahlKat, QStringLiteral("C")));
    QCOMPARE(w_->state().Main.asInteger(Fld::Kategorie), 3);
    // A name typed in full is that category.
    typeOver(w_->extended()->AuswahlKat, QStringLiteral("e"));
    leave();
    QCOMPARE(w_->state().Main.asInteger(Fld::Kategorie), 5);
    QCOMPARE(w_->extended()->AuswahlKat->currentText(), QStringLiteral("E"));
    // A text that names no category gives none, and the box shows none.
    typeOver(w_->extended()->AuswahlKat, QStringLiteral("Romane"));
    leave();
    QCOMPARE(w_->state().Main.asInteger(Fld::Kategorie), 0);
    QCOMPARE(w_->extended()->AuswahlKat->currentText(), QString());
    QCOMPARE(dialogs_->beeps, 1);
}

void TestEditorValues::dateTyped_data() {
    QTest::addColumn<QDate>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the form, empty editor") << QDate() << "15.03.2024" << Ides << "15.03.2024";
    QTest::newRow("figures alone") << QDate() << "15032024" << Ides << "15.03.2024";
    QTest::newRow("no leading zeros") << QDate() << "1.3.2024" << QDate(2024, 3, 1) << "01.03.2024";
    QTest::newRow("over another date") << QDate(2026, 12, 20) << "15.03.2024" << Ides << "15.03.2024";
    QTest::newRow("emptied") << QDate(2026, 12, 20) << "" << QDate() << "";
}

void TestEditorValues::dateTyped() {
    QFETCH(QDate, before);
    QFETCH(QString, typed);
    QFETCH(QDate, stored);
    QFETCH(QString, shown);
    addBooks({"a", "b"}, [&](RecordTable& t) {
        if (before.isValid()) t.setAsDateTime(Fld::Erwerbsdatum, RecordTable::toDays(QDateTime(before, QTime(0, 0))));
    });
    DateEdit* date = w_->extended()->Auswahl_Datum;
    typeOver(date, typed);
    QVERIFY(!date->showsNotADate());
    // A date is stored as it is typed; an emptied editor as the user leaves it.
    QCOMPARE(storedDate(w_->state().Main), typed.isEmpty() ? before : stored);
    leave();
    QCOMPARE(storedDate(w_->state().Main), stored);
    QCOMPARE(date->text(), shown);
    QVERIFY(dialogs_->messages.isEmpty());
    // Posted by the next move, and shown again when the user comes back.
    w_->records()->NaechsterDatensatzClick();
    QCOMPARE(date->text(), QString());
    w_->records()->VorigerDatensatzClick();
    QCOMPARE(storedDate(w_->state().Main), stored);
    QCOMPARE(date->text(), shown);
}

void TestEditorValues::notADate_data() {
    QTest::addColumn<QDate>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("31st of February, empty editor") << QDate() << "31.02.2024" << true << false;
    QTest::newRow("31st of February, figures alone") << QDate() << "31022024" << true << false;
    QTest::newRow("31st of February over a date") << QDate(2026, 12, 20) << "31.02.2024" << true << false;
    QTest::newRow("two figures of year, Enter") << QDate(2026, 12, 20) << "15.03.24" << false << true;
    QTest::newRow("a word") << QDate() << "gestern" << true << false;
}

void TestEditorValues::notADate() {
    QFETCH(QDate, before);
    QFETCH(QString, typed);
    QFETCH(bool, red);
    QFETCH(bool, byEnter);
    addBooks({"a"}, [&](RecordTable& t) {
        if (before.isValid()) t.setAsDateTime(Fld::Erwerbsdatum, RecordTable::toDays(QDateTime(before, QTime(0, 0))));
    });
    DateEdit* date = w_->extended()->Auswahl_Datum;
    typeOver(date, typed);
    // A text that cannot become a date shows so while it is typed.
    QCOMPARE(date->showsNotADate(), red);
    QCOMPARE(date->palette().color(QPalette::Text) == QColor(Qt::red), red);
    QCOMPARE(storedDate(w_->state().Main), before); // nothing stored
    if (byEnter)
        QTest::keyClick(date, Qt::Key_Return);
    else
        leave();
    // The user is told, and the editor shows the record's date again.
    const QString message = QStringLiteral("\"%1\" ist kein Datum. Ein Datum wird so eingegeben: %2")
                                .arg(typed, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    QTRY_COMPARE(dialogs_->messages, QStringList{message});
    QCOMPARE(date->text(), before.isValid() ? before.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    QVERIFY(!date->showsNotADate());
    QCOMPARE(date->palette().color(QPalette::Text), w_->extended()->EditPreis->palette().color(QPalette::Text));
    QCOMPARE(storedDate(w_->state().Main), before);
}

void TestEditorValues::dateInEnglish() {
    addBooks({"a"}, [](RecordTable& t) {
        t.setAsDateTime(Fld::Erwerbsdatum, RecordTable::toDays(QDateTime(QDate(2026, 12, 20), QTime(0, 0))));
    });
    QCOMPARE(w_->extended()->Auswahl_Datum->text(), QStringLiteral("20.12.2026"));
    // The tests run without a territory: English dates are American.
    w_->language()->switchLanguage(QStringLiteral("en"));
    QCOMPARE(w_->extended()->Auswahl_Datum->text(), QStringLiteral("12/20/2026"));
    typeOver(w_->extended()->Auswahl_Datum, QStringLiteral("03152024"));
    leave();
    QCOMPARE(storedDate(w_->state().Main), Ides);
    QCOMPARE(w_->extended()->Auswahl_Datum->text(), QStringLiteral("3/15/2024"));
    typeOver(w_->extended()->Auswahl_Datum, QStringLiteral("15.03.2024"));
    leave();
    QTRY_COMPARE(dialogs_->messages.size(), 1);
    QVERIFY(dialogs_->messages[0].startsWith(QStringLiteral("\"15.03.2024\" is not a date.")));
    QCOMPARE(storedDate(w_->state().Main), Ides);
    QCOMPARE(w_->extended()->Auswahl_Datum->text(), QStringLiteral("3/15/2024"));
}

void TestEditorValues::calendar() {
    addBooks({"a"});
    DateEdit* date = w_->extended()->Auswahl_Datum;
    clickInto(date);
    // Empty, the calendar opens at today's month.
    QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* calendar = date->calendar();
    QTRY_VERIFY(calendar->isVisible());
    const QDate today = QDate::currentDate();
    QCOMPARE(calendar->yearShown(), today.year());
    QCOMPARE(calendar->monthShown(), today.month());
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
    // The day after today, taken with Enter.
    QWidget* days = calendar->focusWidget();
    QVERIFY(days);
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return);
    QTRY_VERIFY(!calendar->isVisible());
    QCOMPARE(storedDate(w_->state().Main), today.addDays(1));
    QCOMPARE(date->text(), today.addDays(1).toString(QStringLiteral("dd.MM.yyyy")));
    QTRY_VERIFY(date->hasFocus());
    // With a date it opens at that date's month; Esc closes it and changes nothing.
    typeOver(date, QStringLiteral("15.03.2024"));
    QTest::keyClick(date, Qt::Key_F4);
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->yearShown(), 2024);
    QCOMPARE(calendar->monthShown(), 3);
    QCOMPARE(calendar->selectedDate(), Ides);
    QTest::keyClick(calendar->focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!calendar->isVisible());
    QCOMPARE(storedDate(w_->state().Main), Ides);
    QCOMPARE(date->text(), QStringLiteral("15.03.2024"));
}

QTEST_MAIN(TestEditorValues)
#include "test_editorvalues.moc"
