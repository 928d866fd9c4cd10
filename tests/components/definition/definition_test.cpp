// The real window definition, compiled at build time and embedded: every
// value the window is built from, read back from the stream.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/definition/component_reader.h"
#include "embedded_definition.h"

namespace {

using namespace components;

// Parses the embedded definition and compares the values stored in it with literals. The parsed
// record lives in a function-local static: the first call reads it, later calls share it, and a
// parse that throws is tried again on the next call. The tests only read from it, so their order
// does not matter. Find gives a null pointer for a property that is not stored, and the tests use
// this to check that some are absent.
const ComponentRecord& Definition() {
    static const ComponentRecord record = ReadComponentStream(definition_test::EmbeddedDefinition());
    return record;
}

// By a name given as a literal: a reference into the static definition,
// which no argument's lifetime bounds.
const ComponentRecord& Child(const char* name) {
    // Only the window's direct children are searched, and the first match wins.
    for (const ComponentRecord& c : Definition().Children)
        if (c.Name == name) return c;
    // Throwing fails the calling test with the wrong name in the message and leaves callers no
    // null case to handle.
    throw std::runtime_error(std::string("no control ") + name);
}

// The property has to be stored, since the result of Find is dereferenced at once. A value of
// another kind makes std::get throw, which fails the test.
std::int64_t Int(const ComponentRecord& c, const std::string& path) { return std::get<std::int64_t>(*c.Find(path)); }

TEST(WindowDefinition, StoresTheWindowsOwnProperties) {
    const ComponentRecord& form = Definition();
    EXPECT_EQ(form.ClassName, "TForm1");
    EXPECT_EQ(form.Name, "Form1");
    EXPECT_EQ(Int(form, "Left"), 414);
    EXPECT_EQ(Int(form, "Top"), 161);
    EXPECT_EQ(Int(form, "Width"), 427);
    EXPECT_EQ(Int(form, "Height"), 317);
    EXPECT_EQ(std::get<std::string>(*form.Find("Caption")), "Рублемер");
    EXPECT_EQ(std::get<Identifier>(*form.Find("Color")).Name, "clMoneyGreen");
    EXPECT_EQ(std::get<Identifier>(*form.Find("Font.Charset")).Name, "DEFAULT_CHARSET");
    EXPECT_EQ(std::get<Identifier>(*form.Find("Font.Color")).Name, "clWindowText");
    // The height is negative as stored; the window's font takes its absolute value, 11, as its
    // pixel size.
    EXPECT_EQ(Int(form, "Font.Height"), -11);
    EXPECT_EQ(std::get<std::string>(*form.Find("Font.Name")), "MS Sans Serif");
    // An empty set is stored here, which differs from a property that is not stored at all.
    EXPECT_EQ(std::get<SetValue>(*form.Find("Font.Style")), SetValue{});
    EXPECT_EQ(std::get<bool>(*form.Find("OldCreateOrder")), false);
    EXPECT_EQ(Int(form, "PixelsPerInch"), 96);
    // This is the text height the layout was designed with. The positions scale by the measured
    // height over this one, so 13 measured leaves the layout as it is.
    EXPECT_EQ(Int(form, "TextHeight"), 13);
}

struct ControlRow {
    const char* name;
    const char* kind;
    int left, top, width, height;
    const char* caption;  // nullptr: none stored
    // Zero cannot mark a missing value here, because it is the stored tab order of Edit1.
    int tabOrder;         // -1: none stored
    const char* onClick;  // nullptr: none stored
};

// In creation order.
const ControlRow kControls[] = {
    {"Label1", "TLabel", 32, 40, 24, 13, "Курс", -1, nullptr},
    {"Label2", "TLabel", 32, 80, 26, 13, "Цена", -1, nullptr},
    {"Label3", "TLabel", 80, 200, 6, 13, "=", -1, nullptr},
    {"Image1", "TImage", 232, 24, 113, 89, nullptr, -1, nullptr},
    {"Edit1", "TEdit", 64, 40, 121, 21, nullptr, 0, nullptr},
    {"Edit2", "TEdit", 64, 80, 121, 21, nullptr, 1, nullptr},
    {"Button1", "TButton", 24, 136, 97, 33, "Пересчет", 2, "Button1Click"},
    {"Button2", "TButton", 152, 136, 97, 33, "Завершить", 3, "Button2Click"},
};

TEST(WindowDefinition, StoresTheEightControlsInCreationOrder) {
    // A different count ends the test here, because the loop uses one index for both lists and
    // could run past the end of the children.
    ASSERT_EQ(Definition().Children.size(), std::size(kControls));
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        const ControlRow& row = kControls[i];
        const ComponentRecord& c = Definition().Children[i];
        // Adds the control's name to each failure in this pass of the loop.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(c.Name, row.name);
        EXPECT_EQ(c.ClassName, row.kind);
        EXPECT_EQ(Int(c, "Left"), row.left);
        EXPECT_EQ(Int(c, "Top"), row.top);
        EXPECT_EQ(Int(c, "Width"), row.width);
        EXPECT_EQ(Int(c, "Height"), row.height);
        // The optional columns are checked both ways: a value in the row has to be stored, and an
        // empty column means the property must be absent, not merely empty.
        if (row.caption) EXPECT_EQ(std::get<std::string>(*c.Find("Caption")), row.caption);
        else EXPECT_EQ(c.Find("Caption"), nullptr);
        if (row.tabOrder >= 0) EXPECT_EQ(Int(c, "TabOrder"), row.tabOrder);
        else EXPECT_EQ(c.Find("TabOrder"), nullptr);
        if (row.onClick) EXPECT_EQ(std::get<Identifier>(*c.Find("OnClick")).Name, row.onClick);
        else EXPECT_EQ(c.Find("OnClick"), nullptr);
        EXPECT_EQ(c.Find("Text"), nullptr) << "fields start empty";
    }
}

