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

// The date field. Typing a day as ДД.ММ.ГГГГ fills it part by part: the
// point moves on to the next part, and a full part moves on by itself, so
// that the point typed right after it does not skip a part (Д.М.ГГГГ and
// ДДММГГГГ do as well).
class DateField : public QDateEdit {
    Q_OBJECT
public:
    using QDateEdit::QDateEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // Tab and Shift+Tab go to the dialog's next and previous control, not
    // to the field's next part (the arrows and the point move between
    // the parts).
    bool focusNextPrevChild(bool next) override;

private:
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

private:
    DateField* field_ = nullptr;
    QPushButton* fetch_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace official_rate
