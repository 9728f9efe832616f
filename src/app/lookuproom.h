#pragma once

#include "room.h"

#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;

// The online lookup: the book data of an ISBN from the book-data service, the record's cover picture (shown, or
// chosen from a file by a click on it) and the shop's product page.
class LookupRoom : public Room {
    Q_OBJECT
public:
    // The widgets of the page "Erweitert" the lookup works with: the ISBN editor, the lookup and shop buttons, the
    // cover picture and its caption.
    struct Parts {
        QLineEdit& isbn;
        QToolButton& lookupButton;
        QToolButton& shopButton;
        QLabel& cover;
        QLabel& coverCaption;
    };

    // Connects the buttons and the cover's click; the lookup asks the build's book-data service.
    LookupRoom(AppState& state, Frame& frame, const Parts& parts);

    // Shows the current record's cover, or the placeholder with its caption.
    void CheckCover();

    // The book-data service the lookup asks (the build's unless set otherwise) and how long a request may take.
    QString bookDataUrl;
    int lookupTimeoutMs = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BtISBNClick();
    void BtAmazonClick();
    void Image1Click();

    Parts parts_;
    bool pictureDialogUsed_ = false;
    QString pictureFolder_;
};
