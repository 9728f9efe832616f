#pragma once

#include <QDate>
#include <QLineEdit>

class QAction;
class QCalendarWidget;

// The date editor: shows a date in the user's form (day, month and year in figures, «15.03.2024») or nothing, and
// takes a date typed in that form, with or without separators, or picked in its calendar (the button at its right
// end, or Alt+Down). A text that can no longer become a date shows in red; a text that is no date when the user
// leaves the editor or presses Enter is refused, and the owner shows the record's date again.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    // The form of the dates shown and typed (made by NumericDateFormat); the date shown stays.
    void setDateFormat(const QString& format);
    QString dateFormat() const { return format_; }
    // Shows a date and stores nothing; an invalid date shows the empty editor.
    void showDate(const QDate& date);
    // The date the text stands for: invalid when the editor is empty or holds no date.
    QDate shownDate() const;
    // True when the text shows in red: it cannot become a date by typing on.
    bool showsNotADate() const;
    // Opens the calendar at the date shown, or at today's month when there is none.
    void openCalendar();
    // The hint of the calendar button.
    void setCalendarToolTip(const QString& text);
    // The calendar, shown below the editor while open.
    QCalendarWidget* calendar() const { return calendar_; }

signals:
    // The user typed or picked a date, or emptied the editor (an invalid date).
    void userChanged(const QDate& date);
    // The user left the editor, or pressed Enter, with a text that is no date.
    void refused(const QString& text);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void typed(const QString& text);
    void picked(const QDate& date);
    void markNotADate(bool on);
    // The text as the user leaves it: a date (or nothing) is written in the form, anything else refused.
    void takeTyped();

    QString format_;
    QAction* calendarButton_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
    bool notADate_ = false;
};
