// The editors that the window builds anew (the type panel, the user-field rows) when a key pressed in one of them
// shows a record of another type or a hit on another page: the editor that got the key outlives its own event.
#include "autocomplete.h"
#include "dbedit.h"
#include "editorroom.h"
#include "entrytypes.h"
#include "radiogroup.h"
#include "recordfields.h"
#include "searchroom.h"
#include "suchdialog.h"
#include "windowtest.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

// Types the text into the control key by key.
void type(QWidget* control, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, control, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// Frees what was handed to deleteLater, as the event loop does once the running event has returned.
void returnToTheEventLoop() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestEditorRebuild : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keyInATypeEditorShowsAnotherType_data();
    void keyInATypeEditorShowsAnotherType();
    void searchFromAUserFieldEditor();
    void searchTypedIntoTheCompletionPopup();
    void typeChoiceByKeyboard();

private:
    // The editor of the field on the type panel.
    DbEdit* typeEditor(const QString& field) const;
    // Gives the control the keyboard focus, as a click would.
    void focus(QWidget* control);
    // Answers the next search dialog with the text and OK.
    void answerSearch(const QString& text, bool* answered);
};

void TestEditorRebuild::init() {
    openWindow();
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    // A user field, then three records of three types, in key order.
    dialogs_->texts << QStringLiteral("Extra");
    w_->showPage(3);
    w_->userFields()->BtNeuesFeldClick();
    QCOMPARE(w_->state().Main.fieldCount(), Fld::StandardCount + 1);
    w_->showPage(0);
    struct Row {
        const char* key;
        const char* type;
        const char* author;
        const char* extra;
    };
    const Row rows[] = {{"a_report", "techreport", "Ada Report", "x"},
                        {"b_thesis", "phdthesis", "Konrad Zuse", "turing"},
                        {"c_article", "article", "Cleo Article", ""}};
    addRecordsDetached(3, [&](RecordTable& t, int i) {
        t.setAsString(Fld::Kuerzel, QString::fromLatin1(rows[i].key));
        t.setAsString(Fld::Typ, QString::fromLatin1(rows[i].type));
        t.setAsString(Fld::Autor, QString::fromLatin1(rows[i].author));
        t.setAsString(Fld::StandardCount, QString::fromLatin1(rows[i].extra));
    });
    w_->state().Main.first();
    QCOMPARE(w_->state().Main.asString(Fld::Typ), QStringLiteral("techreport"));
}

void TestEditorRebuild::cleanup() {
    w_->state().IsClosing = true;
    closeWindow();
}

DbEdit* TestEditorRebuild::typeEditor(const QString& field) const {
    for (DbEdit* ed : w_->editor()->Panel_dyn->findChildren<DbEdit*>())
        if (ed->dataField() == field && ed->isVisible()) return ed;
    return nullptr;
}

void TestEditorRebuild::focus(QWidget* control) {
    // Back from a dialog, the window is made active again first, as a click into it does.
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    control->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(control->hasFocus());
}

void TestEditorRebuild::answerSearch(const QString& text, bool* answered) {
    Suchdialog* d = w_->search()->searchDialog();
    QTimer::singleShot(0, d, [d, text, answered] {
        QTRY_VERIFY(d->isVisible());
        QTest::keyClick(d->EditSuche, Qt::Key_A, Qt::ControlModifier);
        type(d->EditSuche, text);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        *answered = true;
    });
}

void TestEditorRebuild::keyInATypeEditorShowsAnotherType_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+F, a hit in a thesis") << int(Qt::Key_F) << int(Qt::ControlModifier);
    QTest::newRow("F3, a hit in a thesis") << int(Qt::Key_F3) << int(Qt::NoModifier);
    QTest::newRow("Alt+Right, the next record is a thesis") << int(Qt::Key_Right) << int(Qt::AltModifier);
}

