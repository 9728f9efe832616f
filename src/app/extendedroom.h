#pragma once

#include "room.h"

#include <QList>

class ChoiceBox;
class DateEdit;
class DbEdit;
class QDate;
class QLabel;
class QSlider;
class QToolButton;
class RadioGroup;

// The page "Erweitert" of the record editor: the cover with the ISBN, ISSN, EAN, price, acquisition date and
// cross-reference beside it, the status, rating and category choices, and the JuraBib fields with the gender choice.
// The choices store what the user picks; what the record display puts into them is no change of the user's.
class ExtendedRoom : public Room {
    Q_OBJECT
public:
    // Builds the page's widgets into its content (the window scrolls it) and connects the choices.
    ExtendedRoom(AppState& state, Frame& frame, QWidget* content);
    ~ExtendedRoom() override;

    // Shows the current record's choices, acquisition date and cover; nothing is stored while they fill.
    void showExtendedChoices();
    // A new record shows its own empty choices when the page shows.
    void showExtendedChoicesForNewRecord();
    // Puts the current language's texts, hints and date form on the page.
    void setTexts();
    // The page's editors that Tab moves through, in reading order.
    QList<QWidget*> tabOrder() const;

    // ---- controls (component names as object names)
    QLabel* Image1;
    QLabel* LabelCover;
    DbEdit* EditISBN;
    DbEdit* EditISSN;
    DbEdit* EditEAN;
    QToolButton* BtISBN;
    QToolButton* BtAmazon;
    DbEdit* EditPreis;
    DateEdit* Auswahl_Datum;
    ChoiceBox* CBKreuzref;
    RadioGroup* StatusGroup;
    QToolButton* StatusReset;
    QSlider* TITrackBar1;
    ChoiceBox* AuswahlKat;
    QWidget* Panel_JuraBib;
    ChoiceBox* CBGender;

signals:
    // The record shown changed: the cover shows the current record's.
    void coverToShow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCoverPanel(QWidget* panel);
    void buildJuraBibPanel();
    void connectChoices();

    void CBGenderChange(const QString& item);
    void CBKreuzrefEnter();
    void CBKreuzrefChange(const QString& item);
    void Auswahl_DatumChange(const QDate& date);
    void Auswahl_DatumRefused(const QString& text);
    // Stores an item chosen in a choice of the page (empty: none) when it differs from the record's.
    void storeChoice(int field, const QString& item);
    // Shows the record's acquisition date in the date editor.
    void showErwerbsdatum();
    void StatusGroupClick(int index);
    void StatusResetClick();
    void TITrackBar1Change(int position);
    void AuswahlKatChange(int index);

    // Set while the display fills the choices: what they then report is not stored.
    bool displaying_ = false;
};
