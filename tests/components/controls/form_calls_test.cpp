// TForm as its platform sees it: what the window asks of the platform's
// table for its place on the usable area, its tab order, the focus moving
// through it with wrap-around, scrolling the focused control into view,
// and a close.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "components/controls/button.h"
#include "components/controls/edit.h"
#include "components/controls/form.h"
#include "components/controls/label.h"
#include "tests/support/fake_platform.h"

namespace {

using components::platform::Rect;
using test::FakePlatform;

// Drives TForm against a fake platform that records each call as a line of text, and compares
// those lines with the expected ones. The fake is shared by all tests, hence the reset on both
// sides of each.
class FormCalls : public ::testing::Test {
protected:
    void SetUp() override { FakePlatform::Get().Reset(); }
    void TearDown() override { FakePlatform::Get().Reset(); }

    static std::string Calls(std::initializer_list<std::string_view> names) {
        return FakePlatform::Joined(FakePlatform::Get().CallsOf(names));
    }
    // Drops only the recorded calls; settings such as the usable area stay, which Reset would not
    // promise.
    static void Forget() { FakePlatform::Get().Calls.clear(); }
};

// A window whose stored frame is `stored`, on a screen whose usable area is `area`.
struct PlacementCase {
    const char* name;
    Rect stored;
    Rect area;
    // Position and size as the fake writes them: "left,top widthxheight".
    const char* placed;
};

// Each case stores a frame, loads the form and checks where the window is placed.
class WindowPlacement : public FormCalls, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(WindowPlacement, PutsTheFrameOnTheUsableAreaOfItsScreen) {
    const PlacementCase& c = GetParam();
    FakePlatform::Get().AvailableArea = c.area;
    components::TForm form;
    form.SetDesignedLeft(c.stored.Left);
    form.SetDesignedTop(c.stored.Top);
    form.SetOuterWidth(c.stored.Width);
    form.SetOuterHeight(c.stored.Height);
    // The setters may have made calls of their own; clearing the record here leaves only what
    // Loaded asks for.
    Forget();
    form.Loaded();
    const int id = form.Handle()->Id;
    // The area is asked for at the stored top left corner, which is what picks the screen, and the
    // window is then placed once.
    EXPECT_EQ(Calls({"ScreenAvailableArea", "WindowPlace"}),
              "ScreenAvailableArea " + std::to_string(c.stored.Left) + "," + std::to_string(c.stored.Top) +
                  "\nWindowPlace " + std::to_string(id) + " " + c.placed + "\n");
}

// A frame that overhangs is moved before it is cut: with an area 640 by 400, left becomes 640 -
// 427 = 213 and top 400 - 317 = 83. A side longer than the area is cut to it and starts at its
// edge, each direction on its own: "WiderOnly" gets left 100 and width 400 but keeps top 161 and
// height 317.
INSTANTIATE_TEST_SUITE_P(
    Screens, WindowPlacement,
    ::testing::Values(
        PlacementCase{"FitsWhereStored", {414, 161, 427, 317}, {0, 0, 1280, 1024}, "414,161 427x317"},
        PlacementCase{"OverhangsRightAndBottom", {414, 161, 427, 317}, {0, 0, 640, 400}, "213,83 427x317"},
        PlacementCase{"LeftOfAndAboveTheArea", {-50, -20, 427, 317}, {0, 30, 800, 600}, "0,30 427x317"},
        PlacementCase{"LargerThanTheArea", {414, 161, 427, 317}, {0, 0, 320, 240}, "0,0 320x240"},
        PlacementCase{"WiderOnly", {414, 161, 427, 317}, {100, 50, 400, 600}, "100,161 400x317"},
        PlacementCase{"OnASecondScreen", {1500, 400, 427, 317}, {1280, 300, 320, 240}, "1280,300 320x240"}),
    [](const auto& info) { return std::string(info.param.name); });

// Label1, then Edit1, Edit2, Button1, Button2 in tab order 0 to 3, created
// in another order: the tab order is the stored one.
class TabOrder : public FormCalls {
protected:
    // Creates a control, sets it up and hands it to the form. The form owns it from then on, so
    // the returned pointer is good only while `form` lives.
    template <class T>
    T* Add(const char* name, int tabOrder, Rect bounds) {
        auto control = std::make_unique<T>(&form);
        T* raw = control.get();
        raw->SetName(name);
        // A negative order means that none is set, as for the label, which takes no focus.
        if (tabOrder >= 0) raw->SetTabOrder(tabOrder);
        raw->SetBoundsRect(bounds);
        form.InsertControl(std::move(control));
        return raw;
    }
    void SetUp() override {
        // This override replaces the base's SetUp, so the reset has to be called explicitly,
        // before any control is added.
        FormCalls::SetUp();
        Add<components::TLabel>("Label1", -1, {32, 40, 30, 13});
        button2 = Add<components::TButton>("Button2", 3, {152, 136, 97, 33});
        edit1 = Add<components::TEdit>("Edit1", 0, {64, 40, 121, 21});
        button1 = Add<components::TButton>("Button1", 2, {24, 136, 97, 33});
        edit2 = Add<components::TEdit>("Edit2", 1, {64, 80, 121, 21});
        // Comes last, once all controls are in: the tests below expect a single tab order and a
        // single scroll range for the whole set.
        form.Loaded();
    }
    std::string Focused() const {
        const components::platform::Control* focus = form.Handle()->Focus;
        return focus ? focus->Name : "none";
    }
    // The focus after each of `moves` (true: Tab, false: Shift+Tab).
    std::string Walk(std::initializer_list<bool> moves) {
        // The path starts with the focus before any move, so n moves give n + 1 names.
        std::string path = Focused();
        for (bool forward : moves) {
            form.SelectNext(forward);
            path += " " + Focused();
        }
        return path;
    }

