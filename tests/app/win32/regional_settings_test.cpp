// The regional settings on Windows: the user's separator read at start-up,
// and again at every WM_SETTINGCHANGE, from which the next Пересчет reads
// and writes numbers with it; nothing already shown is rewritten.

#include <windows.h>

#include <gtest/gtest.h>

#include "app/regional_settings.h"
#include "components/platform/platform.h"
#include "conversion/conversion.h"

namespace {

using components::platform::Backend;

// Each test starts the platform backend, puts a chosen decimal separator into the user's real
// Windows settings, and builds the settings object that carries it into the conversion module.
// ChangeTo then plays the part of Control Panel, and the tests read the outcome from the
// conversion module. The guard is declared before the settings object, so the object ends first
// and the user's own separator comes back last.
struct QuietApplication : components::platform::ApplicationSink {
    void SessionEnding() override {}
    void InputArriving() override {}
};

// The user's separator while it lives, given back afterwards.
class UserSeparator {
public:
    explicit UserSeparator(const wchar_t* separator) {
        // The old value must be read before Set, or the destructor would give back the test's
        // separator. The 16 is saved_'s size in characters, terminator included.
        GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, saved_, 16);
        Set(separator);
    }
    ~UserSeparator() { SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_); }
    UserSeparator(const UserSeparator&) = delete;
    UserSeparator& operator=(const UserSeparator&) = delete;
    void Set(const wchar_t* separator) { SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator); }

private:
    wchar_t saved_[16] = L".";
};

// As Control Panel does: the setting written, then the change broadcast.
void ChangeTo(UserSeparator& user, const wchar_t* separator) {
    user.Set(separator);
    DWORD_PTR result = 0;
    // A send, unlike a post, waits until the windows have handled the message or the 5000 ms
    // allowed to each run out, so a test can look at the result on its next line.
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"), SMTO_ABORTIFHUNG,
                        5000, &result);
}

class RegionalSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        int argc = 0;
        Backend().ApplicationStart(argc, nullptr, application_);
    }
    void TearDown() override {
        Backend().ApplicationEnd();
        // The separator is shared by the whole process, so it is set back for the tests that
        // follow.
        conversion::SetDecimalSeparator(".");
    }
    QuietApplication application_;
};

TEST_F(RegionalSettingsTest, EachChangeTakesEffectAtTheNextRecalculation) {
    UserSeparator user(L",");
    app::RegionalSettings settings;
    EXPECT_EQ(conversion::Recalculate("62,5", "3"), "3 $ = 187,5 руб.");
    const std::string shown = conversion::Recalculate("62,5", "3");
    ChangeTo(user, L".");
    EXPECT_EQ(shown, "3 $ = 187,5 руб.") << "what is shown stays as it was";
    EXPECT_EQ(conversion::Recalculate("62.5", "3"), "3 $ = 187.5 руб.");
    ChangeTo(user, L",");
    EXPECT_EQ(conversion::Recalculate("62,5", "1,5"), "1,5 $ = 93,75 руб.");
}

TEST_F(RegionalSettingsTest, ASeparatorOfMoreThanOneCharacterIsTheFullStop) {
    UserSeparator user(L",");
    app::RegionalSettings settings;
    ChangeTo(user, L"..");
    // Two full stops are not used as they stand but give one. The comma afterwards shows that
    // later changes are still followed.
    EXPECT_EQ(conversion::DecimalSeparator(), ".");
    ChangeTo(user, L",");
    EXPECT_EQ(conversion::DecimalSeparator(), ",");
}

TEST_F(RegionalSettingsTest, NoLongerFollowedOnceItEnds) {
    UserSeparator user(L",");
    {
        app::RegionalSettings settings;
        EXPECT_EQ(conversion::DecimalSeparator(), ",");
    }
    ChangeTo(user, L".");
    // The user's separator is a full stop by now, yet the comma stays: the end of the settings
    // object does not reset it, and the broadcast no longer reaches it.
    EXPECT_EQ(conversion::DecimalSeparator(), ",");
}

}  // namespace
