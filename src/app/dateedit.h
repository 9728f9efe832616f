#pragma once

#include <QDateEdit>

// A date edit (day.month.year, weeks starting on Monday) that can also show no date.
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    // Shows a date; an invalid date shows the empty date.
    void showDate(const QDate& date);
    // The date shown, invalid when empty.
    QDate shownDate() const;

signals:
    // The user changed the date.
    void userChanged(const QDate& date);

protected:
    // Tab leaves the editor, as it leaves every other editor; the arrow keys move between day, month and year.
    bool focusNextPrevChild(bool next) override;

private:
    bool showing_ = false;
};
