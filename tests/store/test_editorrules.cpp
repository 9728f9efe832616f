/*
 * Tests the rules behind the record editor's controls against a fresh RecordTable, which init
 * builds and fill loads with records for each test. Each data-driven test takes rows from its
 * *_data slot, sets up a record, calls one rule and checks its return value. It also checks the
 * table the rule leaves behind: the stored text or number, the cursor bookmark and the edit state.
 * The state checks matter as much as the values: the status is posted at once, other choices stay
 * in edit for the rest of the record, and the key editor's take-back must undo only its own
 * change.
 */
#include "editorrules.h"
#include "recordfields.h"
#include "recordtable.h"
#include "tabletexts.h"

#include <QtTest>
#include <memory>

using Number = std::optional<qint64>;
// QTest::addColumn and QFETCH need these types declared as metatypes to carry them as row data.
Q_DECLARE_METATYPE(Number)
Q_DECLARE_METATYPE(RecordTable::State)

class TestEditorRules : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordTable> table_;

    // Records with these keys and titles, in the order given; the cursor on the first.
    void fill(const QStringList& keys) {
        // appendRecord gets only the key and a title derived from it, e.g. key "b" gets title
        // "title of b"; other fields stay as a new record leaves them.
        for (const QString& key : keys)
            appendRecord(*table_, {{Fld::Kuerzel, key}, {Fld::Titel, QStringLiteral("title of ") + key}});
        // The tests act on the first record, so the cursor goes back there after the appends.
        table_->first();
    }