TEST(WindowDefinition, StoresThePictureControlsSettingsAndThePhotographRecord) {
    const ComponentRecord& image = Child("Image1");
    EXPECT_TRUE(std::get<bool>(*image.Find("Center")));
    EXPECT_TRUE(std::get<bool>(*image.Find("Proportional")));
    EXPECT_EQ(image.Find("Stretch"), nullptr);
    EXPECT_EQ(Int(image, "Constraints.MaxWidth"), 200);
    EXPECT_EQ(Int(image, "Constraints.MaxHeight"), 200);
    const std::vector<unsigned char>& block = std::get<BinaryValue>(*image.Find("Picture.Data")).Bytes;
    // This has to come before the indexing below, which reaches up to byte 16.
    ASSERT_GT(block.size(), 19u);
    // The block is a length byte of 10, the ten letters of the class name in bytes 1 to 10, a
    // four-byte count in bytes 11 to 14, and the picture from byte 15 on. That is why 15 is taken
    // off the size below.
    EXPECT_EQ(block[0], 10);
    EXPECT_EQ(std::string(block.begin() + 1, block.begin() + 11), "TJPEGImage");
    // The count is put together low byte first. The top byte is widened to an unsigned 32-bit
    // number before its shift, because a value of 128 or more shifted by 24 does not fit the int
    // it would otherwise be promoted to.
    const std::uint32_t count = block[11] | block[12] << 8 | block[13] << 16 | std::uint32_t{block[14]} << 24;
    EXPECT_EQ(count, block.size() - 15) << "the fields fill the block exactly";
    // A JPEG image begins with the two bytes FF D8.
    EXPECT_EQ(block[15], 0xFF);
    EXPECT_EQ(block[16], 0xD8);
}

TEST(WindowDefinition, PairsEachFieldLabelWithItsField) {
    // The stream holds the field's name as an identifier, not a link; the loader has to find the
    // control of that name.
    EXPECT_EQ(std::get<Identifier>(*Child("Label1").Find("FocusControl")).Name, "Edit1");
    EXPECT_EQ(std::get<Identifier>(*Child("Label2").Find("FocusControl")).Name, "Edit2");
    EXPECT_EQ(Child("Label3").Find("FocusControl"), nullptr);
}

}  // namespace
