#include "ui/Unit1.h"

#include "components/loader/form_loader.h"
#include "conversion/conversion.h"
#include "official_rate/window_request/window_rate_request.h"
#ifdef RUBLEMER_OFFICIAL_RATE_REQUEST
#include "components/platform/qt/qt_backend.h"
#include "official_rate/request/rate_request.h"
#endif
#ifdef RUBLEMER_WINDOW_RATE_REQUEST
#include "official_rate/win32_request/windows_rate_parts.h"
#endif

TForm1* Form1 = nullptr;

TForm1::TForm1(const components::TScreenMetrics& screen) {
    components::LoadFormResource(*this, screen);
    // The result line can be selected and copied, and a screen reader on
    // Button1 speaks each new one.
    Label3->SetSelectable(true);
    Label3->SetDescribedControl(Button1);
#ifdef RUBLEMER_OFFICIAL_RATE_REQUEST
    // Today's official rate into Edit1, on request: Edit1's context menu
    // and F5 (owned by the window).
    new official_rate::RateRequest(*Edit1, components::platform::qt::Widget(*this));
#endif
#ifdef RUBLEMER_WINDOW_RATE_REQUEST
    rateRequest_ = std::make_unique<official_rate::WindowRateRequest>(*Edit1, Handle(),
                                                                      official_rate::WindowsRateRequestParts());
#endif
}

TForm1::~TForm1() = default;

void TForm1::Button1Click(components::TObject*) {
    const std::string rate = Edit1->Text();
    const std::string price = Edit2->Text();
    Label3->SetCaption(conversion::Recalculate(rate, price));
}

void TForm1::Button2Click(components::TObject*) {
    if (Form1) Form1->Close();
}
