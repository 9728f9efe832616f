/*
 * Ties the lookup widgets in Parts to three actions. The lookup button runs a BookLookup for the
 * ISBN text, and the shop button opens the page that ShopPageFor builds. A left click on the cover
 * lets the user pick a picture file, which is stored as the current record's cover. CheckCover
 * redraws the cover label from the stored file of the record's Kuerzel, or from a placeholder,
 * after a lookup that updated the record and after each picture choice. Parts holds references, so
 * its widgets must outlive the room; bookDataUrl and lookupTimeoutMs are read at each click.
 */
#include "lookuproom.h"

#include "booklookup.h"
#include "coverfile.h"
#include "dialogservice.h"
#include "guard.h"
#include "lookupsettings.h"
#include "recordfields.h"
#include "resourcestrings.h"
#include "shoppage.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>

namespace {
// Resource picture shown when the record has no readable cover; if this cannot be read either, the
// label is cleared.
const char* const PlaceholderCover = ":/resources/KEIN_BILD_NEU";
}

LookupRoom::LookupRoom(AppState& state, Frame& frame, const Parts& parts)
    : Room(state, frame), bookDataUrl(QString::fromUtf8(BookDataBaseUrl)), lookupTimeoutMs(DefaultHttpTimeoutMs),
      parts_(parts) {
    connect(&parts_.lookupButton, &QToolButton::clicked, this, &LookupRoom::BtISBNClick);
    connect(&parts_.shopButton, &QToolButton::clicked, this, &LookupRoom::BtAmazonClick);
    parts_.cover.installEventFilter(this);
}

// Only the cover is watched, and only a left-button release counts; the event is still passed on
// afterwards.
bool LookupRoom::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &parts_.cover && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        Image1Click();
    return Room::eventFilter(watched, event);
}

void LookupRoom::BtISBNClick() {
    klang(QStringLiteral("click.wav"));
    const QString isbn = parts_.isbn.text();
    // An empty ISBN does nothing beyond the click sound.
    if (isbn.isEmpty()) return;
    LookupResult result;
    guarded(window(), [&] {
        // Attached again before any message shows, so no hourglass stands over it.
        Detached detached(&frame_);
        BookLookup lookup(Main, state_.ConfigDir, bookDataUrl);
        lookup.setTimeout(lookupTimeoutMs);
        result = lookup.run(isbn);
    });
    // Only an Updated outcome redraws the cover; the message and the cover failure are shown
    // independently, both if both are set.
    if (result.outcome == LookupResult::Outcome::Updated) CheckCover();
    if (!result.message.isEmpty()) DialogService::instance().showMessage(window(), result.message);
    if (!result.coverFailure.isEmpty()) DialogService::instance().showError(window(), result.coverFailure);
}

void LookupRoom::BtAmazonClick() {
    const ShopPage page =
        ShopPageFor(parts_.isbn.text(),
                    {QString::fromUtf8(ShopBaseUrl), QString::fromUtf8(ShopPartnerTag), QString::fromUtf8(ShopLinkId)});
    // Every message the page carries is shown first; the browser opens only if a URL was built.
    for (const QString& message : page.messages)
        DialogService::instance().showMessage(window(), message);
    if (!page.url.isEmpty()) DialogService::instance().openUrl(page.url);
}

void LookupRoom::Image1Click() {
    klang(QStringLiteral("open.wav"));
    // The title and the filter serve the first choice of a run only; later ones offer files of every kind.
    const QString title = pictureDialogUsed_ ? QString() : rs(rs_bilddateioeffnen);
    const QString filter = pictureDialogUsed_ ? QString() : QStringLiteral("Joint Picture Expert Group (*.jpg)");
    // Set before the dialog opens, so even a cancelled first dialog counts as used.
    pictureDialogUsed_ = true;
    const QString file = DialogService::instance().openFileName(window(), title, pictureFolder_, filter);
    if (file.isEmpty()) return;
    // The next dialog starts in this file's folder.
    pictureFolder_ = QFileInfo(file).path();
    // Without an active record the choice stores nothing and only redraws the cover.
    if (Main.active()) {
        try {
            StoreCoverFromFile(state_.ConfigDir, Main.asString(Fld::Kuerzel), file);
        } catch (const UserError&) {
            // A file that is no picture, or cannot be copied, leaves the stored cover; the display shows which.
        }
    }
    CheckCover();
}

void LookupRoom::CheckCover() {
    // With no active record or no readable cover file, cover is null; the placeholder is then
    // shown with the no-picture caption, while a found cover clears the caption.
    const QImage cover =
        Main.active() ? ReadPicture(CoverFileName(state_.ConfigDir, Main.asString(Fld::Kuerzel))) : QImage();
    const QImage shown = cover.isNull() ? ReadPicture(QString::fromLatin1(PlaceholderCover)) : cover;
    QLabel& image = parts_.cover;
    image.setPixmap(
        shown.isNull() ? QPixmap()
                       : QPixmap::fromImage(shown.scaled(image.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    parts_.coverCaption.setText(cover.isNull() ? rs(rs_keinbild) : QString());
}
