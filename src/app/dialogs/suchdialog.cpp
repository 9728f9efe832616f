/*
 * A search dialog with a search text, a field to search in, and options for whole words and
 * backward search. Execute fills the field list, selects the last search text for overtyping and
 * runs the dialog modally. The caller then reads searchText(), fieldItem(), wholeWords() and
 * backwards(). FormShow sets all texts at construction and again on every show. The widgets keep
 * their state between runs, so the same object remembers the search text and check boxes, while
 * the field choice returns to the first entry on each show.
 */
#include "suchdialog.h"

#include "language.h"
#include "resourcestrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Suchdialog::Suchdialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Suchdialog"));
    setWindowTitle(QStringLiteral("Quorix"));
    resize(473, 169);

    EditSucheLabel = new QLabel(this);
    EditSucheLabel->setObjectName(QStringLiteral("EditSucheLabel"));
    EditSuche = new QLineEdit(this);
    EditSuche->setObjectName(QStringLiteral("EditSuche"));
    // With buddies, a label's mnemonic moves focus to its edit or combo box.
    EditSucheLabel->setBuddy(EditSuche);
    Undzwarhier = new QLabel(this);
    Undzwarhier->setObjectName(QStringLiteral("Undzwarhier"));
    Suche_Feldauswahl = new QComboBox(this);
    Suche_Feldauswahl->setObjectName(QStringLiteral("Suche_Feldauswahl"));
    Suche_Feldauswahl->setMaxVisibleItems(20);
    Undzwarhier->setBuddy(Suche_Feldauswahl);
    CheckBoxGanzeWoerter = new QCheckBox(this);
    CheckBoxGanzeWoerter->setObjectName(QStringLiteral("CheckBoxGanzeWoerter"));
    CheckBoxRueckwaerts = new QCheckBox(this);
    CheckBoxRueckwaerts->setObjectName(QStringLiteral("CheckBoxRueckwaerts"));
    Hinweis_Weitersuchen = new QLabel(this);
    Hinweis_Weitersuchen->setObjectName(QStringLiteral("Hinweis_Weitersuchen"));
    QFont small = Hinweis_Weitersuchen->font();
    small.setItalic(true);
    Hinweis_Weitersuchen->setFont(small);
    OKButton = new QPushButton(this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Cancel is not auto-default, so Enter keeps triggering OK even while Cancel has focus.
    CancelButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(EditSucheLabel, 0, 0);
    grid->addWidget(Undzwarhier, 0, 1);
    grid->addWidget(EditSuche, 1, 0);
    grid->addWidget(Suche_Feldauswahl, 1, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(CheckBoxGanzeWoerter);
    boxes->addWidget(CheckBoxRueckwaerts);
    boxes->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Hinweis_Weitersuchen, 1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(boxes);
    layout->addStretch();
    layout->addLayout(buttons);
    // Calling FormShow here gives every label its text before the first show, so the layout's
    // first size comes from real texts.
    FormShow();
}

void Suchdialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void Suchdialog::FormShow() {
    EditSucheLabel->setText(rs(rs_suchennach));
    Undzwarhier->setText(rs(rs_undzwarhier));
    CheckBoxGanzeWoerter->setText(rs(rs_ganzewoerter));
    CheckBoxRueckwaerts->setText(rs(rs_rueckwaertssuche));
    Hinweis_Weitersuchen->setText(rs(rs_weitersuche));
    OKButton->setText(rs(rs_ok));
    // The Cancel text is looked up by form and control key, with "Abbrechen" passed as its
    // default; the other texts come from rs().
    CancelButton->setText(Language::formText(QStringLiteral("Suchdialog.CancelButton"), QStringLiteral("Abbrechen")));
    // Each show starts at the first field, or at -1 when the list is empty.
    Suche_Feldauswahl->setCurrentIndex(Suche_Feldauswahl->count() > 0 ? 0 : -1);
}

bool Suchdialog::Execute(const QStringList& fields) {
    Suche_Feldauswahl->clear();
    Suche_Feldauswahl->addItems(fields);
    // The last search text is selected, so typing replaces it.
    EditSuche->selectAll();
    EditSuche->setFocus();
    return exec() == QDialog::Accepted;
}

QString Suchdialog::searchText() const {
    return EditSuche->text();
}

int Suchdialog::fieldItem() const {
    // qMax turns -1, an empty list, into 0, so the caller never gets a negative index.
    return qMax(0, Suche_Feldauswahl->currentIndex());
}

bool Suchdialog::wholeWords() const {
    return CheckBoxGanzeWoerter->isChecked();
}

bool Suchdialog::backwards() const {
    return CheckBoxRueckwaerts->isChecked();
}
