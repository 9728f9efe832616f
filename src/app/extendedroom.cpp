// The page "Erweitert" of the record editor: its widgets, the choices that store what the user picks and the display
// of the current record's choices.
#include "extendedroom.h"

#include "choicebox.h"
#include "dateedit.h"
#include "dbedit.h"
#include "dialogservice.h"
#include "editorrules.h"
#include "guard.h"
#include "icons.h"
#include "namedwidgets.h"
#include "radiogroup.h"
#include "recordfields.h"
#include "resourcestrings.h"
#include "typeddate.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSlider>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The cover picture's box: a picture is stretched to fit it.
constexpr int CoverSide = 170;

// The JuraBib fields: label and editor of each.
const char* const JuraBibFields[][2] = {
    {"Label_Titelzusatz", "EditTitelzusatz"},     {"Label_Buchtitelzusatz", "EditBuchtitelzusatz"},
    {"Label_Kurzautor", "EditKurzautor"},         {"Label_Kurztitel", "EditKurztitel"},
    {"Label_Sonderausgabe", "EditSonderausgabe"}, {"Label_Textausgabe", "EditTextausgabe"},
    {"Label_Wiezitiert", "EditWiezitiert"}};

} // namespace

ExtendedRoom::ExtendedRoom(AppState& state, Frame& frame, QWidget* content) : Room(state, frame) {
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(5, 5, 5, 5);
    auto* Panel_cover = new QWidget(content);
    Panel_cover->setObjectName(QStringLiteral("Panel_cover"));
    v->addWidget(Panel_cover);
    buildCoverPanel(Panel_cover);

    Panel_JuraBib = new QWidget(content);
    Panel_JuraBib->setObjectName(QStringLiteral("Panel_JuraBib"));
    v->addWidget(Panel_JuraBib);
    v->addStretch();
    buildJuraBibPanel();
    connectChoices();
}

ExtendedRoom::~ExtendedRoom() = default;

