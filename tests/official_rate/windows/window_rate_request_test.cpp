// The window's request for the rate on the platform's table, on the Win32
// backend under Wine, with a fetcher and a day's dialog of the test's own:
// F5 asks the day's address once at a time, each end of an exchange gives
// Курс the rate with its day as the hint or one failure (on standard error
// without an application object), an answer waits while a box is open over
// the window, the user's change drops an answer, and the fetcher goes with
// the request.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/controls/edit.h"
#include "components/controls/form.h"
#include "components/platform/win32/internal.h"
#include "components/platform/win32/wide_text.h"
#include "official_rate/rules/failure.h"
#include "official_rate/window_request/window_rate_request.h"

namespace official_rate {
namespace {

namespace platform = components::platform;
using platform::Backend;

// The record that the fixture and its fetcher share. It lives outside the fetcher so that a test
// can still read `destroyed` after the fetcher is gone. `done` holds the callback of the latest
// Start only.
struct Exchanges {
    std::vector<std::string> addresses;
    std::function<void(FetchResult)> done;
    int made = 0, destroyed = 0;
};

class TestFetcher : public RateFetcher {
public:
    explicit TestFetcher(Exchanges& exchanges) : exchanges_(exchanges) { ++exchanges_.made; }
    ~TestFetcher() override { ++exchanges_.destroyed; }
    // Never answers by itself: it notes the address, ignores the deadline and keeps the callback,
    // which leaves the exchange running until the fixture's Answer calls it.
    void Start(const RequestAddress& address, int, std::function<void(FetchResult)> done) override {
        exchanges_.addresses.push_back(address.address);
        exchanges_.done = std::move(done);
    }

private:
    Exchanges& exchanges_;
};

struct QuietApplication : platform::ApplicationSink {
    void SessionEnding() override {}
    void InputArriving() override {}
};

// Handles what is already waiting and returns. PressF5 and Answer queue their work first and count
// on the quit, posted behind it, to end the loop.
void RunQueued() {
    Backend().LoopPost([] { Backend().LoopQuit(); });
    Backend().LoopRun();
}

// Runs the event loop until `done` holds, at most 10 s.
bool RunUntil(const std::function<bool()>& done) {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (!done()) {
        if (GetTickCount64() > deadline) return false;
        // The tick ends LoopRun after about 10 ms so that `done` is looked at again even when no
        // other event comes. It is stopped on each turn, or old timers would pile up and quit
        // later loops.
        platform::Timer* tick = Backend().TimerStart(10, [] { Backend().LoopQuit(); });
        Backend().LoopRun();
        Backend().TimerStop(tick);
    }
    return true;
}

// The texts of the tools of the window's tooltip window.
std::vector<std::string> Hints(HWND window) {
    std::vector<std::string> hints;
    HWND tooltips = nullptr;
    // A tooltip window is a top-level window, tied to its form by ownership and not as a child.
    // Each search resumes after the window found last, and the pointer ends null when none belongs
    // to `window`.
    while ((tooltips = FindWindowExW(nullptr, tooltips, TOOLTIPS_CLASSW, nullptr)))
        if (GetWindow(tooltips, GW_OWNER) == window) break;
    if (!tooltips) return hints;
    for (int i = 0; i < int(SendMessageW(tooltips, TTM_GETTOOLCOUNT, 0, 0)); ++i) {
        wchar_t text[256] = {};
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        // TTM_ENUMTOOLSW fills in the window and id that identify tool `i`, which TTM_GETTEXTW
        // needs to find its text. The text buffer is attached only after that.
        if (!SendMessageW(tooltips, TTM_ENUMTOOLSW, WPARAM(i), reinterpret_cast<LPARAM>(&tool))) continue;
        tool.lpszText = text;
        SendMessageW(tooltips, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
        hints.push_back(platform::win32::Utf8(text));
    }
    return hints;
}

const CalendarDate kSunday{17, 3, 2024};
const char* const kAddress = "https://localhost:8443/daily";

// Only the date varies. The text is plain ASCII, so its bytes are right for the windows-1251 it
// declares. With a nominal of 1, the value 78,2000 and the unit rate 78,2 agree, and the tests
// expect "78,2" in the field.
std::string Document(const char* date) {
    return std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?><ValCurs Date=\"") + date +
           "\" name=\"Foreign Currency Market\"><Valute ID=\"R01235\"><NumCode>840</NumCode>"
           "<CharCode>USD</CharCode><Nominal>1</Nominal><Name>Doll</Name><Value>78,2000</Value>"
           "<VunitRate>78,2</VunitRate></Valute></ValCurs>";
}

class WindowRateRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        int argc = 0;
        Backend().ApplicationStart(argc, nullptr, application);
        form = std::make_unique<components::TForm>();
        auto edit = std::make_unique<components::TEdit>(form.get());
        // Taken before the move empties `edit`; the form owns the control from then on, so this
        // pointer is good only until form.reset().
        field = edit.get();
        form->InsertControl(std::move(edit));
        RateRequestParts parts;
        parts.makeFetcher = [this] { return std::make_unique<TestFetcher>(exchanges); };
        parts.askDay = [this](const std::function<CalendarDate()>& today) {
            EXPECT_EQ(today().day, kSunday.day) << "the dialog keeps the request's clock";
            return dayTyped;
        };
        // A fixed day keeps the expected addresses, hints and day checks the same whenever the
        // tests run.
        parts.today = [] { return kSunday; };
        parts.separator = [] { return std::string(","); };
        parts.addressVariable = [] { return kAddress; };
        request = std::make_unique<WindowRateRequest>(*field, form->Handle(), std::move(parts));
    }
    // Takes things down in the reverse order of SetUp: the request was given the field and the
    // form's handle, so it goes before them, and the backend's application ends last. A request
    // that a test has already reset does no harm here.
    void TearDown() override {
        request.reset();
        form.reset();
        Backend().ApplicationEnd();
    }

