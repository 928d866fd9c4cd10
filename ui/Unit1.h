#pragma once
// Unit1: the program's main window. Everything about its look and layout is
// in its window definition (resources/Unit1.form), and so are its controls:
// the form compiler writes their fields, and the table the loader fills them
// and binds the handlers through, into ui/Unit1_form.h (TForm1Fields). The
// class adds the two click handlers the definition names, and today's
// official rate on request into Edit1 (official_rate/request/rate_request.h
// on Debian, official_rate/window_request/ on Windows).

#include <memory>

#include "components/controls/notify_event.h"
#include "components/loader/screen_metrics.h"
#include "ui/Unit1_form.h"

namespace official_rate {
class WindowRateRequest;
}

class TForm1 : public TForm1Fields<TForm1> {
public:
    // Builds the window from the definition embedded as "TFORM1", laid out
    // for the given screen.
    explicit TForm1(const components::TScreenMetrics& screen = components::TScreenMetrics::Current());
    ~TForm1() override;

    // Recalculates from the rate in Edit1 and the price in Edit2 and shows
    // the result line in Label3; a failure leaves Label3 as it was.
    void Button1Click(components::TObject* Sender);
    // Closes the main window, which ends the program.
    void Button2Click(components::TObject* Sender);

private:
    // Windows' request for the rate (the Debian one is owned by the window's
    // widget).
    std::unique_ptr<official_rate::WindowRateRequest> rateRequest_;
};

extern TForm1* Form1;
