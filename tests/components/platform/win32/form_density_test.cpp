// The program's window on a monitor of another density: built from its
// definition, then told WM_DPICHANGED as Windows tells a per-monitor aware
// window that moves to such a monitor. The window takes the suggested size
// and its controls and font are laid out again from the definition, as a
// window opened on that monitor is laid out at load.

#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "components/controls/control.h"
#include "components/controls/edit.h"
#include "components/controls/label.h"
#include "components/platform/win32/internal.h"
#include "components/platform/win32/wide_text.h"
#include "tests/components/platform/win32/backend_fixture.h"
#include "ui/Unit1.h"
#include "ui/picture_kinds.h"

namespace components::platform::win32::testing {
namespace {

// The window's own layout: each control's bounds as the layer holds them
// and where its window is in the client area (scrolling added back), the
// height of its font, and the scroll range.
std::string Layout(const TForm1& form) {
    std::ostringstream out;
    HWND window = form.Handle()->Handle;
    const POINT scrolled{GetScrollPos(window, SB_HORZ), GetScrollPos(window, SB_VERT)};
    for (const TControl* c : form.Controls()) {
        const Rect b = c->BoundsRect();
        HWND hwnd = c->Handle()->Handle;
        RECT placed;
        GetWindowRect(hwnd, &placed);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof(font), &font);
        out << c->Name() << " " << b.Left << "," << b.Top << " " << b.Width << "x" << b.Height << " placed "
            << placed.left + scrolled.x << "," << placed.top + scrolled.y << " " << placed.right - placed.left << "x"
            << placed.bottom - placed.top << " font " << font.lfHeight << "\n";
    }
    SCROLLINFO h{}, v{};
    h.cbSize = v.cbSize = sizeof(SCROLLINFO);
    h.fMask = v.fMask = SIF_RANGE;
    GetScrollInfo(window, SB_HORZ, &h);
    GetScrollInfo(window, SB_VERT, &v);
    out << "range " << h.nMax + 1 << "x" << v.nMax + 1 << "\n";
    return out.str();
}

TScreenMetrics Screen(int pixelsPerInch) {
    TScreenMetrics screen = TScreenMetrics::Current();
    screen.PixelsPerInch = pixelsPerInch;
    return screen;
}

RECT OuterRect(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return r;
}

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

// Tells the window it is now on a monitor of `dpi`, with the outer size
// scaled as Windows suggests it; returns the suggested rectangle.
RECT MoveToDensity(HWND window, int fromDpi, int dpi) {
    const RECT now = OuterRect(window);
    const RECT suggested{now.left, now.top, now.left + MulDiv(now.right - now.left, dpi, fromDpi),
                         now.top + MulDiv(now.bottom - now.top, dpi, fromDpi)};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    return suggested;
}

class FormDensityTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        ui::RegisterPictureKinds();
    }
    const int start = Ops().ScreenPixelsPerInch();
};

// Whatever densities it passed through, the window is laid out as one
// opened on the last monitor: the same bounds, places and font, nothing
// drifted by the way; the window font is the definition's 8 points at the
// new density (-11 at 96 dpi, by the load's MulDiv rule).
TEST_F(FormDensityTest, TheWindowIsLaidOutAgainAsIfOpenedOnTheNewMonitor) {
    const struct {
        std::vector<int> densities;
        int fontHeight;
    } cases[] = {
        {{144}, -17}, {{120}, -14}, {{192}, -22}, {{144, 96}, -11}, {{120, 192, 144}, -17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.densities));
        TForm1 moved(Screen(start));
        HWND window = moved.Handle()->Handle;
        const std::string before = Layout(moved);
        int from = start;
        RECT suggested{};
        for (int dpi : c.densities) {
            suggested = MoveToDensity(window, from, dpi);
            from = dpi;
        }
        EXPECT_EQ(Text(OuterRect(window)), Text(suggested)) << "the suggested rectangle taken";
        const TForm1 opened(Screen(c.densities.back()));
        EXPECT_EQ(Layout(moved), Layout(opened));
        EXPECT_EQ(moved.WindowFont().Height, c.fontHeight);
        if (c.densities.back() == start) {
            EXPECT_EQ(Layout(moved), before);
        } else {
            EXPECT_NE(Layout(moved), before);
        }
    }
}

// The texts, the focus, the selection in the focused field and the
// visibility of the focused control survive the change; the result line
// fits its text in the new font.
TEST_F(FormDensityTest, TextsFocusAndTheScrolledPartStaySensible) {
    TForm1 form(Screen(start));
    HWND window = form.Handle()->Handle;
    Ops().WindowShow(form.Handle(), ShowCommand::Normal);
    SetForegroundWindow(window);
    form.Edit1->SetText("62,5");
    form.Edit2->SetText("12345");
    form.Label3->SetCaption("12345 $ = 771562,5 руб.");
    // Too small for its controls, Edit2 focused at its lower edge.
    SetWindowPos(window, nullptr, 0, 0, 200, 120, SWP_NOMOVE | SWP_NOZORDER);
    form.Edit2->SetFocus(FocusReason::Program);
    ASSERT_TRUE(RunUntil([&] { return GetFocus() == form.Edit2->Handle()->Handle; }));
    SendMessageW(form.Edit2->Handle()->Handle, EM_SETSEL, 1, 3);
    const POINT scrolledBefore{GetScrollPos(window, SB_HORZ), GetScrollPos(window, SB_VERT)};
    ASSERT_GT(scrolledBefore.y, 0) << "the window scrolls to show Edit2";

    MoveToDensity(window, start, start * 2);
    RunQueued();
    EXPECT_EQ(form.Edit1->Text(), "62,5");
    EXPECT_EQ(form.Edit2->Text(), "12345");
    EXPECT_EQ(form.Label3->Caption(), "12345 $ = 771562,5 руб.");
    EXPECT_EQ(GetFocus(), form.Edit2->Handle()->Handle);
    DWORD selStart = 0, selEnd = 0;
    SendMessageW(form.Edit2->Handle()->Handle, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                 reinterpret_cast<LPARAM>(&selEnd));
    EXPECT_EQ(std::to_string(selStart) + "-" + std::to_string(selEnd), "1-3");
    const Size extent = Backend().ControlTextExtent(form.Label3->Handle(), "12345 $ = 771562,5 руб.", TextFormat{});
    EXPECT_EQ(form.Label3->Width(), extent.Width);
    EXPECT_EQ(form.Label3->Height(), extent.Height);
    // Edit2 is seen whole, the client area scrolled as far down as before
    // at the new scale, no further than it needs.
    RECT edit, client;
    GetWindowRect(form.Edit2->Handle()->Handle, &edit);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&edit), 2);
    GetClientRect(window, &client);
    RECT seen{};
    IntersectRect(&seen, &edit, &client);
    EXPECT_EQ(Text(seen), Text(edit));
    EXPECT_GE(GetScrollPos(window, SB_VERT), scrolledBefore.y);
}

}  // namespace
}  // namespace components::platform::win32::testing