void ExtendedRoom::buildCoverPanel(QWidget* Panel_cover) {
    auto* h = new QHBoxLayout(Panel_cover);
    h->setContentsMargins(0, 0, 0, 0);
    auto* coverColumn = new QVBoxLayout;
    coverColumn->setSpacing(2);
    Image1 = addLabel(Panel_cover, QStringLiteral("Image1"));
    Image1->setFixedSize(CoverSide, CoverSide);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    coverColumn->addWidget(Image1);
    LabelCover = addLabel(Panel_cover, QStringLiteral("LabelCover"));
    LabelCover->setFixedWidth(CoverSide);
    LabelCover->setWordWrap(true);
    // Room for the caption's three lines whether it shows or not, so the page keeps its layout.
    LabelCover->setMinimumHeight(3 * LabelCover->fontMetrics().lineSpacing());
    LabelCover->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    coverColumn->addWidget(LabelCover);
    coverColumn->addStretch();
    h->addLayout(coverColumn);
    auto* fields = new QWidget(Panel_cover);
    fields->setMaximumWidth(370);
    auto* g = new QGridLayout(fields);
    g->setContentsMargins(6, 0, 0, 0);
    g->setVerticalSpacing(2);
    h->addWidget(fields, 1, Qt::AlignTop);

    EditISBN = addEdit(fields, QStringLiteral("EditISBN"));
    BtISBN = new QToolButton(fields);
    BtISBN->setObjectName(QStringLiteral("BtISBN"));
    BtISBN->setIcon(Icons::get(Icons::Id::Search));
    BtISBN->setEnabled(false); // until an entry type that allows the lookup is shown
    BtAmazon = new QToolButton(fields);
    BtAmazon->setObjectName(QStringLiteral("BtAmazon"));
    BtAmazon->setIcon(Icons::get(Icons::Id::Language));
    EditISSN = addEdit(fields, QStringLiteral("EditISSN"));
    EditEAN = addEdit(fields, QStringLiteral("EditEAN"));
    EditPreis = addEdit(fields, QStringLiteral("EditPreis"));
    Auswahl_Datum = new DateEdit(fields);
    Auswahl_Datum->setObjectName(QStringLiteral("Auswahl_Datum"));
    CBKreuzref = new ChoiceBox(fields);
    CBKreuzref->setObjectName(QStringLiteral("CBKreuzref"));
    auto* isbnRow = new QHBoxLayout;
    isbnRow->addWidget(EditISBN, 1);
    isbnRow->addWidget(BtISBN);
    isbnRow->addWidget(BtAmazon);
    g->addWidget(addLabel(fields, QStringLiteral("LabelISBN")), 0, 0);
    g->addLayout(isbnRow, 0, 1);
    g->addWidget(addLabel(fields, QStringLiteral("LabelISSN")), 1, 0);
    g->addWidget(EditISSN, 1, 1);
    g->addWidget(addLabel(fields, QStringLiteral("LabelEAN")), 2, 0);
    g->addWidget(EditEAN, 2, 1);
    g->addWidget(addLabel(fields, QStringLiteral("Label_Preis")), 3, 0);
    g->addWidget(EditPreis, 3, 1);
    g->addWidget(addLabel(fields, QStringLiteral("Label_Erwerbsdatum")), 4, 0);
    g->addWidget(Auswahl_Datum, 4, 1, Qt::AlignLeft);
    g->addWidget(addLabel(fields, QStringLiteral("Label_Kreuzreferenz")), 5, 0);
    g->addWidget(CBKreuzref, 5, 1);

    auto* choices = new QWidget(Panel_cover);
    auto* c = new QGridLayout(choices);
    c->setContentsMargins(6, 0, 0, 0);
    c->setVerticalSpacing(2);
    h->addWidget(choices, 1);
    StatusGroup = new RadioGroup(2, choices);
    StatusGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    StatusGroup->setObjectName(QStringLiteral("StatusGroup"));
    StatusReset = new QToolButton(choices);
    StatusReset->setObjectName(QStringLiteral("StatusReset"));
    StatusReset->setIcon(Icons::get(Icons::Id::Reset));
    TITrackBar1 = new QSlider(Qt::Horizontal, choices);
    TITrackBar1->setObjectName(QStringLiteral("TITrackBar1"));
    TITrackBar1->setRange(0, 100);
    TITrackBar1->setPageStep(10);
    TITrackBar1->setTickPosition(QSlider::TicksBelow);
    TITrackBar1->setTickInterval(10);
    AuswahlKat = new ChoiceBox(choices);
    AuswahlKat->setObjectName(QStringLiteral("AuswahlKat"));
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(StatusGroup, 1);
    statusRow->addWidget(StatusReset, 0, Qt::AlignBottom);
    c->addLayout(statusRow, 0, 0, 1, 2);
    c->addWidget(addLabel(choices, QStringLiteral("Label_Bewertung")), 1, 0);
    c->addWidget(TITrackBar1, 1, 1);
    c->addWidget(addLabel(choices, QStringLiteral("Label_Kategorie")), 2, 0);
    c->addWidget(AuswahlKat, 2, 1);
    c->setRowStretch(3, 1);
}

void ExtendedRoom::buildJuraBibPanel() {
    auto* j = new QGridLayout(Panel_JuraBib);
    j->setContentsMargins(0, 6, 0, 0);
    j->setVerticalSpacing(2);
    CBGender = new ChoiceBox(Panel_JuraBib);
    CBGender->setObjectName(QStringLiteral("CBGender"));
    CBGender->addItems({"sf", "sm", "pf", "pm", "sn", "pn"});
    int i = 0;
    for (const auto& pair : JuraBibFields) {
        const int row = i / 2, col = (i % 2) * 2;
        j->addWidget(addLabel(Panel_JuraBib, QString::fromLatin1(pair[0])), row, col);
        j->addWidget(addEdit(Panel_JuraBib, QString::fromLatin1(pair[1])), row, col + 1);
        ++i;
    }
    j->addWidget(addLabel(Panel_JuraBib, QStringLiteral("Label_Geschlecht")), i / 2, (i % 2) * 2);
    j->addWidget(CBGender, i / 2, (i % 2) * 2 + 1);
    j->setColumnStretch(1, 1);
    j->setColumnStretch(3, 1);
}

