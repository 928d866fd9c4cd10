// Definitions the window cannot be built from: each fails with EReadError
// (or EResNotFound) and a message that names the fault, never a crash.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "components/definition/component_reader.h"
#include "components/definition/component_writer.h"
#include "components/definition/exceptions.h"
#include "components/loader/form_loader.h"
#include "tests/support/qt_widgets.h"
#include "tests/components/loader/test_form.h"
#include "tests/ui/window_fixture.h"

namespace {

using namespace components;

// A window class for which no definition is embedded.
class TFormWithoutDefinition : public TForm {
};

using window_test::Child;
using window_test::Load;
using window_test::RealDefinition;
using window_test::TTestForm;

// The message of the EReadError that loading the changed definition gives.
std::string LoadError(const std::function<void(ComponentRecord&)>& change) {
    // The change is made to a local record, so one case leaves nothing behind for the next.
    ComponentRecord record = RealDefinition();
    change(record);
    TTestForm form;
    try {
        // Other exception types are not caught and fail the test, so a fault has to surface as
        // EReadError to be compared at all.
        Load(form, record);
    } catch (const EReadError& e) {
        return e.Message();
    }
    return "(no error)";
}

TEST(Loader, BuildsTheWindowIntoAnyClassWithItsFieldsAndBindsOnClick) {
    TTestForm form;
    Load(form, RealDefinition());
    // The later lines go through this pointer, so a field left unset ends the test here.
    ASSERT_NE(form.Button1, nullptr);
    EXPECT_EQ(W(form.Button1)->objectName(), "Button1");
    W(form.Button1)->click();
    W(form.Button1)->click();
    // Two clicks have to count as two: a handler bound twice would give four, one not bound would
    // give none.
    EXPECT_EQ(form.clicks, 2);
    EXPECT_EQ(form.Image1->Picture().Width(), 640);
    EXPECT_EQ(form.Image1->Picture().Height(), 480);
}

struct Fault {
    const char* name;
    // Edits a definition that loads without it, so the message can be put down to this edit.
    std::function<void(ComponentRecord&)> change;
    std::string message;
};

class LoaderFaults : public testing::TestWithParam<Fault> {};

TEST_P(LoaderFaults, FailWithAReadErrorThatNamesIt) { EXPECT_EQ(LoadError(GetParam().change), GetParam().message); }

// Some cases pick a property by its position: the first of Button1 is Left, index 5 of the window
// is Color, and the last of Button2 and of Label1 are OnClick and FocusControl. A definition that
// stores its properties in another order would break them. TEdit in FieldOfAnotherClass is a known
// class, so the load gets past the class lookup and fails at the field's type.
// TwoControlsOfOneName appends a copy of an element of the same vector, which push_back allows.
INSTANTIATE_TEST_SUITE_P(
    Definitions, LoaderFaults,
    testing::Values(
        Fault{"WrongWindowClass", [](ComponentRecord& r) { r.ClassName = "TForm2"; },
              "The window definition is of class TForm2, not TTestForm"},
        Fault{"UnknownClass", [](ComponentRecord& r) { Child(r, "Label3").ClassName = "TMemo"; },
              "Class TMemo not found"},
        Fault{"WindowClassAsControl", [](ComponentRecord& r) { Child(r, "Label3").ClassName = "TForm"; },
              "Class TForm not found"},
        Fault{"UnknownField", [](ComponentRecord& r) { Child(r, "Label3").Name = "Label4"; },
              "Field TTestForm.Label4 not found"},
        Fault{"FieldOfAnotherClass", [](ComponentRecord& r) { Child(r, "Label3").ClassName = "TEdit"; },
              "Field TTestForm.Label3 is not a TEdit"},
        Fault{"FieldWithoutControl",
              [](ComponentRecord& r) { std::erase_if(r.Children, [](auto& c) { return c.Name == "Image1"; }); },
              "Field TTestForm.Image1 has no control in the window definition"},
        Fault{"ControlWithoutName", [](ComponentRecord& r) { Child(r, "Label3").Name = ""; },
              "A TLabel of the window has no name"},
        Fault{"TwoControlsOfOneName", [](ComponentRecord& r) { r.Children.push_back(Child(r, "Edit2")); },
              "A control named \"Edit2\" already exists"},
        Fault{"UnknownProperty",
              [](ComponentRecord& r) { Child(r, "Edit1").Properties.push_back({"Caption", std::string("x")}); },
              "Error reading Edit1.Caption: Property Caption does not exist"},
        Fault{"UnknownWindowProperty", [](ComponentRecord& r) { r.Properties.push_back({"Menu", Identifier{"M"}}); },
              "Error reading Form1.Menu: Property Menu does not exist"},
        Fault{"ControlPropertyOnTheWindow", [](ComponentRecord& r) { r.Properties.push_back({"Enabled", true}); },
              "Error reading Form1.Enabled: Property Enabled does not exist"},
        Fault{"WrongKindOfValue",
              [](ComponentRecord& r) { Child(r, "Button1").Properties[0].Value = std::string("24"); },
              "Error reading Button1.Left: Invalid property value"},
        Fault{"UnknownColour", [](ComponentRecord& r) { r.Properties[5].Value = Identifier{"clMauve"}; },
              "Error reading Form1.Color: Invalid property value"},
        Fault{"UnknownHandler",
              [](ComponentRecord& r) { Child(r, "Button2").Properties.back().Value = Identifier{"Button3Click"}; },
              "Error reading Button2.OnClick: Method TTestForm.Button3Click not found"},
        Fault{"HandlerOfAnotherSignature",
              [](ComponentRecord& r) { Child(r, "Button2").Properties.back().Value = Identifier{"NotAHandler"}; },
              "Error reading Button2.OnClick: Method TTestForm.NotAHandler is not an event handler"},
        Fault{"UnknownFocusControl",
              [](ComponentRecord& r) { Child(r, "Label1").Properties.back().Value = Identifier{"Edit7"}; },
              "Error reading Label1.FocusControl: Control Edit7 not found"},
        Fault{"ShortPictureRecord",
              [](ComponentRecord& r) {
                  // The record's own count is left as it was, so it now promises one byte more
                  // than follows.
                  for (PropertyRecord& p : Child(r, "Image1").Properties)
                      if (p.Path == "Picture.Data") std::get<BinaryValue>(p.Value).Bytes.pop_back();
              },
              "Error reading Image1.Picture.Data: Stream read error"}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

TEST(Loader, MissingDefinitionIsResourceNotFound) {
    TFormWithoutDefinition form;
    try {
        LoadFormResource(form, window_test::Screen(96));
        // Reached only when loading throws nothing; without it such a run would pass unnoticed.
        FAIL() << "loaded without a definition";
    } catch (const EResNotFound& e) {
        // The message holds the form's class name, since that is the name under which its
        // definition is looked up.
        EXPECT_EQ(e.Message(), "Resource TFormWithoutDefinition not found");
    }
}

TEST(Loader, DamagedStreamFailsBeforeAnyControlIsMade) {
    const std::span<const unsigned char> real = window_test::EmbeddedDefinition();
    // Only the last byte is missing, so the fault shows at the very end of reading. If controls
    // were made while the stream was being read, some would already exist by then; the empty list
    // checked below rules that out.
    const std::vector<unsigned char> cut(real.begin(), real.end() - 1);
    TTestForm form;
    EXPECT_THROW(LoadForm(form, cut, window_test::Screen(96)), EReadError);
    EXPECT_TRUE(form.Controls().empty());
}

// Bytes of the definition changed at random (the picture's bytes aside):
// each load either builds the window or fails with EReadError.
TEST(Loader, RandomlyDamagedDefinitionsLoadOrFailCleanly) {
    const std::vector<unsigned char> real = WriteComponentStream(RealDefinition()).Bytes;
    auto find = [&](std::string_view text) {
        // When the text is not found, the search ends at the end of the stream and the offset
        // equals its size. A missing picture name therefore fails the check that the start lies
        // before the end.
        return static_cast<std::size_t>(std::search(real.begin(), real.end(), text.begin(), text.end()) - real.begin());
    };
    // The second text is a length byte of 5 followed by the class name, which marks the start of
    // the component stored after the picture control. The escape ends at the T because that is not
    // a hexadecimal digit.
    const std::size_t pictureStart = find("TJPEGImage"), pictureEnd = find("\x05TEdit");
    ASSERT_LT(pictureStart, pictureEnd);
    std::vector<std::size_t> structure;
    // The first four bytes are the signature. Damage there would be refused at once, before any of
    // the structure behind it is read, so those positions are left out.
    for (std::size_t i = 4; i < real.size(); ++i)
        if (i < pictureStart || i >= pictureEnd) structure.push_back(i);
    // A fixed seed gives the same numbers on every run and platform, so a failing round can be
    // repeated. The draws are reduced with a plain remainder for the same reason: the standard
    // distributions may differ between libraries.
    std::mt19937 random(4);
    int built = 0, refused = 0;
    for (int round = 0; round < 2000; ++round) {
        std::vector<unsigned char> stream(real.begin(), real.end());
        // A round makes one to three changes, as round % 3 runs through 0, 1 and 2. Two of them
        // may hit the same byte and a new value may equal the old one, so a stream can also come
        // out unchanged.
        for (int change = 0; change < 1 + round % 3; ++change)
            stream[structure[random() % structure.size()]] = static_cast<unsigned char>(random());
        // A new form for each round keeps whatever a failed load left behind out of the next one.
        TTestForm form;
        try {
            LoadForm(form, stream, window_test::Screen(96));
            ++built;
        } catch (const EReadError&) {
            // Only this type counts as a refusal; any other exception leaves the loop and fails
            // the test.
            ++refused;
        }
    }
    // Both outcomes have to occur. If every stream were refused, or every one built, the rounds
    // would exercise only one of the two paths.
    EXPECT_GT(refused, 0);
    EXPECT_GT(built, 0);
    EXPECT_EQ(built + refused, 2000);
}

}  // namespace

#include "tests/support/qt_widgets.h"
