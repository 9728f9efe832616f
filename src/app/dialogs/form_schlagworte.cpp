/*
 * Builds the keyword picker and lets Execute fill two lists: the record's keywords, split from one
 * text, and all known keywords. The line edit and its add button, the take button, and a double
 * click on the full list each append an entry to the record's list. The delete button removes that
 * list's selected entry. Entries are added as they are, so one keyword can appear twice. After
 * exec returns, keywords() reads the record's list back in display order.
 */
#include "form_schlagworte.h"

#include "icons.h"
#include "resourcestrings.h"
#include "tablewalk.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

Form_schlagworte::Form_schlagworte(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form_schlagworte"));
    setWindowTitle(QStringLiteral("Schlagworte"));
    setFixedSize(629, 309);
    // Both lambdas create children of the dialog, so Qt frees them with it; each returns the new
    // widget for the member being set.
    auto pictureButton = [this](const char* name, Icons::Id icon, const QRect& geometry) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setIcon(Icons::get(icon));
        button->setIconSize(QSize(24, 24));
        button->setGeometry(geometry);
        return button;
    };
    auto list = [this](const char* name, const QRect& geometry) {
        auto* box = new QListWidget(this);
        box->setObjectName(QLatin1String(name));
        // With SingleSelection, the first selected item that BitBtn1Click and BitBtn4Click use is
        // also the only one.
        box->setSelectionMode(QAbstractItemView::SingleSelection);
        box->setGeometry(geometry);
        return box;
    };
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 8, 257, 27);
    BitBtn2 = pictureButton("BitBtn2", Icons::Id::AddText, QRect(8, 41, 36, 36));
    Schlagwortliste = list("Schlagwortliste", QRect(8, 83, 257, 218));
    BitBtn1 = pictureButton("BitBtn1", Icons::Id::TakeKeyword, QRect(278, 110, 40, 40));
    BitBtn4 = pictureButton("BitBtn4", Icons::Id::DeleteItem, QRect(278, 190, 40, 40));
    Gesamtliste = list("Gesamtliste", QRect(331, 8, 290, 253));
    BitBtn3 = new QPushButton(rs(rs_ok), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setGeometry(531, 269, 90, 32);
    BitBtn3->setDefault(true);

    connect(BitBtn2, &QToolButton::clicked, this, &Form_schlagworte::BitBtn2Click);
    connect(BitBtn1, &QToolButton::clicked, this, &Form_schlagworte::BitBtn1Click);
    connect(Gesamtliste, &QListWidget::itemDoubleClicked, this, &Form_schlagworte::GesamtlisteDblClick);
    connect(BitBtn4, &QToolButton::clicked, this, &Form_schlagworte::BitBtn4Click);
    // BitBtn3 is the only path to accept(); Esc and the close box reject, so Execute returns
    // false.
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::accept);
    // The filter sees Return and Enter in Edit1 before the default button does, so Enter adds a
    // keyword instead of closing the dialog.
    Edit1->installEventFilter(this);
}

bool Form_schlagworte::Execute(const QStringList& allKeywords, const QString& keywordText) {
    // Both lists are cleared first, so a second Execute on the same dialog shows only the new
    // data.
    Schlagwortliste->clear();
    Schlagwortliste->addItems(SplitKeywords(keywordText));
    Gesamtliste->clear();
    Gesamtliste->addItems(allKeywords);
    return exec() == QDialog::Accepted;
}

QStringList Form_schlagworte::keywords() const {
    QStringList list;
    for (int i = 0; i < Schlagwortliste->count(); ++i)
        list << Schlagwortliste->item(i)->text();
    return list;
}

void Form_schlagworte::BitBtn2Click() {
    // An empty edit adds nothing, but text of spaces alone is added. Edit1 is not cleared, so
    // pressing Enter twice adds the same text twice.
    if (!Edit1->text().isEmpty()) Schlagwortliste->addItem(Edit1->text());
}

void Form_schlagworte::BitBtn1Click() {
    Gesamtliste->setFocus();
    const QList<QListWidgetItem*> chosen = Gesamtliste->selectedItems();
    if (!chosen.isEmpty()) Schlagwortliste->addItem(chosen.first()->text());
}

void Form_schlagworte::GesamtlisteDblClick() {
    BitBtn1Click();
}

void Form_schlagworte::BitBtn4Click() {
    Schlagwortliste->setFocus();
    const QList<QListWidgetItem*> chosen = Schlagwortliste->selectedItems();
    if (!chosen.isEmpty()) delete chosen.first();
}

bool Form_schlagworte::Edit1KeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    BitBtn2Click();
    return true;
}

bool Form_schlagworte::eventFilter(QObject* watched, QEvent* event) {
    // Only the key presses on Edit1 that Edit1KeyDown uses are swallowed; every other event goes
    // on to QDialog.
    if (watched == Edit1 && event->type() == QEvent::KeyPress && Edit1KeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}
