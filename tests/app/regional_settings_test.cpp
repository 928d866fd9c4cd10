// The regional settings: which locale is the user's default for number
// formats, its decimal separator, and following GNOME's Formats setting
// while the program runs, within the process and from another process.
// GLib first: Qt's `signals` keyword would clash with its headers.
#include <gio/gio.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <pthread.h>

#include "app/qt/gnome_region_setting.h"
#include "app/qt/locale_settings.h"
#include "app/regional_settings.h"
#include "conversion/conversion.h"
#include "support/run_to_end.h"

namespace {

struct SeparatorCase {
    const char* locale;
    const char* separator;
};

class LocaleSeparator : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(LocaleSeparator, ComesFromQtsLocaleData) {
    EXPECT_EQ(app::LocaleDecimalSeparator(GetParam().locale), GetParam().separator);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleSeparator,
                         ::testing::Values(SeparatorCase{"ru_RU.UTF-8", ","},
                                           SeparatorCase{"de_DE", ","},
                                           SeparatorCase{"de_DE.UTF-8@euro", ","},
                                           SeparatorCase{"en_US.UTF-8", "."},
                                           SeparatorCase{"de_CH", "."},
                                           SeparatorCase{"ar_EG", "٫"},
                                           SeparatorCase{"C", "."},
                                           SeparatorCase{"C.UTF-8", "."},
                                           SeparatorCase{"POSIX", "."},
                                           SeparatorCase{"", "."}));

TEST(UserDefaultLocale, IsGnomesFormatsSettingWhenItNamesOneElseTheEnvironments) {
    EXPECT_EQ(app::UserDefaultLocale("ru_RU.UTF-8", "en_US.UTF-8"), "ru_RU.UTF-8");
    EXPECT_EQ(app::UserDefaultLocale("", "en_US.UTF-8"), "en_US.UTF-8");
    EXPECT_EQ(app::UserDefaultLocale("", ""), "");
}

// Sets environment variables for one test and restores them afterwards.
class Environment {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second ? ::setenv(it->first, it->second->c_str(), 1) : ::unsetenv(it->first);
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

struct EnvironmentCase {
    const char* all;
    const char* numeric;
    const char* lang;
    const char* expected;
};

class EnvironmentLocale : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(EnvironmentLocale, IsLcAllThenLcNumericThenLang) {
    Environment env;
    env.Set("LC_ALL", GetParam().all);
    env.Set("LC_NUMERIC", GetParam().numeric);
    env.Set("LANG", GetParam().lang);
    EXPECT_EQ(app::EnvironmentLocale(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, EnvironmentLocale,
    ::testing::Values(EnvironmentCase{"ru_RU.UTF-8", "en_US.UTF-8", "de_CH", "ru_RU.UTF-8"},
                      EnvironmentCase{"", "en_US.UTF-8", "ru_RU.UTF-8", "en_US.UTF-8"},
                      EnvironmentCase{nullptr, nullptr, "ru_RU.UTF-8", "ru_RU.UTF-8"},
                      EnvironmentCase{nullptr, nullptr, nullptr, ""}));

// Lets the event loop deliver the change, for up to ten seconds.
bool SeparatorBecomes(const std::string& separator) {
    return QTest::qWaitFor([&] { return conversion::DecimalSeparator() == separator; }, 10000);
}

// GSettings of GNOME's locale schema as another program would use them.
class RegionKey {
public:
    RegionKey() : settings_(g_settings_new("org.gnome.system.locale")) {}
    ~RegionKey() { g_object_unref(settings_); }
    void Set(const char* value) { g_settings_set_string(settings_, "region", value); }

private:
    GSettings* settings_;
};

class FollowingTheSetting : public ::testing::Test {
protected:
    void SetUp() override {
        env_.Set("LC_ALL", "en_US.UTF-8");
        conversion::SetDecimalSeparator(".");
    }
    Environment env_;
    int argc_ = 1;
    char name_[32] = "regional_settings_tests";
    char* argv_[2] = {name_, nullptr};
};

// Runs with GSETTINGS_BACKEND=memory: private to this process.
TEST_F(FollowingTheSetting, AChangedKeyChangesTheSeparatorThroughTheEventLoop) {
    QCoreApplication application(argc_, argv_);
    RegionKey key;
    key.Set("");
    app::RegionalSettings settings;
    EXPECT_EQ(conversion::DecimalSeparator(), ".");
    key.Set("ru_RU.UTF-8");
    EXPECT_TRUE(SeparatorBecomes(","));
    key.Set("de_CH.UTF-8");
    EXPECT_TRUE(SeparatorBecomes("."));
    env_.Set("LC_ALL", "de_DE.UTF-8");
    key.Set("");
    EXPECT_TRUE(SeparatorBecomes(","));
}

TEST_F(FollowingTheSetting, StartsFromTheSettingThatHoldsAtStartUp) {
    QCoreApplication application(argc_, argv_);
    RegionKey key;
    key.Set("ru_RU.UTF-8");
    app::RegionalSettings settings;
    EXPECT_EQ(conversion::DecimalSeparator(), ",");
    key.Set("");
}

// Runs with GSETTINGS_BACKEND=keyfile: `gsettings set`, another process,
// writes the setting and this process, listening, follows it.
TEST_F(FollowingTheSetting, ASettingChangedByAnotherProgramReachesTheRunningProgram) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    env_.Set("XDG_CONFIG_HOME", config.path().toUtf8().constData());
    QCoreApplication application(argc_, argv_);
    app::RegionalSettings settings;
    ASSERT_EQ(conversion::DecimalSeparator(), ".");
    const test::ProgramRun gsettings =
        test::RunToEnd("gsettings", {"set", "org.gnome.system.locale", "region", "ru_RU.UTF-8"});
    ASSERT_TRUE(gsettings.finished);
    ASSERT_EQ(gsettings.exitCode, 0) << gsettings.standardError;
    EXPECT_TRUE(SeparatorBecomes(","));
}

// Runs with no schemas to be found: GSettings must not abort, and the
// environment decides.
TEST_F(FollowingTheSetting, WithoutGnomesSchemaTheEnvironmentDecides) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    ASSERT_TRUE(!source || !g_settings_schema_source_lookup(source, "org.gnome.system.locale", TRUE))
        << "this test runs where no schema can be found";
    env_.Set("LC_ALL", "ru_RU.UTF-8");
    app::GnomeRegionSetting region([] {});
    EXPECT_EQ(region.Value(), "");
    app::RegionalSettings settings;
    EXPECT_EQ(conversion::DecimalSeparator(), ",");
}

// GLib ends the process with a signal when it cannot start a thread; once
// GIO is loaded for the setting, the program ends with exit code 1 and the
// reason instead, as when Qt cannot start one. Here GLib really fails: no
// stack as large as the default that this child asks for can be mapped.
TEST(GnomeRegionSettingDeathTest, AThreadGlibCannotStartEndsTheProgramWithExitCodeOneAndTheReason) {
    if (std::getenv("RUBLEMER_EMULATED")) GTEST_SKIP() << "the test runs under an emulator, which cannot start it again";
    // Far more than the address space holds: 64 TiB, or on a 32-bit
    // processor all of it but 64 MiB.
    const auto unmappable = static_cast<std::size_t>(std::min<std::uint64_t>(
        std::uint64_t(1) << 46, std::numeric_limits<std::size_t>::max() - (std::size_t(64) << 20)));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("GSETTINGS_BACKEND", "memory", 1);
            const app::GnomeRegionSetting region([] {});
            pthread_attr_t defaults;
            pthread_attr_init(&defaults);
            pthread_attr_setstacksize(&defaults, unmappable);
            pthread_setattr_default_np(&defaults);
            g_thread_unref(g_thread_new("worker", [](gpointer) -> gpointer { return nullptr; }, nullptr));
            std::exit(3);
        },
        ::testing::ExitedWithCode(1),
        "^Exception EOutOfResources in module regional_settings_tests at [0-9A-F]+\\.\r\n"
        "Cannot start a thread: Resource temporarily unavailable\\.\r\n$");
}

}  // namespace
