// The record commands of the ribbon and the keyboard, and the rules that run when a record is stored or deleted.
#include "recordroom.h"

#include "abstractroom.h"
#include "dbedit.h"
#include "dialogservice.h"
#include "duplicatekeys.h"
#include "extendedroom.h"
#include "guard.h"
#include "postingrules.h"
#include "recordgrid.h"
#include "resourcestrings.h"
#include "ribbon.h"

#include <QDateTime>
#include <QToolButton>

RecordRoom::RecordRoom(AppState& state, Frame& frame, Ribbon& ribbon, RecordGrid& grid, const DbEdit& keyEditor,
                       AbstractRoom& abstract, ExtendedRoom& extended)
    : Room(state, frame), Tabelle(grid), keyEditor_(keyEditor), abstract_(abstract), extended_(extended) {
    connect(ribbon.button("NeuerDatensatz"), &QToolButton::clicked, this, &RecordRoom::NeuerDatenSatzClick);
    connect(ribbon.button("DatensatzLoeschen"), &QToolButton::clicked, this, &RecordRoom::DatensatzLoeschenClick);
    connect(ribbon.button("VorigerDatensatz"), &QToolButton::clicked, this, &RecordRoom::VorigerDatensatzClick);
    connect(ribbon.button("NaechsterDatensatz"), &QToolButton::clicked, this, &RecordRoom::NaechsterDatensatzClick);
    connect(ribbon.button("Duplikate_Entfernen"), &QToolButton::clicked, this, &RecordRoom::Duplikate_EntfernenClick);
    connect(ribbon.button("Alles_loeschen"), &QToolButton::clicked, this, &RecordRoom::Alles_loeschenClick);
}

// ---------------------------------------------------------------- rules of the table

void RecordRoom::MainBeforePost() {
    ApplyBeforePostRule(Main, keyEditor_.text(), RecordTable::toDays(QDateTime::currentDateTime()));
}

void RecordRoom::MainBeforeDelete() {
    if (Main.isEmpty()) throw AbortOperation();
    if (!askBeforeDelete_) return; // the selected rows were asked about as a whole
    // Only the yes button deletes: a question closed any other way keeps the record.
    if (!DialogService::instance().askBeforeLoss(window(), rs(rs_datensatzloeschen))) throw AbortOperation();
}

// ---------------------------------------------------------------- navigation and new record

void RecordRoom::VorigerDatensatzClick() {
    if (frame_.currentPage() == 2) abstract_.RichMemo1Exit();
    guarded(window(), [this] { Main.prior(); });
}

void RecordRoom::NaechsterDatensatzClick() {
    if (frame_.currentPage() == 2) abstract_.RichMemo1Exit();
    guarded(window(), [this] { Main.next(); });
}

void RecordRoom::NeuerDatenSatzClick() {
    klang(QStringLiteral("click.wav"));
    guarded(window(), [this] { Main.append(); });
    extended_.showExtendedChoicesForNewRecord();
}

// ---------------------------------------------------------------- deleting

void RecordRoom::DatensatzLoeschenClick() {
    Tabelle.setFocus();
    SelectedRows& selected = Tabelle.selectedRows();
    if (selected.count() == 0) {
        guarded(window(), [this] { Main.deleteRecord(); });
        return;
    }
    klang(QStringLiteral("frage.wav"));
    if (DialogService::instance().askBeforeLoss(window(), rs(rs_wirklichausgewaehltedatensaetzeloeschen))) {
        // The one question stands for every selected record. The rule is switched off by the room, not taken from
        // the table: moving between records of other types rebuilds the editors, and their attach puts the
        // table's handlers back in the middle of the loop.
        askBeforeDelete_ = false;
        // The grid forgets deleted rows at once, so the bookmarks are taken before the first deletion.
        QList<RecordTable::Bookmark> marks;
        for (int i = 0; i < selected.count(); ++i)
            marks << selected.at(i);
        guarded(window(), [&] {
            for (RecordTable::Bookmark bm : marks)
                if (Main.gotoBookmark(bm)) Main.deleteRecord();
        });
        askBeforeDelete_ = true;
    }
    Tabelle.clearSelectedRows();
}

void RecordRoom::Duplikate_EntfernenClick() {
    const RecordTable::Bookmark kept = Main.bookmark();
    Detached detached(&frame_);
    klang(QStringLiteral("frage.wav"));
    if (DialogService::instance().askBeforeLoss(window(), rs(rs_duplikateentfernen) + QLatin1Char('?'))) {
        guarded(window(), [this] { RemoveDuplicateKeys(Main); });
    }
    guarded(window(), [&] {
        if (!Main.gotoBookmark(kept)) Main.first();
    });
}

void RecordRoom::Alles_loeschenClick() {
    if (!DialogService::instance().askBeforeLoss(window(), rs(rs_wirklichallesloeschen))) return;
    Detached detached(&frame_);
    guarded(window(), [this] {
        Main.first();
        while (!Main.isEmpty())
            Main.deleteRecord();
    });
}
