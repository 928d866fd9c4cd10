#pragma once
// The user's request for the Bank of Russia's rate into the rate field, of
// today or of a chosen day: two entries after Qt's own in the field's
// context menu, "Курс ЦБ РФ на сегодня" (also F5 anywhere in the window)
// and "Курс ЦБ РФ на дату…", which asks for the day in a small dialog
// (rate_day_dialog.h); nothing is fetched otherwise. Either asks for its
// day explicitly (rate_day.h).
//
// The exchange runs without blocking the window; while it runs both
// entries are disabled. Its answer puts the rate into the field, in the
// user's decimal separator, with the tooltip and accessible description
// "Курс ЦБ РФ на <day asked>", followed by " (установлен на <day>)" when
// the document is dated by another day; a document dated after the day
// asked, and any other failure, shows one failure box that says which. An
// answer waits while a box (or a popup menu) is open, and is dropped
// without a box when the user has changed the field since the request.
// The field's description is cleared when the user changes the field.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "failures/exception.h"
#include "official_rate/document/daily_document.h"
#include "official_rate/document/rate_answer.h"
#include "official_rate/network/rate_fetcher.h"

class QAction;
class QWidget;

namespace components {
class TEdit;
}

namespace official_rate {

class RateRequest : public QObject {
    Q_OBJECT
public:
    RateRequest(components::TEdit& field, QWidget& window);
    ~RateRequest() override;

    // Starts a request for today's rate, or for `day`'s, unless one runs
    // (or its answer waits).
    void Request();
    void Request(const CalendarDate& day);
    bool Running() const { return running_; }

    // Opens the dialog that asks for a day and, on Получить, asks for that
    // day's rate.
    void AskForDay();

    // The field's context menu entries.
    QAction* MenuAction() const { return menuAction_; }
    QAction* DayMenuAction() const { return dayMenuAction_; }

    // Where today comes from: the local calendar day, or a test's clock.
    void SetClock(std::function<CalendarDate()> today) { today_ = std::move(today); }

signals:
    // A request has ended: its rate is in the field, its failure was
    // reported (the box closed again), or its answer was dropped.
    void Ended();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Arrived(FetchResult result);
    void EndWhenNoBoxIsOpen();
    void End();
    void Apply(const FetchResult& result);
    void UserEdited();
    void SetRunning(bool running);

    components::TEdit& field_;
    QWidget& window_;
    QAction* menuAction_ = nullptr;
    QAction* dayMenuAction_ = nullptr;
    std::function<CalendarDate()> today_;
    CalendarDate asked_;
    std::unique_ptr<RateFetcher> fetcher_;
    std::optional<FetchResult> answer_;
    QPointer<QWidget> box_;
    bool running_ = false;
    bool editedSinceRequest_ = false;
    bool described_ = false;
};

}  // namespace official_rate
