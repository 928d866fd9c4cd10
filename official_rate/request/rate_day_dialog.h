#pragma once
// The small modal dialog "Курс ЦБ РФ на дату" that asks which day's rate
// to fetch: a date field "Дата" (typed as ДД.ММ.ГГГГ, or picked from its
// calendar) from the bank's first day to tomorrow, starting at today;
// "Получить", the default button (Enter), and "Отмена" (Esc). Tab goes
// from the field to Получить to Отмена and round again; the arrow keys
// move between the buttons, as in the main window.

#include <QDate>
#include <QDateEdit>
#include <QDialog>

class QPushButton;

namespace official_rate {

// The date field, for days from `first` to `latest`. Typing a day as
// ДД.ММ.ГГГГ fills it part by part: the point moves on to the next part,
// and a full part moves on by itself, so that the point typed right after
// it does not skip a part (Д.М.ГГГГ and ДДММГГГГ do as well). Entered
// other than with a click, the field has its day selected, so that typing
// starts there.
//
// While a day is typed, each part is read against the whole of latest's
// year (a range that ends tomorrow would take "1" typed into the day of
// 02.01 for a whole day, tomorrow being 03.01); the calendar, the arrows
// and Latest() keep to `latest`.
class DateField : public QDateEdit {
    Q_OBJECT
public:
    DateField(const QDate& first, const QDate& latest, QWidget* parent);

    QDate Latest() const { return latest_; }
    // Whether the day shown is one that may be asked for.
    bool InRange() const { return date() <= latest_; }

    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // Tab and Shift+Tab go to the dialog's next and previous control, not
    // to the field's next part (the arrows and the point move between
    // the parts).
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDate latest_;
    bool movedOnByItself_ = false;
};

class RateDayDialog : public QDialog {
    Q_OBJECT
public:
    RateDayDialog(const QDate& today, QWidget* window);

    QDate Day() const;
    DateField* Field() const { return field_; }
    QPushButton* FetchButton() const { return fetch_; }
    QPushButton* CancelButton() const { return cancel_; }

    // Получить: a day after tomorrow is not taken; the field shows
    // tomorrow instead, for the user to take or change.
    void accept() override;

private:
    DateField* field_ = nullptr;
    QPushButton* fetch_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace official_rate
