#include "official_rate/request/rate_day_dialog.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "components/platform/qt/accessible_description.h"

namespace official_rate {
namespace {

QDate ToQDate(const CalendarDate& day) { return QDate(day.year, day.month, day.day); }
CalendarDate FromQDate(const QDate& day) { return {day.day(), day.month(), day.year()}; }
QString Text(const QDate& day) { return QString::fromStdString(DateText(FromQDate(day))); }

// The parts of the field's text: the day, the month and the year.
enum class Part { kDay, kMonth, kYear };

// The part `position` of `text` lies in: the points divide them; without
// points, as in ДДММГГГГ, two digits, two digits and the rest.
Part PartAt(const QString& text, int position) {
    if (!text.contains(QLatin1Char('.'))) return position < 2 ? Part::kDay : position < 4 ? Part::kMonth : Part::kYear;
    const qsizetype points = text.left(position).count(QLatin1Char('.'));
    return points == 0 ? Part::kDay : points == 1 ? Part::kMonth : Part::kYear;
}

// Where each part is in the text of a day written as ДД.ММ.ГГГГ.
constexpr int kPartStart[] = {0, 3, 6};
constexpr int kPartLength[] = {2, 2, 4};

}  // namespace

// The field's calendar, a popup window under the field: a click or Enter
// on a day picks it and closes the calendar; Esc, or a click elsewhere,
// closes it and leaves the field as it was.
class CalendarPopup : public QWidget {
public:
    explicit CalendarPopup(DateField& field) : QWidget(&field, Qt::Popup), field_(field) {
        // The field's locale: the dialog's Russian names of days and months.
        setLocale(field.locale());
        calendar_ = new QCalendarWidget(this);
        calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(calendar_);
        connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate day) { Pick(day); });
        connect(calendar_, &QCalendarWidget::activated, this, [this](QDate day) { Pick(day); });
    }

    QCalendarWidget* Calendar() const { return calendar_; }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // A click on the field's arrow closes the calendar, as a click
        // anywhere outside it does, and does not open it again.
        QRect arrow = field_.ArrowRect();
        arrow.moveTo(field_.mapToGlobal(arrow.topLeft()));
        if (arrow.contains(event->globalPosition().toPoint())) setAttribute(Qt::WA_NoMouseReplay);
        QWidget::mousePressEvent(event);
    }
    void hideEvent(QHideEvent* event) override {
        field_.update();
        QWidget::hideEvent(event);
    }

private:
    void Pick(const QDate& day) {
        close();
        field_.Picked(day);
    }

    DateField& field_;
    QCalendarWidget* calendar_ = nullptr;
};

DateField::DateField(std::function<CalendarDate()> today, QWidget* parent)
    : QAbstractSpinBox(parent), today_(std::move(today)) {
    // The arrow of the calendar takes the place of the step buttons, as in
    // a date field with a calendar.
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setInputMethodHints(Qt::ImhPreferNumbers);
    popup_ = new CalendarPopup(*this);
    lineEdit()->setText(Text(ToQDate(today_())));
}

DateField::~DateField() = default;

QCalendarWidget* DateField::Calendar() const { return popup_->Calendar(); }

QDate DateField::First() const {
    const QDate latest = Latest();
    const QDate first = ToQDate(kFirstRateDay);
    return latest < first ? ToQDate(today_()) : first;
}

QDate DateField::Latest() const {
    const CalendarDate today = today_();
    const QDate tomorrow = ToQDate(NextDay(today));
    return tomorrow < ToQDate(kFirstRateDay) ? ToQDate(today) : tomorrow;
}

QDate DateField::Shown() const {
    const TypedDay typed = ReadTypedDay(text().toStdString(), today_());
    return typed.refusal == DayRefusal::kNoSuchDay ? QDate() : ToQDate(typed.day);
}

// The text is only ever read as a whole, on Получить: any text may be
// typed, and none is taken by the spin box itself (it holds no value).
QValidator::State DateField::validate(QString&, int&) const { return QValidator::Intermediate; }

QAbstractSpinBox::StepEnabled DateField::stepEnabled() const {
    const QDate shown = Shown();
    if (!shown.isValid() || isReadOnly()) return StepNone;
    StepEnabled enabled = StepNone;
    if (shown < Latest()) enabled |= StepUpEnabled;
    if (shown > First()) enabled |= StepDownEnabled;
    return enabled;
}

void DateField::stepBy(int steps) {
    const QDate shown = Shown();
    if (!shown.isValid()) return;
    QLineEdit* editor = lineEdit();
    const QString text = editor->text();
    const bool all = editor->hasSelectedText() && editor->selectedText() == text;
    const int position = editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
    const Part part = PartAt(text, position);
    QDate stepped = part == Part::kDay     ? shown.addDays(steps)
                    : part == Part::kMonth ? shown.addMonths(steps)
                                           : shown.addYears(steps);
    stepped = std::clamp(stepped, First(), Latest());
    editor->setText(Text(stepped));
    if (all) editor->selectAll();
    else editor->setSelection(kPartStart[int(part)], kPartLength[int(part)]);
}

QRect DateField::ArrowRect() const {
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
}

