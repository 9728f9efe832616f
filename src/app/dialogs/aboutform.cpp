/*
 * Builds the About dialog in code: a fixed-size box with the program's name, its version, a web
 * address label and a close button that accepts the dialog. The address label works as a link
 * through the dialog's event filter, which underlines it while the mouse is over it and opens the
 * address on a left-button release.
 */
#include "aboutform.h"

#include "dialogservice.h"
#include "resourcestrings.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

AboutForm::AboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("Quorix"));
    setFixedSize(320, 233);
    // The customize hint leaves only the frame's title and close button, without the minimize and
    // maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 24, 10, 16);
    layout->setSpacing(16);
    auto* Label1 = new QLabel(QStringLiteral("Quorix"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setBold(true);
    big.setPixelSize(21);
    Label1->setFont(big);
    auto* Label4 = new QLabel(QStringLiteral("Version 8.0"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    // Kept as a member because the event filter compares against it and the click reads its text
    // as the address to open.
    Label3 = new QLabel(productAddress(), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QPalette link = Label3->palette();
    link.setColor(QPalette::WindowText, Qt::blue);
    Label3->setPalette(link);
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->installEventFilter(this);
    // Starts underlined; from the first Enter or Leave event on, the filter underlines it only
    // while the mouse is over it.
    setLinkUnderlined(true);
    for (QLabel* l : {Label1, Label4, Label3}) {
        l->setAlignment(Qt::AlignHCenter);
        layout->addWidget(l);
    }
    layout->addStretch();
    BtnClose = new QPushButton(this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setFixedSize(75, 25);
    BtnClose->setDefault(true);
    layout->addWidget(BtnClose, 0, Qt::AlignHCenter);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Runs last because it sets the text of BtnClose, which must exist by then.
    FormCreate();
}

QString AboutForm::productAddress() {
    return QStringLiteral("https://quorix.example.org");
}

void AboutForm::FormCreate() {
    BtnClose->setText(rs(rs_ok));
}

void AboutForm::Label3Click() {
    // The label's own text is passed on, so the address shown and the address opened are the same.
    DialogService::instance().openUrl(Label3->text());
}

void AboutForm::setLinkUnderlined(bool on) {
    QFont f = Label3->font();
    f.setUnderline(on);
    Label3->setFont(f);
}

bool AboutForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label3) {
        switch (event->type()) {
        case QEvent::Enter:
            setLinkUnderlined(true);
            break;
        case QEvent::Leave:
            setLinkUnderlined(false);
            break;
        case QEvent::MouseButtonRelease:
            // Opens on release rather than on press; the event is not consumed here and still goes
            // on to the base filter.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Label3Click();
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
