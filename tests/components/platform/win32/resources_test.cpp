// The executable's own resources on Windows (resources/windows/), linked
// into this test program as into the program: the icon group MAINICON, the
// manifest and the version resource with the project's version.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/platform/win32/internal.h"
#include "components/platform/win32/wide_text.h"
#include "tests/components/platform/win32/backend_fixture.h"

namespace components::platform::win32::testing {
namespace {

// Reads one string from the version resource of the running executable, found by its own path.
// Each step that fails gives a text in parentheses instead, so a failed comparison shows which
// step it was.
std::string VersionString(const wchar_t* name) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(self, &ignored);
    if (!size) return "(no version resource)";
    std::vector<unsigned char> info(size);
    if (!GetFileVersionInfoW(self, 0, size, info.data())) return "(unreadable)";
    void* value = nullptr;
    UINT length = 0;
    // The block is named by language and code page in hex: 0419 is Russian, 04B0 is 1200, UTF-16.
    // Strings stored under another pair are reported as missing.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\041904B0\\") + name;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) return "(missing)";
    // For a string value the length counts characters with the closing null, so 12 means 11 of
    // text; the zero length ruled out above would wrap round here.
    return Utf8(std::wstring(static_cast<const wchar_t*>(value), length - 1));
}

TEST(Resources, TheVersionResourceNamesTheProductAndItsVersion) {
    EXPECT_EQ(VersionString(L"ProductName"), "Рублемер");
    EXPECT_EQ(VersionString(L"FileDescription"), "Рублемер");
    EXPECT_EQ(VersionString(L"ProductVersion"), RUBLEMER_TEST_VERSION);
    EXPECT_EQ(VersionString(L"FileVersion"), RUBLEMER_TEST_VERSION);
    EXPECT_EQ(VersionString(L"CompanyName"), "Рублемер developers");
    EXPECT_EQ(VersionString(L"OriginalFilename"), "rublemer.exe");
}

TEST(Resources, TheManifestAsksForTheCurrentControlsAndPerMonitorDensity) {
    // An executable's own manifest has the resource ID 1.
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    ASSERT_NE(found, nullptr);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    // Resource data has no closing null, so its size bounds the string. The searches below compare
    // bytes: the version attribute must follow the name after exactly one space.
    const std::string manifest(bytes, SizeofResource(nullptr, found));
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos);
    EXPECT_NE(manifest.find("asInvoker"), std::string::npos);
}

using ApplicationIcon = BackendTest;

TEST_F(ApplicationIcon, IsTheIconGroupMainIcon) {
    ASSERT_NE(FindResourceW(nullptr, L"MAINICON", MAKEINTRESOURCEW(14)), nullptr);  // RT_GROUP_ICON
    ProgramWindow w;
    const HICON big = reinterpret_cast<HICON>(SendMessageW(w.Handle(), WM_GETICON, ICON_BIG, 0));
    const HICON small = reinterpret_cast<HICON>(SendMessageW(w.Handle(), WM_GETICON, ICON_SMALL, 0));
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    // LoadIconW gives the same shared handle for a stock icon each time, so comparing handles
    // tells whether the window has merely the default one.
    EXPECT_NE(big, LoadIconW(nullptr, IDI_APPLICATION));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(big, &info));
    BITMAP bitmap{};
    // A monochrome icon has no colour bitmap; its mask is twice as high but equally wide, so only
    // the width is compared.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(SM_CXICON));
    // GetIconInfo makes copies of both bitmaps, which the caller must delete; the icon itself
    // stays with the window.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
}

}  // namespace
}  // namespace components::platform::win32::testing