void DateField::PlaceEditor() {
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.frame = hasFrame();
    option.subControls = QStyle::SC_ComboBoxEditField;
    lineEdit()->setGeometry(style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this));
}

bool DateField::event(QEvent* event) {
    const bool handled = QAbstractSpinBox::event(event);
    // The spin box places its editor beside step buttons; this field has
    // the arrow of a calendar instead.
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::LayoutDirectionChange:
            PlaceEditor();
            break;
        default:
            break;
    }
    return handled;
}

QSize DateField::sizeHint() const {
    ensurePolished();
    // The widest day, with room for the caret.
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 ")) + 2;
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.frame = hasFrame();
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(width, lineEdit()->sizeHint().height()), this);
}

QSize DateField::minimumSizeHint() const { return sizeHint(); }

void DateField::paintEvent(QPaintEvent*) {
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.frame = hasFrame();
    option.subControls = QStyle::SC_ComboBoxFrame | QStyle::SC_ComboBoxEditField | QStyle::SC_ComboBoxArrow;
    if (popup_->isVisible()) {
        option.state |= QStyle::State_Sunken;
        option.activeSubControls = QStyle::SC_ComboBoxArrow;
    }
    QStylePainter painter(this);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
}

void DateField::keyPressEvent(QKeyEvent* event) {
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
    if (altDown || (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        ShowCalendar();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void DateField::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && ArrowRect().contains(event->position().toPoint())) {
        event->accept();
        ShowCalendar();
        return;
    }
    QWidget::mousePressEvent(event);
}

void DateField::ShowCalendar() {
    if (isReadOnly() || popup_->isVisible()) return;
    QCalendarWidget* calendar = popup_->Calendar();
    const QDate first = First(), latest = Latest();
    calendar->setDateRange(first, latest);
    const QDate shown = Shown();
    calendar->setSelectedDate(std::clamp(shown.isValid() ? shown : ToQDate(today_()), first, latest));
    // Under the field, or above it where the screen ends below; within the
    // screen.
    const QSize size = popup_->sizeHint();
    const QRect screen = this->screen()->availableGeometry();
    QPoint at = mapToGlobal(QPoint(isRightToLeft() ? width() - size.width() : 0, height()));
    if (at.y() + size.height() > screen.bottom()) at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
    at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() - size.width())));
    at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() - size.height())));
    popup_->move(at);
    popup_->show();
    calendar->setFocus(Qt::PopupFocusReason);
    update();
}

void DateField::Picked(const QDate& day) {
    lineEdit()->setText(Text(day));
    setFocus(Qt::PopupFocusReason);
    selectAll();
}

RateDayDialog::RateDayDialog(std::function<CalendarDate()> today, QWidget* window)
    : QDialog(window), today_(std::move(today)) {
    setWindowTitle(QStringLiteral("Курс ЦБ РФ на дату"));
    setModal(true);
    // Russian day and month names in the calendar, whatever the user's
    // language, as every other text of the program.
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));

    auto* label = new QLabel(QStringLiteral("Дата"), this);
    field_ = new DateField(today_, this);
    field_->setAccessibleName(QStringLiteral("Дата"));
    label->setBuddy(field_);

    // The line that says why a day is not taken: one line high, and as
    // wide as the longest reason, so that the dialog keeps its size.
    reason_ = new QLabel(this);
    reason_->setTextFormat(Qt::PlainText);
    int widest = 0;
    for (const DayRefusal refusal : {DayRefusal::kNoSuchDay, DayRefusal::kBeforeFirstDay, DayRefusal::kAfterTomorrow})
        widest = std::max(widest, reason_->fontMetrics().horizontalAdvance(QString::fromStdString(RefusalText(refusal))));
    reason_->setMinimumSize(widest, reason_->fontMetrics().height());
    // A day changed is judged afresh on Получить.
    connect(field_->Editor(), &QLineEdit::textChanged, this, [this] {
        if (reason_->text().isEmpty()) return;
        reason_->clear();
        components::platform::qt::SetAccessibleDescription(*field_, QString());
    });

    fetch_ = new QPushButton(QStringLiteral("Получить"), this);
    cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    fetch_->setDefault(true);
    connect(fetch_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* dateRows = new QGridLayout;
    dateRows->addWidget(label, 0, 0);
    dateRows->addWidget(field_, 0, 1);
    dateRows->addWidget(reason_, 1, 1);
    dateRows->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(fetch_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dateRows);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(field_, fetch_);
    setTabOrder(fetch_, cancel_);
    field_->setFocus(Qt::OtherFocusReason);
}

void RateDayDialog::ShowReason(const QString& reason) {
    reason_->setText(reason);
    // Said at once by a screen reader, the focus being in the field.
    components::platform::qt::SetAccessibleDescription(*field_, reason);
}

void RateDayDialog::accept() {
    const TypedDay typed = ReadTypedDay(field_->text().toStdString(), today_());
    if (typed.refusal != DayRefusal::kNone) {
        field_->setFocus(Qt::OtherFocusReason);
        field_->selectAll();
        ShowReason(QString::fromStdString(RefusalText(typed.refusal)));
        return;
    }
    day_ = typed.day;
    QDialog::accept();
}

}  // namespace official_rate
