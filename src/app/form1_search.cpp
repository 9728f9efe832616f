// The search: a new search with the search dialog, a continued search with F3, and the hit shown on its page.
#include "dbmemo.h"
#include "dialogservice.h"
#include "form1.h"
#include "guard.h"
#include "recordfields.h"
#include "recordgrid.h"
#include "recordsearch.h"
#include "resourcestrings.h"
#include "suchdialog.h"

#include <QApplication>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>

void Form1::placeSearchDialog() {
    // Beside a centred main window, 20 pixels to its left; on a narrow screen it stays on the screen.
    const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QSize size = searchDialog_->frameSize().expandedTo(searchDialog_->size());
    int left = qRound((area.width() - frameGeometry().width()) / 2.0) - size.width() - 20;
    int top = frameGeometry().top();
    if (area.isValid()) {
        left = qBound(area.left(), area.left() + left, qMax(area.left(), area.right() - size.width()));
        top = qBound(area.top(), top, qMax(area.top(), area.bottom() - size.height()));
    }
    searchDialog_->move(left, top);
}

bool Form1::askSearchFromTheTop() {
    // The question wants an arrow, not the hourglass of the scan.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool yes = DialogService::instance().askYesNo(this, rs(rs_endedatenbankerreicht));
    QApplication::restoreOverrideCursor();
    return yes;
}

void Form1::SuchBtnClick(bool newSearch) {
    klang(QStringLiteral("click.wav"));
    if (newSearch) {
        QStringList fields{rs(rs_volltextsuche)};
        for (int i = 0; i < Main.fieldCount(); ++i)
            fields << FieldCaption(Main.field(i).name);
        placeSearchDialog();
        if (!searchDialog_->Execute(fields)) return;
        SearchText = searchDialog_->searchText();
        // A search confirmed in the dialog is a new search: it looks at the keys first.
        SearchStart = 1;
    }
    showPage(0);
    if (SearchText.isEmpty()) {
        DialogService::instance().showMessage(this, rs(rs_bittesuchtext));
        return;
    }
    const SearchOptions options{SearchText, searchDialog_->fieldItem(), searchDialog_->wholeWords(),
                                searchDialog_->backwards()};
    const RecordSearch search(Main, options);
    SearchHit hit;
    {
        // The scan reads the records where they are stored; the cursor moves once, to the hit, after attaching.
        Detached detached(this);
        const int current = Main.recNo();
        guarded(this, [&] { hit = search.run(SearchStart, current, [this] { return askSearchFromTheTop(); }); });
    }
    if (!hit) {
        SearchStart = 1;
        DialogService::instance().showMessage(this, rs(rs_suchtextnichtgefunden));
        return;
    }
    bool moved = false;
    guarded(this, [&] { moved = Main.gotoBookmark(hit.record); });
    if (!moved) return;
    showPage(RecordSearch::pageOfField(hit.field));
    highlightSearchHit();
    // The focus goes to the hit, where F3 goes on and the user can go on typing.
    if (!selectSearchHit(hit.field, search.selectionText(), options.wholeWords)) focusEditorOfField(hit.field);
}

void Form1::highlightSearchHit() {
    Tabelle->clearSelectedRows();
    Tabelle->selectCurrentRow();
    SelectionAnchor = Main.recNo();
    TabelleCellClick();
}

bool Form1::selectSearchHit(int field, const QString& text, bool wholeWords) {
    if (text.isEmpty()) return false;
    if (field == Fld::Abstrakt) {
        // The page has loaded the abstract into the editor; positions count characters of its text.
        const QTextCursor found = RichMemo1->document()->find(
            text, 0, wholeWords ? QTextDocument::FindWholeWords : QTextDocument::FindFlags());
        if (found.isNull()) return false;
        RichMemo1->setFocus();
        RichMemo1->setTextCursor(found);
        return true;
    }
    if (field == Fld::Anmerkungen) {
        const int at = int(DBMemo1->toPlainText().indexOf(text, 0, Qt::CaseInsensitive));
        if (at < 0) return false;
        DBMemo1->setFocus();
        QTextCursor c = DBMemo1->textCursor();
        c.setPosition(at);
        c.setPosition(at + int(text.size()), QTextCursor::KeepAnchor);
        DBMemo1->setTextCursor(c);
        return true;
    }
    return false;
}
