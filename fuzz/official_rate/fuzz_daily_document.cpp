// The daily document's reader on any bytes: it ends, never reads past its
// input and, when it gives a rate, gives one that is a rate of a real day.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "conversion/conversion.h"
#include "official_rate/document/daily_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool separator = (conversion::SetDecimalSeparator(","), true);
    (void)separator;
    const std::string_view document(reinterpret_cast<const char*>(data), size);
    const official_rate::DailyRate rate = official_rate::ReadDailyRate(document);
    if (rate.failure != official_rate::Failure::kNone) return 0;
    official_rate::CalendarDate date;
    if (rate.rate.empty() || rate.rate.size() > 20 ||
        !official_rate::ReadDate(official_rate::DateText(rate.date), date))
        std::abort();
    return 0;
}
