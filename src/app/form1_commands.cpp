// The window's key filter, files dropped on the window and the commands of the page "Erweitert"'s single editors.
#include "choicebox.h"
#include "dateedit.h"
#include "dbcombobox.h"
#include "dbedit.h"
#include "dialogservice.h"
#include "editorroom.h"
#include "editorrules.h"
#include "entrytypes.h"
#include "form1.h"
#include "guard.h"
#include "helpers.h"
#include "radiogroup.h"
#include "recordfields.h"
#include "resourcestrings.h"
#include "ribbon.h"
#include "tablewalk.h"
#include "typeddate.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QSlider>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>

// ---------------------------------------------------------------- wiring

void Form1::connectEditorCommands() {
    // A text the box cannot store is not left standing in it: the box shows the record's value again.
    connect(CBGender, &ChoiceBox::chosen, this, [this](int i) { CBGenderChange(CBGender->itemText(i)); });
    connect(CBGender, &ChoiceBox::refused, this, [this] { CBGender->showValue(Main.asString(Fld::Geschlecht)); });
    connect(CBKreuzref, &ChoiceBox::entered, this, &Form1::CBKreuzrefEnter);
    connect(CBKreuzref, &ChoiceBox::chosen, this, [this](int i) { CBKreuzrefChange(CBKreuzref->itemText(i)); });
    connect(CBKreuzref, &ChoiceBox::refused, this,
            [this] { CBKreuzref->showValue(Main.asString(Fld::Kreuzreferenz)); });
    connect(StatusGroup, &RadioGroup::clicked, this, &Form1::StatusGroupClick);
    connect(StatusReset, &QToolButton::clicked, this, &Form1::StatusResetClick);
    connect(TITrackBar1, &QSlider::valueChanged, this, &Form1::TITrackBar1Change);
    TITrackBar1->setMouseTracking(true);
    TITrackBar1->installEventFilter(this);
    connect(AuswahlKat, &ChoiceBox::chosen, this, &Form1::AuswahlKatChange);
    // A typed text that names no category gives no category.
    connect(AuswahlKat, &ChoiceBox::refused, this, [this] {
        AuswahlKatChange(-1);
        AuswahlKat->showValue(QString());
    });
    connect(Auswahl_Datum, &DateEdit::userChanged, this, &Form1::Auswahl_DatumChange);
    connect(Auswahl_Datum, &DateEdit::refused, this, &Form1::Auswahl_DatumRefused);
    // The window sees key presses before its controls: one filter on the application for the shortcuts.
    shortcutFilter_ = new ShortcutFilter(this);
    qApp->installEventFilter(shortcutFilter_);
}

ShortcutFilter::ShortcutFilter(Form1* window) : QObject(window), window_(window) {}

bool ShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    QWidget* focused = QApplication::focusWidget();
    const bool ours = focused ? target == focused && window_->isAncestorOf(target) : target == window_;
    if (!ours) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (window_->windowKeyDown(key)) return true;
    if (event->type() == QEvent::KeyPress && focused) window_->editor()->FormKeyDown(key);
    return false; // the key reaches the focused control as well
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TITrackBar1 && event->type() == QEvent::MouseMove)
        QToolTip::showText(static_cast<QMouseEvent*>(event)->globalPosition().toPoint(),
                           QString::number(TITrackBar1->value()) + QStringLiteral(" %"), TITrackBar1);
    return QMainWindow::eventFilter(watched, event);
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    QStringList files;
    for (const QUrl& u : urls)
        files << (u.isLocalFile() ? u.toLocalFile() : u.toString());
    FormDropFiles(files);
    event->acceptProposedAction();
}

void Form1::FormDropFiles(const QStringList& files) {
    if (files.size() > 1) {
        DialogService::instance().showMessage(this, rs(rs_nureinedatei));
        return;
    }
    if (files.isEmpty()) return;
    guarded(this, [&] {
        Main.edit();
        Main.setAsString(Fld::URL, files.first());
    });
}

// ---------------------------------------------------------------- choices of the page "Erweitert"

void Form1::CBGenderChange(const QString& item) {
    storeChoice(Fld::Geschlecht, item);
}

void Form1::CBKreuzrefEnter() {
    const QString kept = Main.asString(Fld::Kreuzreferenz);
    const QStringList keys = CrossReferenceKeys(Main);
    CBKreuzref->blockSignals(true);
    CBKreuzref->clear();
    CBKreuzref->addItems(keys);
    CBKreuzref->setCurrentIndex(-1);
    CBKreuzref->setEditText(kept);
    CBKreuzref->blockSignals(false);
}

void Form1::CBKreuzrefChange(const QString& item) {
    storeChoice(Fld::Kreuzreferenz, item);
}

void Form1::storeChoice(int field, const QString& item) {
    if (!Main.active() || Main.asString(field) == item) return;
    klang(QStringLiteral("click.wav"));
    guarded(this, [&] {
        Main.edit();
        Main.setAsString(field, item);
    });
}

void Form1::Auswahl_DatumChange(const QDate& date) {
    if (displaying_) return;
    guarded(this, [&] {
        Main.edit();
        if (date.isValid())
            Main.setAsDateTime(Fld::Erwerbsdatum, RecordTable::toDays(QDateTime(date, QTime(0, 0))));
        else
            Main.setNull(Fld::Erwerbsdatum);
    });
}

void Form1::Auswahl_DatumRefused(const QString& text) {
    // The editor shows the stored date again at once; the message comes after the focus has settled where the user
    // moved it.
    showErwerbsdatum();
    const QString example = WriteTypedDate(QDate::currentDate(), Auswahl_Datum->dateFormat());
    QMetaObject::invokeMethod(
        this,
        [this, text, example] {
            DialogService::instance().showMessage(this, rs(rs_x_kein_datum_getippt).arg(text, example));
        },
        Qt::QueuedConnection);
}

void Form1::StatusGroupClick(int index) {
    // The status is posted at once; a click beside the buttons stores nothing.
    guarded(this, [&] { StoreStatusButton(Main, index); });
}

void Form1::StatusResetClick() {
    guarded(this, [this] { ClearStatus(Main); });
    const bool was = displaying_;
    displaying_ = true;
    StatusGroup->setItemIndex(-1);
    displaying_ = was;
}

void Form1::TITrackBar1Change(int position) {
    if (displaying_) return;
    guarded(this, [&] { StoreRatingPosition(Main, position); });
}

void Form1::AuswahlKatChange(int index) {
    if (displaying_) return;
    guarded(this, [&] { StoreCategoryItem(Main, index); });
}

// ---------------------------------------------------------------- new record

void Form1::showExtendedChoicesForNewRecord() {
    // A new record shows its own empty status, rating, category, date and cover, not the previous record's.
    if (currentPage() == 1) showExtendedChoices();
}
