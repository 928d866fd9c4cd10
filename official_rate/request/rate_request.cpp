/*
 * Carries one request at a time from a menu entry or F5 to the rate field. Request starts the
 * fetcher, Arrived stores what it brings, EndWhenNoBoxIsOpen holds that back while a modal or
 * popup widget is up, and End applies or drops it. running_ stays true from Request until End, the
 * wait included, so a second request cannot replace answer_ or asked_ halfway. Zero timers between
 * these steps let each begin from the event loop rather than inside the signal or event that led
 * to it.
 */
#include "official_rate/request/rate_request.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "components/application/failure_boundary.h"
#include "components/controls/edit.h"
#include "components/platform/qt/accessible_description.h"
#include "components/platform/qt/qt_backend.h"
#include "components/platform/qt/qt_controls.h"
#include "conversion/conversion.h"
#include "official_rate/document/rate_answer.h"
#include "official_rate/request/network_module_loader.h"
#include "official_rate/day/rate_day.h"
#include "official_rate/request/rate_day_dialog.h"

namespace official_rate {

RateRequest::RateRequest(components::TEdit& field, QWidget& window)
    : QObject(&window), field_(field), window_(window), today_(Today) {
    menuAction_ = new QAction(QStringLiteral("Курс ЦБ РФ на сегодня"), this);
    menuAction_->setShortcut(QKeySequence(Qt::Key_F5));
    // F5 is the window's own shortcut below; the entry only shows it.
    menuAction_->setShortcutContext(Qt::WidgetShortcut);
    connect(menuAction_, &QAction::triggered, this, [this] { components::Guarded([this] { Request(); }); });
    components::platform::qt::AddContextMenuAction(field_, menuAction_);

    dayMenuAction_ = new QAction(QStringLiteral("Курс ЦБ РФ на дату…"), this);
    // The dialog opens once the menu has gone.
    connect(dayMenuAction_, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, [this] { components::Guarded([this] { AskForDay(); }); }); });
    components::platform::qt::AddContextMenuAction(field_, dayMenuAction_);

    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F5), &window);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { components::Guarded([this] { Request(); }); });

    // Qt emits textEdited for the user's own edits and not for setText, so setting the text from
    // code does not count as an edit.
    connect(&components::platform::qt::Widget(field_), &QLineEdit::textEdited, this, [this] { UserEdited(); });
}

RateRequest::~RateRequest() = default;

void RateRequest::Request() { Request(today_()); }

void RateRequest::Request(const CalendarDate& day) {
    if (running_) return;
    SetRunning(true);
    editedSinceRequest_ = false;
    // Kept for Apply: a request made at 23:59 and answered at 00:01 is still read against the day
    // it asked for.
    asked_ = day;
    // Made at the first request and kept for later ones; a null result is tried again next time.
    if (!fetcher_) fetcher_ = MakeRateFetcher();
    if (!fetcher_) {
        // A module that did not load takes the same way as a network result, so End resets
        // running_ and reports it.
        QTimer::singleShot(0, this, [this] { Arrived({Failure::kNetworkModule, 0, {}, NetworkModuleFile()}); });
        return;
    }
    fetcher_->Start(AddressOfDay(std::getenv("RUBLEMER_RATE_URL"), day), kDeadlineMilliseconds, [this](FetchResult result) { Arrived(std::move(result)); });
}

void RateRequest::AskForDay() {
    if (running_) return;
    RateDayDialog dialog(today_, &window_);
    if (dialog.exec() != QDialog::Accepted) return;
    Request(dialog.Day());
}

// F5 stays enabled, so it is the running_ check in Request that stops it during a request.
void RateRequest::SetRunning(bool running) {
    running_ = running;
    menuAction_->setEnabled(!running);
    dayMenuAction_->setEnabled(!running);
}

void RateRequest::UserEdited() {
    if (running_) editedSinceRequest_ = true;
    if (!described_) return;
    described_ = false;
    components::platform::qt::Widget(field_).setToolTip(QString());
    components::platform::qt::SetAccessibleDescription(components::platform::qt::Widget(field_), QString());
}

void RateRequest::Arrived(FetchResult result) {
    answer_ = std::move(result);
    // From the event loop, outside the network's own signal.
    QTimer::singleShot(0, this, [this] { EndWhenNoBoxIsOpen(); });
}

// While a box is open the answer waits: it is looked at again once the
// box has gone.
void RateRequest::EndWhenNoBoxIsOpen() {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) box = QApplication::activePopupWidget();
    if (!box) {
        End();
        return;
    }
    // This box already has the filter and the connection; adding the connection again would look
    // twice.
    if (box_ == box) return;
    if (box_) {
        box_->removeEventFilter(this);
        box_->disconnect(this);
    }
    box_ = box;
    box->installEventFilter(this);
    // Covers a box destroyed without a Hide event. box_ is a QPointer and reads null by then.
    connect(box, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { EndWhenNoBoxIsOpen(); }); });
}

bool RateRequest::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_ && event->type() == QEvent::Hide) {
        // The watch ends before the next look, so the box's later destruction does not cause
        // another.
        box_->removeEventFilter(this);
        box_->disconnect(this);
        box_ = nullptr;
        QTimer::singleShot(0, this, [this] { EndWhenNoBoxIsOpen(); });
    }
    return QObject::eventFilter(watched, event);
}

void RateRequest::End() {
    // Several looks may be queued; the first one to get here takes the answer and the others find
    // none.
    if (!answer_) return;
    const FetchResult result = std::move(*answer_);
    answer_.reset();
    // State is reset before Apply, because a new request may start while a failure's box is open.
    SetRunning(false);
    if (!editedSinceRequest_) components::Guarded([&] { Apply(result); });
    emit Ended();
}

void RateRequest::Apply(const FetchResult& result) {
    const RateAnswer answer = ReadRateAnswer(result, asked_, conversion::DecimalSeparator());
    // Thrown before the field is touched, so a failure leaves its text and description as they
    // were.
    if (!answer.failure.empty()) throw EOfficialRateError(answer.failure);
    field_.SetText(answer.rate);
    // Plain text of our own: the day's numbers are the only part of the
    // answer in it.
    const QString description = QString::fromStdString(answer.description);
    components::platform::qt::Widget(field_).setToolTip(description);
    components::platform::qt::SetAccessibleDescription(components::platform::qt::Widget(field_), description);
    described_ = true;
}

}  // namespace official_rate