private slots:
    // QtTest calls init before every test function, so each one starts from an empty table with
    // the standard fields and no record left over from the test before.
    void init() {
        table_ = std::make_unique<RecordTable>();
        CreateNewRecordTable(*table_);
    }
    void editors_data() {
        QTest::addColumn<int>("marks"); // 0: never marked, 1: marked, 2: marked and unmarked again
        QTest::addColumn<bool>("editor");
        QTest::newRow("never marked") << 0 << false;
        QTest::newRow("marked") << 1 << true;
        QTest::newRow("unmarked again") << 2 << false;
    }
    // Only MarkAsEditor decides. The never-marked row gets a name that looks like an editor's and
    // the marked rows a plain one, so a rule that went by the name would fail both.
    void editors() {
        QFETCH(int, marks);
        QFETCH(bool, editor);
        QObject control;
        // The name is no part of the rule.
        control.setObjectName(marks == 0 ? QStringLiteral("EditKuerzel") : QStringLiteral("Spalte"));
        // A second call with false must clear the mark again: marks 2 expects IsEditor to be
        // false.
        if (marks >= 1) MarkAsEditor(&control);
        if (marks == 2) MarkAsEditor(&control, false);
        QCOMPARE(IsEditor(&control), editor);
        // A null object is never an editor, whatever the row.
        QVERIFY(!IsEditor(nullptr));
    }

    // stored is the field text before typing, typed is what the user enters, after is the field
    // text expected afterwards, and changed is what StoreTypedKeywords should report.
    void keywords_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("changed");
        QTest::newRow("semicolons become commas") << ""
                                                  << "a;b; c"
                                                  << "a,b, c" << true;
        // Only the separator is swapped; empty pieces from doubled or trailing semicolons are kept
        // as they are.
        QTest::newRow("empty parts stay") << ""
                                          << ";;a;"
                                          << ",,a," << true;
        QTest::newRow("commas stay") << "x"
                                     << "a,b"
                                     << "a,b" << true;
        // The change is decided after conversion: stored "a,b" and typed "a;b" both read "a,b", so
        // nothing is written and the record stays in browse.
        QTest::newRow("equal once separated alike") << "a,b"
                                                    << "a;b"
                                                    << "a,b" << false;
        QTest::newRow("unchanged") << "a, b"
                                   << "a, b"
                                   << "a, b" << false;
        // Emptying the field counts as a change from "a".
        QTest::newRow("emptied") << "a"
                                 << ""
                                 << "" << true;
    }
    void keywords() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(bool, changed);
        // The stored text is posted first, so the test starts in browse and any edit state seen
        // later comes from StoreTypedKeywords.
        fill({QStringLiteral("k")});
        table_->edit();
        table_->setAsString(Fld::Schlagworte, stored);
        table_->post();
        // KeywordsAsStored is the conversion alone; the checks below show StoreTypedKeywords
        // writes the same text into the record.
        QCOMPARE(KeywordsAsStored(typed), after);
        // true only where the converted text differs from the stored one.
        QCOMPARE(StoreTypedKeywords(*table_, typed), changed);
        QCOMPARE(table_->asString(Fld::Schlagworte), after);
        // A change is left in edit, to be posted with the rest of the record.
        QCOMPARE(table_->state(), changed ? RecordTable::State::Edit : RecordTable::State::Browse);
    }

    // Maps a stored number to each control. The status button is the number minus one for 1 to 4,
    // else -1. The rating position is the number clamped to 0..100. The category item is the
    // number minus one for 1 to 5, NoCategoryItem for empty or 0, and KeepCategoryItem for
    // anything else.
    void shownNumbers_data() {
        QTest::addColumn<Number>("stored");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("rating");
        QTest::addColumn<int>("category");
        QTest::newRow("empty") << Number() << -1 << 0 << NoCategoryItem;
        QTest::newRow("0") << Number(0) << -1 << 0 << NoCategoryItem;
        QTest::newRow("1") << Number(1) << 0 << 1 << 0;
        QTest::newRow("4") << Number(4) << 3 << 4 << 3;
        // 5 is past the four status buttons but is still the last of five categories, item 4.
        QTest::newRow("5") << Number(5) << -1 << 5 << 4;
        QTest::newRow("6") << Number(6) << -1 << 6 << KeepCategoryItem;
        QTest::newRow("100") << Number(100) << -1 << 100 << KeepCategoryItem;
        QTest::newRow("above the range") << Number(250) << -1 << 100 << KeepCategoryItem;
        // A negative number clamps to rating 0 but, unlike 0 itself, is not read as no category.
        QTest::newRow("negative") << Number(-3) << -1 << 0 << KeepCategoryItem;
        // 4294967297: cut to 32 bits it would read 1 and give status button 0 and category 0. The
        // row expects the whole value, above the range.
        QTest::newRow("beyond int") << Number(qint64(1) << 32 | 1) << -1 << 100 << KeepCategoryItem;
    }
    void shownNumbers() {
        QFETCH(Number, stored);
        QFETCH(int, status);
        QFETCH(int, rating);
        QFETCH(int, category);
        QCOMPARE(StatusButtonOf(stored), status);
        QCOMPARE(RatingPositionOf(stored), rating);
        QCOMPARE(CategoryItemOf(stored), category);
    }

    // An empty field reads as no value, not as 0, and a value set in edit is read without posting
    // it.
    void storedNumber() {
        fill({QStringLiteral("k")});
        // The new record's status was never set.
        QCOMPARE(StoredNumber(*table_, Fld::Status), Number());
        table_->edit();
        table_->setAsInteger(Fld::Status, 0);
        QCOMPARE(StoredNumber(*table_, Fld::Status), Number(0));
        table_->setAsInteger(Fld::Status, 3);
        QCOMPARE(StoredNumber(*table_, Fld::Status), Number(3));
    }

    // value is a button, rating position or category item; field is the Fld index that stored
    // should be read from; state is where the table must be left.
    void storesChoices_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("field");
        QTest::addColumn<Number>("stored");
        QTest::addColumn<RecordTable::State>("state");
        const auto browse = RecordTable::State::Browse, edit = RecordTable::State::Edit;
        // The record starts with status 2, rating 40 and category 4.
        QTest::newRow("first status button") << "status" << 0 << int(Fld::Status) << Number(1) << browse;
        // Button 3 stores 4: the stored status is the button index plus one.
        QTest::newRow("last status button") << "status" << 3 << int(Fld::Status) << Number(4) << browse;
        // Buttons outside 0..3 store nothing: the status stays 2, StoreStatusButton returns false
        // and no edit is left open.
        QTest::newRow("no status button") << "status" << -1 << int(Fld::Status) << Number(2) << browse;
        QTest::newRow("beyond the buttons") << "status" << 4 << int(Fld::Status) << Number(2) << browse;
        // Clearing empties the status and, unlike a button, leaves the record in edit.
        QTest::newRow("status cleared") << "clear" << 0 << int(Fld::Status) << Number() << edit;
        // The rating position is stored as it is: 70 stays 70.
        QTest::newRow("rating") << "rating" << 70 << int(Fld::Bewertung) << Number(70) << edit;
        QTest::newRow("rating 0") << "rating" << 0 << int(Fld::Bewertung) << Number(0) << edit;
        QTest::newRow("first category") << "category" << 0 << int(Fld::Kategorie) << Number(1) << edit;
        QTest::newRow("last category") << "category" << 4 << int(Fld::Kategorie) << Number(5) << edit;
        // Item -1, no category, stores 0; items 0 to 4 store 1 to 5.
        QTest::newRow("no category") << "category" << -1 << int(Fld::Kategorie) << Number(0) << edit;
    }
    void storesChoices() {
        QFETCH(QString, choice);
        QFETCH(int, value);
        QFETCH(int, field);
        QFETCH(Number, stored);
        QFETCH(RecordTable::State, state);
        fill({QStringLiteral("k")});
        table_->edit();
        table_->setAsInteger(Fld::Status, 2);
        table_->setAsInteger(Fld::Bewertung, 40);
        table_->setAsInteger(Fld::Kategorie, 4);
        // Posting the start values returns to browse, so the state checked at the end is the one
        // the store call leaves.
        table_->post();
        // StoreStatusButton reports whether a button in 0..3 was taken; the other calls return
        // nothing to check.
        if (choice == QLatin1String("status"))
            QCOMPARE(StoreStatusButton(*table_, value), value >= 0 && value <= 3);
        else if (choice == QLatin1String("clear"))
            ClearStatus(*table_);
        else if (choice == QLatin1String("rating"))
            StoreRatingPosition(*table_, value);
        else
            StoreCategoryItem(*table_, value);
        // StoredNumber reads the field by its int index, so one comparison serves every row.
        QCOMPARE(StoredNumber(*table_, field), stored);
        // Only the status is posted at once.
        QCOMPARE(table_->state(), state);
    }

    // The keys CrossReferenceKeys lists follow the table's index order and filter, including the
    // empty key of the fourth record.
    void crossReferenceKeys_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("order of entry") << ""
                                        << "" << QStringList{"b", "a", "c", ""};
        // Ordered by Kuerzel, the empty key sorts first: "", a, b, c.
        QTest::newRow("by key") << "Kuerzel"
                                << "" << QStringList{"", "a", "b", "c"};
        QTest::newRow("filtered") << "Kuerzel"
                                  << "Kuerzel <> 'a'" << QStringList{"", "b", "c"};
        // A filter that matches no record gives an empty list.
        QTest::newRow("none shown") << ""
                                    << "Kuerzel = 'z'" << QStringList{};
    }
    void crossReferenceKeys() {
        QFETCH(QString, order);
        QFETCH(QString, filter);
        QFETCH(QStringList, keys);
        // The entry order is b, a, c and then an empty key, so the unsorted row differs from the
        // sorted one.
        fill({"b", "a", "c", ""});
        table_->setIndexFieldNames(order);
        if (!filter.isEmpty()) {
            table_->setFilterExpression(filter);
            table_->setFiltered(true);
        }
        // Under the none-shown filter, eof holds at once after first, and no edit is started.
        table_->first();
        const bool any = !table_->eof();
        // The bookmark taken here is compared after the call, to show the cursor did not move.
        const RecordTable::Bookmark at = table_->bookmark();
        if (any) {
            // A record being edited stays in edit: the list is read without moving the cursor.
            table_->edit();
            table_->setAsString(Fld::Titel, QStringLiteral("changed"));
        }
        QCOMPARE(CrossReferenceKeys(*table_), keys);
        QCOMPARE(table_->bookmark(), at);
        if (any) {
            QCOMPARE(table_->state(), RecordTable::State::Edit);
            QCOMPARE(table_->asString(Fld::Titel), QStringLiteral("changed"));
        }
    }

    // Each row gives how the record stood before the key editor opened, the key typed and whether
    // the cursor leaves. It then gives the expected refusal, key, title and state afterwards.
    void refusedKey_data() {
        QTest::addColumn<QString>("opened"); // how the record stood when the key editor opened
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leaves"); // the cursor moves to another record before the editor is left
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<RecordTable::State>("state");
        const auto browse = RecordTable::State::Browse, edit = RecordTable::State::Edit,
                   insert = RecordTable::State::Insert;
        // The record "a" of title "title of a"; the other records have the keys "b" and "C" (keys count case).
        QTest::newRow("a free key") << "browse"
                                    << "d" << false << false << "d"
                                    << "title of a" << edit;
        // The record's own key is no clash with itself.
        QTest::newRow("its own key") << "browse"
                                     << "a" << false << false << "a"
                                     << "title of a" << edit;
        QTest::newRow("only the case differs") << "browse"
                                               << "c" << false << false << "c"
                                               << "title of a" << edit;
        // Opened in browse, taking the key back cancels the whole edit: key "a" again, and browse.
        QTest::newRow("taken, opened unchanged: the edit is dropped") << "browse"
                                                                      << "b" << false << true << "a"
                                                                      << "title of a" << browse;
        // Opened in edit with the title changed, only the key returns to "a"; the changed title
        // and the edit stay.
        QTest::newRow("taken, opened changed: the other change stays") << "edit"
                                                                       << "C" << false << true << "a"
                                                                       << "changed" << edit;
        // Opened on an appended record, the key returns to its empty start, and the title change
        // and the insert stay.
        QTest::newRow("taken, opened on a new record") << "insert"
                                                       << "b" << false << true << ""
                                                       << "changed" << insert;
        // The cursor ends on record "C"; take-back leaves its own key, its title change and its
        // edit alone.
        QTest::newRow("taken, after the cursor left") << "browse"
                                                      << "b" << true << true << "C"
                                                      << "changed" << edit;
    }
    void refusedKey() {
        QFETCH(QString, opened);
        QFETCH(QString, typed);
        QFETCH(bool, leaves);
        QFETCH(bool, refused);
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(RecordTable::State, state);
        // Three records, with the cursor on "a" after fill.
        fill({"a", "b", "C"});
        // For the insert row the appended record becomes the current one; the edit and insert rows
        // change the title, so the test can see whether take-back keeps it.
        if (opened == QLatin1String("insert")) table_->append();
        if (opened != QLatin1String("browse")) {
            table_->edit();
            table_->setAsString(Fld::Titel, QStringLiteral("changed"));
        }
        KeyEdit keyEdit;
        // begin takes the record as it stands now, before any key is typed; takeBack later returns
        // to it, so begin must come first.
        keyEdit.begin(*table_);
        // Typing stores into the record at once.
        table_->edit();
        // The typed key is already in the record when refuses is asked.
        table_->setAsString(Fld::Kuerzel, typed);
        if (leaves) {
            // The move posts the typed key, as a move of the grid does; the other record is then edited.
            table_->last();
            // The last record is "C" in entry order.
            table_->edit();
            table_->setAsString(Fld::Titel, QStringLiteral("changed"));
        }
        // The rows show refuses compares the typed key with the other records' keys, case
        // counting, and never with the record's own key.
        QCOMPARE(keyEdit.refuses(*table_, typed), refused);
        // takeBack is called only on refusal; an accepted key stays typed and the record stays in
        // edit.
        if (refused) keyEdit.takeBack(*table_);
        QCOMPARE(table_->asString(Fld::Kuerzel), key);
        QCOMPARE(table_->asString(Fld::Titel), title);
        QCOMPARE(table_->state(), state);
    }
};

QTEST_GUILESS_MAIN(TestEditorRules)
#include "test_editorrules.moc"
