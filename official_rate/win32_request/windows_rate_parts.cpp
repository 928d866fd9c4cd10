/*
 * Supplies the Windows side of RateRequestParts, leaving today at its default and addressVariable
 * empty for WindowRateRequest's constructor to fill.
 */
#include "official_rate/win32_request/windows_rate_parts.h"

#include <windows.h>

#include "conversion/conversion.h"
#include "official_rate/win32_dialog/rate_day_dialog.h"
#include "official_rate/winhttp/winhttp_fetcher.h"

namespace official_rate {

RateRequestParts WindowsRateRequestParts() {
    RateRequestParts parts;
    parts.makeFetcher = MakeWinHttpFetcher;
    parts.askDay = [](const std::function<CalendarDate()>& today) {
        // The owner window is looked up when the dialog opens, not when the parts are built.
        return win32::AskRateDay(GetActiveWindow(), today);
    };
    parts.separator = [] { return std::string(conversion::DecimalSeparator()); };
    return parts;
}

}  // namespace official_rate
