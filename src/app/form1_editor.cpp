// The record editor: the record display after every move, the type-dependent field panel and the rules that run
// when a record is stored or deleted.
#include "autocomplete.h"
#include "dbedit.h"
#include "editorroom.h"
#include "entrytypes.h"
#include "extendedroom.h"
#include "form1.h"
#include "guard.h"
#include "radiogroup.h"
#include "recordfields.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

// ---------------------------------------------------------------- record display

void Form1::showCurrentRecord() {
    if (Main.active()) MainAfterScroll();
}

void Form1::MainAfterScroll() {
    if (!Main.active()) return;
    const QString typ = Main.asString(Fld::Typ);
    if (currentPage() == 1) extended_->showExtendedChoices();
    if (!typ.isEmpty()) {
        const int index = EntryTypeIndex(typ);
        if (index >= 0) editor_->DokuTypWahl->setItemIndex(index);
    }
    UpdateStatusBar();
}

// ---------------------------------------------------------------- the type-dependent panel

void Form1::Sauber(QWidget* panel) {
    editor_->Sauber(panel);
}
