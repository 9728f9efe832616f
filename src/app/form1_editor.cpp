// The record editor: the record display after every move, the type-dependent field panel and the rules that run
// when a record is stored or deleted.
#include "autocomplete.h"
#include "choicebox.h"
#include "dateedit.h"
#include "dbcombobox.h"
#include "dbedit.h"
#include "editorroom.h"
#include "editorrules.h"
#include "entrytypes.h"
#include "form1.h"
#include "guard.h"
#include "radiogroup.h"
#include "recordfields.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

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
        if (index >= 0) editor_->DokuTypWahl->setItemIndex(index);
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
    editor_->Sauber(panel);
}
