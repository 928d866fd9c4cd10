#include "official_rate/request/rate_day_dialog.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "official_rate/day/rate_day.h"

namespace official_rate {

DateField::DateField(const QDate& first, const QDate& latest, QWidget* parent)
    : QDateEdit(parent), latest_(latest) {
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    setDateRange(first, QDate(latest.year(), 12, 31));
    // The calendar takes the field's range each time it opens; then it is
    // narrowed to the days that may be asked for.
    calendarWidget()->installEventFilter(this);
}

bool DateField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == calendarWidget() && event->type() == QEvent::Show)
        calendarWidget()->setDateRange(minimumDate(), latest_);
    return QDateEdit::eventFilter(watched, event);
}

void DateField::stepBy(int steps) {
    QDateEdit::stepBy(steps);
    if (date() > latest_) setDate(latest_);
}

void DateField::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (text == QLatin1String(".") && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        // The point ends the part being typed: on to the next one, unless
        // the part was full and the field has moved on already.
        if (!movedOnByItself_ && currentSectionIndex() + 1 < sectionCount()) {
            setCurrentSectionIndex(currentSectionIndex() + 1);
            setSelectedSection(currentSection());
        }
        movedOnByItself_ = false;
        event->accept();
        return;
    }
    const bool digit = text.size() == 1 && text[0].isDigit();
    const Section before = currentSection();
    QDateEdit::keyPressEvent(event);
    movedOnByItself_ = digit && currentSection() != before;
}

void DateField::focusInEvent(QFocusEvent* event) {
    movedOnByItself_ = false;
    QDateEdit::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
        setSelectedSection(DaySection);
}

bool DateField::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

RateDayDialog::RateDayDialog(const QDate& today, QWidget* window) : QDialog(window) {
    setWindowTitle(QStringLiteral("Курс ЦБ РФ на дату"));
    setModal(true);
    // Russian day and month names in the calendar, whatever the user's
    // language, as every other text of the program.
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));

    auto* label = new QLabel(QStringLiteral("Дата"), this);
    field_ = new DateField(QDate(kFirstRateDay.year, kFirstRateDay.month, kFirstRateDay.day), today.addDays(1), this);
    field_->setAccessibleName(QStringLiteral("Дата"));
    field_->setDate(today);
    label->setBuddy(field_);

    fetch_ = new QPushButton(QStringLiteral("Получить"), this);
    cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    fetch_->setDefault(true);
    connect(fetch_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(label);
    dateRow->addWidget(field_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(fetch_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dateRow);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(field_, fetch_);
    setTabOrder(fetch_, cancel_);
    field_->setFocus(Qt::OtherFocusReason);
}

QDate RateDayDialog::Day() const { return field_->date(); }

void RateDayDialog::accept() {
    if (!field_->InRange()) {
        field_->setDate(field_->Latest());
        field_->setFocus(Qt::OtherFocusReason);
        field_->setSelectedSection(QDateTimeEdit::DaySection);
        return;
    }
    QDialog::accept();
}

}  // namespace official_rate
