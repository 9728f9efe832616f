// The record editor: the record display after every move and the type-dependent field panel.
#include "editorroom.h"
#include "entrytypes.h"
#include "extendedroom.h"
#include "form1.h"
#include "radiogroup.h"
#include "recordfields.h"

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
