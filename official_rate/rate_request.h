#pragma once
// The user's request for today's rate of the Bank of Russia into the rate
// field: an entry after Qt's own in the field's context menu and F5
// anywhere in the window start it; nothing is fetched otherwise.
//
// The exchange runs without blocking the window. Its answer puts the rate
// into the field, in the user's decimal separator, with the tooltip and
// accessible description "Курс ЦБ РФ на <day>"; any failure shows one
// failure box that says which. An answer waits while a box (or a popup
// menu) is open, and is dropped without a box when the user has changed
// the field since the request. The field's description is cleared when the
// user changes the field.

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include "failures/exception.h"
#include "official_rate/rate_fetcher.h"

class QAction;
class QWidget;

namespace components {
class TEdit;
}

namespace official_rate {

using failures::Exception;

// The failure kind of a request that gave no rate.
FAILURE_KIND(EOfficialRateError, Exception);

class RateRequest : public QObject {
    Q_OBJECT
public:
    RateRequest(components::TEdit& field, QWidget& window);
    ~RateRequest() override;

    // Starts a request, unless one runs (or its answer waits).
    void Request();
    bool Running() const { return running_; }

    // The field's context menu entry.
    QAction* MenuAction() const { return menuAction_; }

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

    components::TEdit& field_;
    QAction* menuAction_ = nullptr;
    std::unique_ptr<RateFetcher> fetcher_;
    std::optional<FetchResult> answer_;
    QPointer<QWidget> box_;
    bool running_ = false;
    bool editedSinceRequest_ = false;
    bool described_ = false;
};

}  // namespace official_rate
