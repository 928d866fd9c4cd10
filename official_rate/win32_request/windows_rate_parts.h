#pragma once
// What the request for the rate takes from Windows (window_rate_request.h):
// the exchange through WinHTTP (winhttp_fetcher.h), the dialog "Курс ЦБ РФ
// на дату" in Win32 (rate_day_dialog.h) over the window that is active as
// the user chose its entry (the main window), and the user's decimal
// separator of the regional settings.

#include "official_rate/window_request/window_rate_request.h"

namespace official_rate {

RateRequestParts WindowsRateRequestParts();

}  // namespace official_rate