    components::TForm form;
    components::TEdit* edit1 = nullptr;
    components::TEdit* edit2 = nullptr;
    components::TButton* button1 = nullptr;
    components::TButton* button2 = nullptr;
};

TEST_F(TabOrder, IsTheStoredOrderOfTheControlsThatTakeTheFocusAndTheFirstHasIt) {
    const std::string id = std::to_string(form.Handle()->Id);
    EXPECT_EQ(Calls({"WindowSetTabOrder"}), "WindowSetTabOrder " + id + " Edit1 Edit2 Button1 Button2\n");
    // Loading puts the focus on the first control in the order, with "program" as the reason,
    // unlike the "tab" and "backtab" of SelectNext.
    EXPECT_EQ(Calls({"ControlSetFocus"}), "ControlSetFocus Edit1 program\n");
}

TEST_F(TabOrder, TabAndShiftTabWrapAround) {
    EXPECT_EQ(Walk({true, true, true, true, true}), "Edit1 Edit2 Button1 Button2 Edit1 Edit2");
    // Goes on from where the first walk ended, Edit2, and passes from Edit1 back to Button2.
    EXPECT_EQ(Walk({false, false, false}), "Edit2 Edit1 Button2 Button1");
}

TEST_F(TabOrder, SkipsControlsThatCannotTakeTheFocus) {
    // Leaves Edit1 and Button1 as the only stops, one control being disabled and the other hidden.
    // From Edit1, three steps forward give Button1, Edit1, Button1, and one step back gives Edit1.
    edit2->SetEnabled(false);
    button2->SetVisible(false);
    EXPECT_EQ(Walk({true, true, true, false}), "Edit1 Button1 Edit1 Button1 Edit1");
}

TEST_F(TabOrder, TellsWhyTheFocusMoved) {
    Forget();
    form.SelectNext(true);
    form.SelectNext(false);
    EXPECT_EQ(Calls({"ControlSetFocus"}), "ControlSetFocus Edit2 tab\nControlSetFocus Edit1 backtab\n");
}

TEST_F(TabOrder, ScrollsTheControlThatTakesTheFocusIntoView) {
    const std::string id = std::to_string(form.Handle()->Id);
    Forget();
    // Backward from Edit1 wraps to Button2, and forward from there wraps to Edit1, so the two
    // rectangles are Button2's and then Edit1's.
    form.SelectNext(false);
    form.SelectNext(true);
    EXPECT_EQ(Calls({"WindowScrollIntoView"}),
              "WindowScrollIntoView " + id + " 152,136 97x33\nWindowScrollIntoView " + id + " 64,40 121x21\n");
}

TEST_F(TabOrder, ScrollRangeReachesTheFurthestEdgesOfTheVisibleControls) {
    const std::string id = std::to_string(form.Handle()->Id);
    // Button2 sets both edges: 152 + 97 = 249 and 136 + 33 = 169. The range is sent once, not once
    // per control added.
    EXPECT_EQ(Calls({"WindowSetScrollRange"}), "WindowSetScrollRange " + id + " 249x169\n");
}

// A control that grows past the others (a label fitted to a long result
// line), or is hidden, after the window is loaded: the range follows.
TEST_F(TabOrder, ScrollRangeFollowsAControlThatGrowsOrIsHidden) {
    const std::string id = std::to_string(form.Handle()->Id);
    Forget();
    // The right edge becomes 64 + 400 = 464, while the bottom, 101, stays above Button2's 169.
    // Hiding the control then takes the width back to 249, with one call for each change.
    edit2->SetBoundsRect({64, 80, 400, 21});
    edit2->SetVisible(false);
    EXPECT_EQ(Calls({"WindowSetScrollRange"}),
              "WindowSetScrollRange " + id + " 464x169\nWindowSetScrollRange " + id + " 249x169\n");
}

// An empty answer and a false one differ: without an owner the form closes, while an owner that
// says false keeps it open.
struct CloseCase {
    const char* name;
    // What the window's owner answers; none: the form has no owner.
    std::optional<bool> ownerAnswer;
    bool openAfterwards;
};

class CloseRequest : public FormCalls, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseRequest, AsksTheOwnerWhoseAnswerDecides) {
    components::TForm form;
    int asked = 0;
    if (GetParam().ownerAnswer)
        form.SetOnCloseRequest([&asked, answer = *GetParam().ownerAnswer] {
            ++asked;
            return answer;
        });
    // The window has to be open first, or a window that was hidden all along would pass as closed.
    FakePlatform::Table().WindowShow(form.Handle(), components::platform::ShowCommand::Normal);
    form.Close();
    EXPECT_EQ(form.Handle()->Visible, GetParam().openAfterwards);
    EXPECT_EQ(asked, GetParam().ownerAnswer ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Owners, CloseRequest,
                         ::testing::Values(CloseCase{"NoOwner", std::nullopt, false},
                                           CloseCase{"OwnerLetsItClose", true, false},
                                           CloseCase{"OwnerKeepsItOpen", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormCalls, TellsThePlatformItsNameAndCaption) {
    components::TForm form;
    form.SetName("Form1");
    form.SetCaption("Рублемер");
    // The caption goes out as a call to the platform's table, while the name is read from the
    // window's handle.
    EXPECT_EQ(form.Handle()->Name, "Form1");
    EXPECT_EQ(Calls({"WindowSetTitle"}), "WindowSetTitle " + std::to_string(form.Handle()->Id) + " Рублемер\n");
}

}  // namespace