    void PressF5() {
        PostMessageW(form->Handle()->Handle, WM_KEYDOWN, VK_F5, 0);
        RunQueued();
    }
    // The exchange's end, from the event loop as a fetcher gives it; what
    // the failure report wrote meanwhile.
    std::string Answer(FetchResult result) {
        ::testing::internal::CaptureStderr();
        // Needs an exchange started earlier, since calling an empty `done` throws. The result is
        // captured by value, and `done` is looked up only when the loop runs the call.
        Backend().LoopPost([this, result] { exchanges.done(result); });
        RunQueued();
        return ::testing::internal::GetCapturedStderr();
    }
    // The user types into Курс.
    void Type(const wchar_t* text) {
        // Goes to the native control and not through TEdit::SetText, so the request meets it as a
        // change that it did not make.
        SendMessageW(field->Handle()->Handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    std::vector<std::string> FieldHints() { return Hints(form->Handle()->Handle); }

    QuietApplication application;
    Exchanges exchanges;
    // Empty stands for a dialog that was cancelled.
    std::optional<CalendarDate> dayTyped;
    std::unique_ptr<components::TForm> form;
    components::TEdit* field = nullptr;
    std::unique_ptr<WindowRateRequest> request;
};

TEST_F(WindowRateRequestTest, F5AsksTodaysAddressOnceAtATime) {
    EXPECT_EQ(exchanges.made, 0) << "nothing is made before the user asks";
    PressF5();
    EXPECT_TRUE(request->Running());
    // Both this key and the direct Request() come while the first exchange runs, so the list below
    // must still hold one address.
    PressF5();
    request->Request();
    EXPECT_EQ(exchanges.addresses, std::vector<std::string>{"https://localhost:8443/daily?date_req=17/03/2024"});
    Answer({Failure::kNone, 0, Document("17.03.2024")});
    EXPECT_FALSE(request->Running());
    PressF5();
    EXPECT_EQ(exchanges.addresses.size(), 2u) << "asked again once the first had ended";
    EXPECT_EQ(exchanges.made, 1) << "one fetcher for every request";
}

// The day asked is always 17.03.2024. A document of the 16th is accepted and its hint names both
// days, while one of the 18th is refused as later. Each failure must leave the 62,5 set
// beforehand.
TEST_F(WindowRateRequestTest, EachEndGivesTheRateWithItsDayOrOneFailureAndKeepsKurs) {
    struct Case {
        const char* what;
        FetchResult result;
        std::string field, hint, written;
    };
    const std::vector<Case> cases = {
        {"the day's document", {Failure::kNone, 0, Document("17.03.2024")}, "78,2", "Курс ЦБ РФ на 17.03.2024", ""},
        {"the day before's", {Failure::kNone, 0, Document("16.03.2024")}, "78,2",
         "Курс ЦБ РФ на 17.03.2024 (установлен на 16.03.2024)", ""},
        {"a later day's", {Failure::kNone, 0, Document("18.03.2024")}, "62,5", "",
         FailureMessage(Failure::kLaterDay) + ".\n"},
        {"an error of the server", {Failure::kHttpStatus, 503, {}}, "62,5", "",
         FailureMessage(Failure::kHttpStatus, 503) + ".\n"},
        {"not the bank's document", {Failure::kNone, 0, "<html></html>"}, "62,5", "",
         FailureMessage(Failure::kNotXml) + ".\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one field, so the number and hint of the case before are cleared; a
        // leftover 78,2 would otherwise spoil the check that a failure keeps Курс.
        field->SetText("62,5");
        Backend().ControlSetHint(field->Handle(), "");
        request->Request();
        EXPECT_EQ(Answer(c.result), c.written);
        EXPECT_EQ(field->Text(), c.field);
        // A cleared hint is expected to leave no tool at all, not a tool with an empty text.
        EXPECT_EQ(FieldHints(), c.hint.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.hint});
    }
}

TEST_F(WindowRateRequestTest, TheUsersChangeDropsTheAnswerAndTakesTheDayAway) {
    request->Request();
    Type(L"70");
    EXPECT_EQ(Answer({Failure::kHttpStatus, 500, {}}), "") << "no box for an answer the user overtook";
    EXPECT_EQ(field->Text(), "70");
    request->Request();
    Type(L"71");
    Answer({Failure::kNone, 0, Document("17.03.2024")});
    EXPECT_EQ(field->Text(), "71");

    request->Request();
    Answer({Failure::kNone, 0, Document("17.03.2024")});
    EXPECT_EQ(FieldHints(), std::vector<std::string>{"Курс ЦБ РФ на 17.03.2024"});
    // The hint names the day of the fetched 78,2, so it must go once the number is the user's own.
    Type(L"72");
    EXPECT_EQ(FieldHints(), std::vector<std::string>{});
}

TEST_F(WindowRateRequestTest, TheDayTypedIsTheDayAskedAndCancellingAsksNothing) {
    request->AskForDay();
    EXPECT_TRUE(exchanges.addresses.empty());
    // Day and month are padded to two digits: 1.7.1992 is asked as 01/07/1992 and shown in the
    // hint as 01.07.1992.
    dayTyped = CalendarDate{1, 7, 1992};
    request->AskForDay();
    EXPECT_EQ(exchanges.addresses, std::vector<std::string>{"https://localhost:8443/daily?date_req=01/07/1992"});
    Answer({Failure::kNone, 0, Document("01.07.1992")});
    EXPECT_EQ(FieldHints(), std::vector<std::string>{"Курс ЦБ РФ на 01.07.1992"});
}

// A box or dialog over the window disables it.
TEST_F(WindowRateRequestTest, AnAnswerWaitsWhileABoxIsOpenOverTheWindow) {
    field->SetText("62,5");
    request->Request();
    EnableWindow(form->Handle()->Handle, FALSE);
    EXPECT_EQ(Answer({Failure::kHttpStatus, 500, {}}), "");
    EXPECT_TRUE(request->Running()) << "the answer waits";
    ::testing::internal::CaptureStderr();
    // The capture starts before the window is enabled, so that the report cannot slip out unseen.
    // RunUntil then allows the request as many turns of the loop as it needs to notice, up to its
    // 10 s.
    EnableWindow(form->Handle()->Handle, TRUE);
    EXPECT_TRUE(RunUntil([this] { return !request->Running(); }));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), FailureMessage(Failure::kHttpStatus, 500) + ".\n");
    EXPECT_EQ(field->Text(), "62,5");

    // The same wait with a good answer: its 78,2 is held while the user types 70, and must be
    // dropped, not written, once the window is enabled again.
    request->Request();
    EnableWindow(form->Handle()->Handle, FALSE);
    Answer({Failure::kNone, 0, Document("17.03.2024")});
    Type(L"70");
    EnableWindow(form->Handle()->Handle, TRUE);
    EXPECT_TRUE(RunUntil([this] { return !request->Running(); }));
    EXPECT_EQ(field->Text(), "70") << "the user changed Курс while the answer waited";
}

TEST_F(WindowRateRequestTest, TheExchangeEndsWithTheRequest) {
    request->Request();
    request.reset();
    EXPECT_EQ(exchanges.destroyed, 1);
    // The field outlives the request here, so a change must no longer reach the destroyed object;
    // the test passes if this line does no harm.
    Type(L"70");
}

}  // namespace
}  // namespace official_rate
