// The record editor: the record display after every move, the type-dependent field panel and the rules that run
// when a record is stored or deleted.
#include "autocomplete.h"
#include "choicebox.h"
#include "dateedit.h"
#include "dbcombobox.h"
#include "dbedit.h"
#include "dialogservice.h"
#include "editorrules.h"
#include "entrytypes.h"
#include "form1.h"
#include "guard.h"
#include "postingrules.h"
#include "radiogroup.h"
#include "recordfields.h"
#include "resourcestrings.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

// ---------------------------------------------------------------- rules of the table

void Form1::MainBeforePost() {
    ApplyBeforePostRule(Main, EditKuerzel->text(), RecordTable::toDays(QDateTime::currentDateTime()));
}

void Form1::MainBeforeDelete() {
    if (Main.isEmpty()) throw AbortOperation();
    if (!askBeforeDelete_) return; // the selected rows were asked about as a whole
    // Only the yes button deletes: a question closed any other way keeps the record.
    if (!DialogService::instance().askBeforeLoss(this, rs(rs_datensatzloeschen))) throw AbortOperation();
}

// ---------------------------------------------------------------- record display

void Form1::showCurrentRecord() {
    if (Main.active()) MainAfterScroll();
}

void Form1::MainAfterScroll() {
    if (!Main.active()) return;
    const QString typ = Main.asString(Fld::Typ);
    if (currentPage() == 1) showExtendedChoices();
    if (!typ.isEmpty()) {
        const int index = EntryTypeIndex(typ);
        if (index >= 0) DokuTypWahl->setItemIndex(index);
    }
    UpdateStatusBar();
}

void Form1::showExtendedChoices() {
    // What the display puts into the choices is no change of the user's: nothing is stored.
    const bool was = displaying_;
    displaying_ = true;
    // A value that is no item of its list (or a cross-reference before the list was filled) shows as it stands.
    CBKreuzref->showValue(Main.asString(Fld::Kreuzreferenz));
    CBGender->showValue(Main.asString(Fld::Geschlecht));
    showErwerbsdatum();
    StatusGroup->setItemIndex(StatusButtonOf(StoredNumber(Main, Fld::Status)));
    TITrackBar1->setValue(RatingPositionOf(StoredNumber(Main, Fld::Bewertung)));
    const int category = CategoryItemOf(StoredNumber(Main, Fld::Kategorie));
    if (category >= 0)
        AuswahlKat->setCurrentIndex(category);
    else if (category == NoCategoryItem)
        AuswahlKat->showValue(QString());
    CheckCover();
    displaying_ = was;
}

void Form1::showErwerbsdatum() {
    Auswahl_Datum->showDate(!Main.active() || Main.isNull(Fld::Erwerbsdatum)
                                ? QDate()
                                : RecordTable::fromDays(Main.asDateTime(Fld::Erwerbsdatum)).date());
}

// ---------------------------------------------------------------- the type-dependent panel

void Form1::Sauber(QWidget* panel) {
    static const char* const prefixes[] = {"Ed", "Comb", "Lab", "NLabel", "NChBx", "NEdit"};
    const int count = panel->children().size();
    for (int i = 0; i <= count; ++i)
        for (const char* prefix : prefixes)
            if (QWidget* w = panel->findChild<QWidget*>(QString::fromLatin1(prefix) + QString::number(i),
                                                        Qt::FindDirectChildrenOnly))
                retireEditor(w);
}

void Form1::retireEditor(QWidget* editor) {
    // A rebuild can run inside an event of the very editor it removes: a key that searches or moves to a record of
    // another type, a focus change whose handler moves the cursor. Freed there, the editor would be used by Qt once
    // the handler returns. So it only leaves the form now, nameless, silent, unbound and hidden, and is freed when
    // the event loop is back.
    editor->setObjectName(QString());
    MarkAsEditor(editor, false);
    editor->removeEventFilter(this);
    editor->blockSignals(true);
    if (ActiveAutoComplete && ActiveAutoComplete->editor() == editor) ActiveAutoComplete->release();
    if (auto* field = dynamic_cast<DataAware*>(editor)) field->setDataField(nullptr, QString());
    // Losing the focus here, as a freed editor does, rather than passing it on to the next control.
    QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == editor || editor->isAncestorOf(focused))) focused->clearFocus();
    editor->hide();
    editor->deleteLater();
}