void TestEditorRebuild::keyInATypeEditorShowsAnotherType() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    bool answered = false;
    if (key == Qt::Key_F3) w_->search()->SearchText = QStringLiteral("zuse");
    QPointer<DbEdit> author = typeEditor(QStringLiteral("Autor"));
    QVERIFY(author);
    QCOMPARE(author->text(), QStringLiteral("Ada Report"));
    focus(author);
    if (key == Qt::Key_F) answerSearch(QStringLiteral("zuse"), &answered);
    QTest::keyClick(author.data(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (key == Qt::Key_F) QVERIFY(answered);
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("b_thesis"));
    // The panel shows the thesis's editors; the report's author editor got the key and so outlives its event.
    DbEdit* now = typeEditor(QStringLiteral("Autor"));
    QVERIFY(now && now != author);
    QCOMPARE(now->text(), QStringLiteral("Konrad Zuse"));
    QVERIFY(now->objectName().startsWith(QLatin1String("Ed")));
    QVERIFY(author);
    QVERIFY(!author->isVisible());
    QVERIFY(author->objectName().isEmpty());
    returnToTheEventLoop();
    QVERIFY(!author);
    // What is typed now goes into the thesis, nowhere else.
    focus(now);
    now->end(false);
    type(now, QStringLiteral("!"));
    QCOMPARE(w_->state().Main.asString(Fld::Autor), QStringLiteral("Konrad Zuse!"));
    QCOMPARE(w_->state().Main.textAt(w_->state().Main.visibleBookmark(0), Fld::Autor), QStringLiteral("Ada Report"));
}

void TestEditorRebuild::searchFromAUserFieldEditor() {
    w_->showPage(3);
    QPointer<DbEdit> extra = w_->Panel_Optional->findChild<DbEdit*>(QStringLiteral("NEdit1"));
    QVERIFY(extra);
    QCOMPARE(extra->text(), QStringLiteral("x"));
    focus(extra);
    bool answered = false;
    answerSearch(QStringLiteral("turing"), &answered);
    QTest::keyClick(extra.data(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(answered);
    // A hit in a user field shows their page built anew, for the thesis.
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("b_thesis"));
    QCOMPARE(w_->currentPage(), 3);
    DbEdit* now = w_->Panel_Optional->findChild<DbEdit*>(QStringLiteral("NEdit1"));
    QVERIFY(now && now != extra);
    QCOMPARE(now->text(), QStringLiteral("turing"));
    QVERIFY(extra);
    QVERIFY(!extra->isVisible());
    returnToTheEventLoop();
    QVERIFY(!extra);
}

void TestEditorRebuild::searchTypedIntoTheCompletionPopup() {
    QPointer<DbEdit> author = typeEditor(QStringLiteral("Autor"));
    QVERIFY(author);
    QTest::mouseClick(author.data(), Qt::LeftButton);
    QTRY_VERIFY(author->hasFocus());
    AutoComplete* popup = w_->editor()->ActiveAutoComplete;
    QVERIFY(popup && popup->editor() == author);
    author->clear();
    type(author, QStringLiteral("Konra"));
    QVERIFY(popup->isVisible());
    QTest::keyClick(author.data(), Qt::Key_Down);
    QVERIFY(popup->hasFocus());
    // A character typed in the list goes on in the editor, Ctrl+F too.
    bool answered = false;
    answerSearch(QStringLiteral("cleo"), &answered);
    QTest::keyClick(popup, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(answered);
    QCOMPARE(w_->state().Main.asString(Fld::Kuerzel), QStringLiteral("c_article"));
    QVERIFY(author);
    QVERIFY(!popup->editor());
    QVERIFY(!popup->isVisible());
    returnToTheEventLoop();
    QVERIFY(!author);
    // The report kept what was typed before the search.
    QCOMPARE(w_->state().Main.textAt(w_->state().Main.visibleBookmark(0), Fld::Autor), QStringLiteral("Konra"));
    QCOMPARE(typeEditor(QStringLiteral("Autor"))->text(), QStringLiteral("Cleo Article"));
}

void TestEditorRebuild::typeChoiceByKeyboard() {
    // The arrow keys move the choice of the type; the radio button that got the key is no editor of the panel.
    QList<QAbstractButton*> items = w_->editor()->DokuTypWahl->findChildren<QAbstractButton*>();
    QAbstractButton* current = items.at(w_->editor()->DokuTypWahl->itemIndex());
    focus(current);
    QPointer<DbEdit> author = typeEditor(QStringLiteral("Autor"));
    QTest::keyClick(current, Qt::Key_Up);
    QVERIFY(w_->editor()->DokuTypWahl->itemIndex() != EntryTypeIndex(QStringLiteral("techreport")));
    QCOMPARE(w_->state().Main.asString(Fld::Typ),
             QString::fromLatin1(EntryTypeNames[w_->editor()->DokuTypWahl->itemIndex()]));
    returnToTheEventLoop();
    QVERIFY(!author);
    QVERIFY(typeEditor(QStringLiteral("Titel")));
}

QTEST_MAIN(TestEditorRebuild)
#include "test_editorrebuild.moc"