void ExtendedRoom::connectChoices() {
    // A text the box cannot store is not left standing in it: the box shows the record's value again.
    connect(CBGender, &ChoiceBox::chosen, this, [this](int i) { CBGenderChange(CBGender->itemText(i)); });
    connect(CBGender, &ChoiceBox::refused, this, [this] { CBGender->showValue(Main.asString(Fld::Geschlecht)); });
    connect(CBKreuzref, &ChoiceBox::entered, this, &ExtendedRoom::CBKreuzrefEnter);
    connect(CBKreuzref, &ChoiceBox::chosen, this, [this](int i) { CBKreuzrefChange(CBKreuzref->itemText(i)); });
    connect(CBKreuzref, &ChoiceBox::refused, this,
            [this] { CBKreuzref->showValue(Main.asString(Fld::Kreuzreferenz)); });
    connect(StatusGroup, &RadioGroup::clicked, this, &ExtendedRoom::StatusGroupClick);
    connect(StatusReset, &QToolButton::clicked, this, &ExtendedRoom::StatusResetClick);
    connect(TITrackBar1, &QSlider::valueChanged, this, &ExtendedRoom::TITrackBar1Change);
    TITrackBar1->setMouseTracking(true);
    TITrackBar1->installEventFilter(this);
    connect(AuswahlKat, &ChoiceBox::chosen, this, &ExtendedRoom::AuswahlKatChange);
    // A typed text that names no category gives no category.
    connect(AuswahlKat, &ChoiceBox::refused, this, [this] {
        AuswahlKatChange(-1);
        AuswahlKat->showValue(QString());
    });
    connect(Auswahl_Datum, &DateEdit::userChanged, this, &ExtendedRoom::Auswahl_DatumChange);
    connect(Auswahl_Datum, &DateEdit::refused, this, &ExtendedRoom::Auswahl_DatumRefused);
}

bool ExtendedRoom::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TITrackBar1 && event->type() == QEvent::MouseMove)
        QToolTip::showText(static_cast<QMouseEvent*>(event)->globalPosition().toPoint(),
                           QString::number(TITrackBar1->value()) + QStringLiteral(" %"), TITrackBar1);
    return Room::eventFilter(watched, event);
}

void ExtendedRoom::setTexts() {
    // Dates are shown and typed in the form of the language, as the user's locale writes it.
    Auswahl_Datum->setDateFormat(NumericDateFormat(DateLocale(state_.LanguageCode, QLocale())));
    Auswahl_Datum->setCalendarToolTip(rs(rs_x_kalender));
    StatusGroup->setTitle(rs(rs_status));
    // Hints of the number edits (the look-up buttons get theirs with the window's other picture buttons).
    EditEAN->setToolTip(rs(rs_eaninternet));
    EditISBN->setToolTip(rs(rs_isbnhint));
    EditISSN->setToolTip(rs(rs_issnhint));
    // The cover's caption is there only while the placeholder shows.
    if (!LabelCover->text().isEmpty()) LabelCover->setText(rs(rs_keinbild));
    // The status choices.
    StatusGroup->setItems({rs(rs_erworben), rs(rs_bestellt), rs(rs_verliehen), rs(rs_wunschliste)});
}

QList<QWidget*> ExtendedRoom::tabOrder() const {
    QList<QWidget*> list;
    list << EditISBN << BtISBN << BtAmazon << EditISSN << EditEAN << EditPreis << Auswahl_Datum << CBKreuzref;
    for (QAbstractButton* b : StatusGroup->buttons())
        list << b;
    list << StatusReset << TITrackBar1 << AuswahlKat;
    for (const auto& pair : JuraBibFields)
        list << Panel_JuraBib->findChild<QWidget*>(QString::fromLatin1(pair[1]));
    list << CBGender;
    return list;
}

// ---------------------------------------------------------------- display