void Form1::DokuTypWahlChange() {
    if (!typeChoiceAttached_) return;
    const int type = DokuTypWahl->itemIndex();
    Panel_dyn->hide();
    Sauber(Panel_dyn);
    {
        Detached detached(this);
        guarded(this, [&] {
            if (type >= 0 && type < EntryTypeCount) {
                Main.edit();
                Main.setAsString(Fld::Typ, QString::fromLatin1(EntryTypeNames[type]));
                Main.post();
            }
        });
        buildTypeEditors(type);
    }
    UpdateStatusBar();
    Panel_dyn->show();
    showWholeRecordForm();
}

void Form1::buildTypeEditors(int type) {
    const QList<int> fields = EntryTypeEditorFields(type);
    const bool twoColumns = fields.size() >= 10;
    QList<DbEdit*> editors;
    QFont small = font();
    small.setPointSize(9);
    auto centreLabel = [](QLabel* label, QWidget* editor) {
        label->adjustSize();
        label->move(label->x(), editor->y() + (editor->height() - label->height()) / 2);
    };
    for (const int fieldIndex : fields) {
        const int n = int(editors.size());
        const QString field = StandardFieldName(fieldIndex);
        auto* ed = new DbEdit(Panel_dyn);
        ed->setObjectName(QStringLiteral("Ed%1").arg(n));
        ed->setFont(small);
        ed->setDataField(&Main, field);
        auto* lab = new QLabel(FieldCaption(field), Panel_dyn);
        lab->setObjectName(QStringLiteral("Lab%1").arg(n));
        lab->setFont(small);
        lab->setBuddy(ed); // names the editor to screen readers
        const int h = ed->sizeHint().height();
        int left = 110, width = 620, labelLeft = 5;
        if (twoColumns && n >= 4) {
            width = 236;
            if (n % 2 == 1) {
                left = 450;
                labelLeft = width + 130;
            }
        }
        int top = 5;
        if (n > 0) {
            QWidget* above = editors[n - 1];
            if (twoColumns && n >= 4 && above->width() != 620) above = editors[n - 2];
            top = above->y() + above->height();
        }
        ed->setGeometry(left, top, width, h);
        lab->move(labelLeft, top);
        centreLabel(lab, ed);
        installEditorHooks(ed);
        ed->show();
        lab->show();
        editors << ed;
    }
    const int n = int(editors.size());
    auto* month = new DbComboBox(Panel_dyn);
    month->setObjectName(QStringLiteral("Comb%1").arg(n));
    month->setFont(small);
    for (const char* m : MonthAbbreviations)
        month->addItem(QString::fromLatin1(m));
    month->setDataField(&Main, QStringLiteral("Monat"));
    auto* monthLabel = new QLabel(rs(rs_monat), Panel_dyn);
    monthLabel->setObjectName(QStringLiteral("Lab%1").arg(n));
    monthLabel->setFont(small);
    monthLabel->setBuddy(month);
    const int top = editors.isEmpty() ? 5 : editors.last()->y() + editors.last()->height();
    month->setGeometry(110, top, qMax(80, month->sizeHint().width()), month->sizeHint().height());
    monthLabel->move(5, top);
    centreLabel(monthLabel, month);
    month->show();
    monthLabel->show();
    Panel_dyn->setFixedHeight(month->y() + month->height() + 5);
    // Where the month editor ends when the form stands unscrolled below the fixed editors, in client coordinates.
    LastEditorBottom = basePageTop() + Panel_Basis->minimumHeight() + month->y() + month->height();

    const EntryTypeIdentifiers ids = IdentifiersOf(type);
    for (const char* name : {"LabelEAN", "EditEAN"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name))) w->setEnabled(ids.ean);
    for (const char* name : {"LabelISBN", "EditISBN"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name))) w->setEnabled(ids.isbn);
    for (const char* name : {"LabelISSN", "EditISSN"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name))) w->setEnabled(ids.issn);
    BtISBN->setEnabled(ids.lookup);
    buildFocusChain();
}
