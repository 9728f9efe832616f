#include "searchroom.h"

#include "dialogservice.h"
#include "guard.h"
#include "recordfields.h"
#include "recordsearch.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "suchdialog.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

SearchRoom::SearchRoom(AppState& state, Frame& frame, Ribbon& ribbon)
    : Room(state, frame), searchDialog_(new Suchdialog(state.window)) {
    // The ribbon's search button always starts a new search.
    connect(ribbon.button("SuchBtn"), &QToolButton::clicked, this, [this] { SuchBtnClick(true); });
}

void SearchRoom::placeSearchDialog() {
    const QWidget* main = window();
    if (!main) return;
    // Beside a centred main window, 20 pixels to its left; on a narrow screen it stays on the screen.
    const QScreen* screen = main->screen() ? main->screen() : QApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QSize size = searchDialog_->frameSize().expandedTo(searchDialog_->size());
    int left = qRound((area.width() - main->frameGeometry().width()) / 2.0) - size.width() - 20;
    int top = main->frameGeometry().top();
    if (area.isValid()) {
        left = qBound(area.left(), area.left() + left, qMax(area.left(), area.right() - size.width()));
        top = qBound(area.top(), top, qMax(area.top(), area.bottom() - size.height()));
    }
    searchDialog_->move(left, top);
}

bool SearchRoom::askSearchFromTheTop() {
    // The question wants an arrow, not the hourglass of the scan.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool yes = DialogService::instance().askYesNo(window(), rs(rs_endedatenbankerreicht));
    QApplication::restoreOverrideCursor();
    return yes;
}

void SearchRoom::SuchBtnClick(bool newSearch) {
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
    frame_.showPage(0);
    if (SearchText.isEmpty()) {
        DialogService::instance().showMessage(window(), rs(rs_bittesuchtext));
        return;
    }
    const SearchOptions options{SearchText, searchDialog_->fieldItem(), searchDialog_->wholeWords(),
                                searchDialog_->backwards()};
    const RecordSearch search(Main, options);
    SearchHit hit;
    {
        // The scan reads the records where they are stored; the cursor moves once, to the hit, after attaching.
        Detached detached(&frame_);
        const int current = Main.recNo();
        guarded(window(), [&] { hit = search.run(SearchStart, current, [this] { return askSearchFromTheTop(); }); });
    }
    if (!hit) {
        SearchStart = 1;
        DialogService::instance().showMessage(window(), rs(rs_suchtextnichtgefunden));
        return;
    }
    bool moved = false;
    guarded(window(), [&] { moved = Main.gotoBookmark(hit.record); });
    if (!moved) return;
    frame_.showPage(RecordSearch::pageOfField(hit.field));
    emit hitFound();
    // The focus goes to the hit, where F3 goes on and the user can go on typing.
    if (!selectSearchHit(hit.field, search.selectionText(), options.wholeWords)) frame_.focusEditorOfField(hit.field);
}

bool SearchRoom::selectSearchHit(int field, const QString& text, bool wholeWords) {
    if (text.isEmpty()) return false;
    QWidget* editor = frame_.editorOfField(field);
    if (auto* rich = qobject_cast<QTextEdit*>(editor); rich && field == Fld::Abstrakt) {
        // The page has loaded the abstract into the editor; positions count characters of its text.
        const QTextCursor found =
            rich->document()->find(text, 0, wholeWords ? QTextDocument::FindWholeWords : QTextDocument::FindFlags());
        if (found.isNull()) return false;
        rich->setFocus();
        rich->setTextCursor(found);
        return true;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(editor); memo && field == Fld::Anmerkungen) {
        const int at = int(memo->toPlainText().indexOf(text, 0, Qt::CaseInsensitive));
        if (at < 0) return false;
        memo->setFocus();
        QTextCursor c = memo->textCursor();
        c.setPosition(at);
        c.setPosition(at + int(text.size()), QTextCursor::KeepAnchor);
        memo->setTextCursor(c);
        return true;
    }
    return false;
}