void ExtendedRoom::showExtendedChoices() {
    // What the display puts into the choices is no change of the user's: nothing is stored (and the flag falls back
    // even when reading the record throws).
    const QScopedValueRollback<bool> displaying(displaying_, true);
    // A value that is no item of its list (or a cross-reference before the list was filled) shows as it stands.
    CBKreuzref->showValue(Main.asString(Fld::Kreuzreferenz));
    CBGender->showValue(Main.asString(Fld::Geschlecht));
    showErwerbsdatum();
    StatusGroup->setItemIndex(StatusButtonOf(StoredNumber(Main, Fld::Status)));
    TITrackBar1->setValue(RatingPositionOf(StoredNumber(Main, Fld::Bewertung)));
    const int category = CategoryItemOf(StoredNumber(Main, Fld::Kategorie));
    if (category >= 0)
        AuswahlKat->setCurrentIndex(category);
    else if (category == NoCategoryItem)
        AuswahlKat->showValue(QString());
    emit coverToShow();
}

void ExtendedRoom::showExtendedChoicesForNewRecord() {
    // A new record shows its own empty status, rating, category, date and cover, not the previous record's.
    if (frame_.currentPage() == 1) showExtendedChoices();
}

void ExtendedRoom::showErwerbsdatum() {
    Auswahl_Datum->showDate(!Main.active() || Main.isNull(Fld::Erwerbsdatum)
                                ? QDate()
                                : RecordTable::fromDays(Main.asDateTime(Fld::Erwerbsdatum)).date());
}

// ---------------------------------------------------------------- choices

void ExtendedRoom::CBGenderChange(const QString& item) {
    storeChoice(Fld::Geschlecht, item);
}

void ExtendedRoom::CBKreuzrefEnter() {
    const QString kept = Main.asString(Fld::Kreuzreferenz);
    const QStringList keys = CrossReferenceKeys(Main);
    CBKreuzref->blockSignals(true);
    CBKreuzref->clear();
    CBKreuzref->addItems(keys);
    CBKreuzref->setCurrentIndex(-1);
    CBKreuzref->setEditText(kept);
    CBKreuzref->blockSignals(false);
}

void ExtendedRoom::CBKreuzrefChange(const QString& item) {
    storeChoice(Fld::Kreuzreferenz, item);
}

void ExtendedRoom::storeChoice(int field, const QString& item) {
    if (!Main.active() || Main.asString(field) == item) return;
    klang(QStringLiteral("click.wav"));
    guarded(window(), [&] {
        Main.edit();
        Main.setAsString(field, item);
    });
}

void ExtendedRoom::Auswahl_DatumChange(const QDate& date) {
    if (displaying_) return;
    guarded(window(), [&] {
        Main.edit();
        if (date.isValid())
            Main.setAsDateTime(Fld::Erwerbsdatum, RecordTable::toDays(QDateTime(date, QTime(0, 0))));
        else
            Main.setNull(Fld::Erwerbsdatum);
    });
}

void ExtendedRoom::Auswahl_DatumRefused(const QString& text) {
    // The editor shows the stored date again at once; the message comes after the focus has settled where the user
    // moved it.
    showErwerbsdatum();
    const QString example = WriteTypedDate(QDate::currentDate(), Auswahl_Datum->dateFormat());
    QMetaObject::invokeMethod(
        this,
        [this, text, example] {
            DialogService::instance().showMessage(window(), rs(rs_x_kein_datum_getippt).arg(text, example));
        },
        Qt::QueuedConnection);
}

void ExtendedRoom::StatusGroupClick(int index) {
    // The status is posted at once; a click beside the buttons stores nothing.
    guarded(window(), [&] { StoreStatusButton(Main, index); });
}

void ExtendedRoom::StatusResetClick() {
    guarded(window(), [this] { ClearStatus(Main); });
    const QScopedValueRollback<bool> displaying(displaying_, true);
    StatusGroup->setItemIndex(-1);
}

void ExtendedRoom::TITrackBar1Change(int position) {
    if (displaying_) return;
    guarded(window(), [&] { StoreRatingPosition(Main, position); });
}

void ExtendedRoom::AuswahlKatChange(int index) {
    if (displaying_) return;
    guarded(window(), [&] { StoreCategoryItem(Main, index); });
}
