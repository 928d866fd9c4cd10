#pragma once
// The small modal dialog "Курс ЦБ РФ на дату" that asks which day's rate
// to fetch: a date field "Дата", starting at today, with a line under it
// that says why a day is not taken; "Получить", the default button
// (Enter), and "Отмена" (Esc). Tab goes from the field to Получить to
// Отмена and round again; the arrow keys move between the buttons, as in
// the main window.
//
// The field's text is read as a whole when Получить is pressed, by the
// day's rules (rate_day.h): a real day from 01.07.1992 to tomorrow is
// taken exactly as typed; anything else stays in the field, and the line
// says why (a screen reader hears it as the field's description).

#include <QAbstractSpinBox>
#include <QDate>
#include <QDialog>
#include <functional>

#include "official_rate/day/rate_day.h"

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;

namespace official_rate {

class CalendarPopup;

// The field of the day: free text, typed as ДД.ММ.ГГГГ, and read only as a
// whole. Entered with Tab or Shift+Tab (also as the dialog opens), or back
// from a refusal, it has its whole text selected, so that a day typed
// replaces it; a click puts the caret where it is. Up and Down step the part the caret
// (or the selection) begins in, the day, the month or the year, within
// the days that may be asked for; the arrow at its right end, Alt+Down and
// F4 open a calendar of those days, in Russian, and the day picked there
// becomes the field's text.
class DateField : public QAbstractSpinBox {
    Q_OBJECT
public:
    // `today` is asked each time the days that may be asked for matter.
    DateField(std::function<CalendarDate()> today, QWidget* parent);
    ~DateField() override;

    // The line of text inside the field.
    QLineEdit* Editor() const { return lineEdit(); }
    QCalendarWidget* Calendar() const;
    void ShowCalendar();

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class CalendarPopup;
    // The first and the last day the arrows and the calendar offer: from
    // the bank's first day to tomorrow (today alone when the clock is
    // before that).
    QDate First() const;
    QDate Latest() const;
    // The real day the text holds, or an invalid date.
    QDate Shown() const;
    QRect ArrowRect() const;
    void PlaceEditor();
    void Picked(const QDate& day);

    std::function<CalendarDate()> today_;
    CalendarPopup* popup_ = nullptr;
};

class RateDayDialog : public QDialog {
    Q_OBJECT
public:
    // `today` is the local calendar day, or a test's clock; the field
    // starts at the day it gives as the dialog opens, and Получить judges
    // the day typed against the day it gives then.
    RateDayDialog(std::function<CalendarDate()> today, QWidget* window);

    // The day taken by Получить.
    CalendarDate Day() const { return day_; }
    DateField* Field() const { return field_; }
    // The line under the field: empty, or why its day was not taken.
    QLabel* Reason() const { return reason_; }
    QPushButton* FetchButton() const { return fetch_; }
    QPushButton* CancelButton() const { return cancel_; }

    // Получить: the field's day, if it may be asked for; else the dialog
    // stays, the text in the field, and the line says why.
    void accept() override;

private:
    void ShowReason(const QString& reason);

    std::function<CalendarDate()> today_;
    CalendarDate day_;
    DateField* field_ = nullptr;
    QLabel* reason_ = nullptr;
    QPushButton* fetch_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace official_rate
