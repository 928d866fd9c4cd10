// The official rate on Windows as Курс takes it, for the tests under Wine
// (winhttp_test.py): asks the WinHTTP fetcher for the day 25.12.2026 at
// each address given, runs its message loop until the answer, reads the
// answer as the window does and prints one line for each address:
//   rate=78,2 ms=MILLISECONDS        the rate Курс would show
//   box=TEXT ms=MILLISECONDS         the failure box's text
//   rate_fetch_probe.exe [--deadline MILLISECONDS] URL...
// With --give-up MILLISECONDS URL it starts the one exchange and prints
// "asked", destroys the fetcher that long after, as the window does when the
// program ends, and ends the process: its test measures how soon after
// "asked" it is gone (not from the process's start, which under Wine may
// wait for the prefix's desktop process at the first window).

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "official_rate/day/rate_day.h"
#include "official_rate/document/daily_document.h"
#include "official_rate/rules/exchange_limits.h"
#include "official_rate/winhttp/winhttp_fetcher.h"

namespace {

std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    return utf8;
}

std::string Outcome(const official_rate::FetchResult& result, const official_rate::CalendarDate& asked) {
    using namespace official_rate;
    if (result.failure != Failure::kNone) return "box=" + FailureMessage(result.failure, result.httpStatus, result.detail);
    const DailyRate rate = ReadDailyRate(result.body);
    if (rate.failure != Failure::kNone) return "box=" + FailureMessage(rate.failure);
    if (const Failure failure = DayFailure(asked, rate.date); failure != Failure::kNone)
        return "box=" + FailureMessage(failure);
    return "rate=" + rate.rate;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace official_rate;
    int deadline = kDeadlineMilliseconds;
    int first = 1;
    if (argc > 2 && std::wstring(argv[1]) == L"--deadline") {
        deadline = _wtoi(argv[2]);
        first = 3;
    }
    const CalendarDate asked{25, 12, 2026};
    if (argc == 4 && std::wstring(argv[1]) == L"--give-up") {
        std::unique_ptr<RateFetcher> fetcher = MakeWinHttpFetcher();
        bool answered = false;
        fetcher->Start({AddressForDay(Utf8(argv[3]), asked), true}, kDeadlineMilliseconds,
                       [&](FetchResult) { answered = true; });
        std::printf("asked\n");
        std::fflush(stdout);
        const UINT_PTR timer = SetTimer(nullptr, 0, UINT(_wtoi(argv[2])), nullptr);
        MSG message;
        while (!answered && GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (message.message == WM_TIMER && message.wParam == timer) break;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        fetcher.reset();
        std::printf("%s\n", answered ? "answered" : "given up");
        std::fflush(stdout);
        return 0;
    }
    const std::unique_ptr<RateFetcher> fetcher = MakeWinHttpFetcher();
    for (int i = first; i < argc; ++i) {
        RequestAddress address{AddressForDay(Utf8(argv[i]), asked), true};
        bool done = false;
        FetchResult result;
        const ULONGLONG started = GetTickCount64();
        fetcher->Start(address, deadline, [&](FetchResult answer) {
            result = std::move(answer);
            done = true;
        });
        MSG message;
        while (!done && GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        std::printf("%s ms=%llu\n", Outcome(result, asked).c_str(), GetTickCount64() - started);
        std::fflush(stdout);
    }
    return 0;
}
