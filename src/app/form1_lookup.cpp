// Online lookup by ISBN, the record's cover picture and the shop's product page.
#include "booklookup.h"
#include "coverfile.h"
#include "dbedit.h"
#include "dialogservice.h"
#include "form1.h"
#include "guard.h"
#include "lookupsettings.h"
#include "recordfields.h"
#include "resourcestrings.h"
#include "shoppage.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

namespace {
const char* const PlaceholderCover = ":/resources/KEIN_BILD_NEU";
}

void Form1::connectLookup() {
    bookDataUrl = QString::fromUtf8(BookDataBaseUrl);
    lookupTimeoutMs = DefaultHttpTimeoutMs;
    connect(BtISBN, &QToolButton::clicked, this, &Form1::BtISBNClick);
    connect(BtAmazon, &QToolButton::clicked, this, &Form1::BtAmazonClick);
    Image1->installEventFilter(this);
}

void Form1::BtISBNClick() {
    klang(QStringLiteral("click.wav"));
    const QString isbn = EditISBN->text();
    if (isbn.isEmpty()) return;
    LookupResult result;
    guarded(this, [&] {
        // Attached again before any message shows, so no hourglass stands over it.
        Detached detached(this);
        BookLookup lookup(Main, ConfigDir, bookDataUrl);
        lookup.setTimeout(lookupTimeoutMs);
        result = lookup.run(isbn);
    });
    if (result.outcome == LookupResult::Outcome::Updated) CheckCover();
    if (!result.message.isEmpty()) DialogService::instance().showMessage(this, result.message);
    if (!result.coverFailure.isEmpty()) DialogService::instance().showError(this, result.coverFailure);
}

void Form1::BtAmazonClick() {
    const ShopPage page =
        ShopPageFor(EditISBN->text(),
                    {QString::fromUtf8(ShopBaseUrl), QString::fromUtf8(ShopPartnerTag), QString::fromUtf8(ShopLinkId)});
    for (const QString& message : page.messages)
        DialogService::instance().showMessage(this, message);
    if (!page.url.isEmpty()) DialogService::instance().openUrl(page.url);
}

void Form1::Image1Click() {
    klang(QStringLiteral("open.wav"));
    // The title and the filter serve the first choice of a run only; later ones offer files of every kind.
    const QString title = pictureDialogUsed_ ? QString() : rs(rs_bilddateioeffnen);
    const QString filter = pictureDialogUsed_ ? QString() : QStringLiteral("Joint Picture Expert Group (*.jpg)");
    pictureDialogUsed_ = true;
    const QString file = DialogService::instance().openFileName(this, title, pictureFolder_, filter);
    if (file.isEmpty()) return;
    pictureFolder_ = QFileInfo(file).path();
    if (Main.active()) {
        try {
            StoreCoverFromFile(ConfigDir, Main.asString(Fld::Kuerzel), file);
        } catch (const UserError&) {
            // A file that is no picture, or cannot be copied, leaves the stored cover; the display shows which.
        }
    }
    CheckCover();
}

void Form1::CheckCover() {
    const QImage cover = Main.active() ? ReadPicture(CoverFileName(ConfigDir, Main.asString(Fld::Kuerzel))) : QImage();
    const QImage shown = cover.isNull() ? ReadPicture(QString::fromLatin1(PlaceholderCover)) : cover;
    Image1->setPixmap(shown.isNull() ? QPixmap()
                                     : QPixmap::fromImage(shown.scaled(Image1->size(), Qt::KeepAspectRatio,
                                                                       Qt::SmoothTransformation)));
    LabelCover->setText(cover.isNull() ? rs(rs_keinbild) : QString());
}
