// The component stream: what the writer writes the reader gives back, and
// a damaged stream is a clear EReadError, never a crash.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "components/definition/component_reader.h"
#include "components/definition/component_writer.h"
#include "components/definition/exceptions.h"
#include "embedded_definition.h"

namespace {

using namespace components;
using Bytes = std::vector<unsigned char>;

// Writes hand-built component records, reads them back, and also feeds the reader byte sequences
// spelled out here, so each side is checked against fixed bytes and not only against the other.
// The two sides report failure differently: the writer returns its error as text in the result,
// the reader throws EReadError. Written and ReadError turn these into a test failure and a
// comparable message. The damage tests cut the real definition short or use small streams with a
// fault built in.
ComponentRecord EveryKindOfValue() {
    ComponentRecord root{"TForm9", "Form9", {}, {}};
    // The numbers cross the integer sizes: -11 fits one byte, 414 needs two, -100000 four and 1 <<
    // 40 eight. The 300 letters exceed the 255 that a one-byte length can hold.
    root.Properties = {
        {"Small", std::int64_t{-11}},
        {"Medium", std::int64_t{414}},
        {"Large", std::int64_t{-100000}},
        {"Huge", std::int64_t{1} << 40},
        {"Yes", true},
        {"No", false},
        {"Ascii", std::string("MS Sans Serif")},
        {"Cyrillic", std::string("Рублемер")},
        {"Long", std::string(300, 'x')},
        {"Name", Identifier{"clMoneyGreen"}},
        {"Style", SetValue{{"fsBold", "fsItalic"}}},
        {"NoStyle", SetValue{}},
        {"Data", BinaryValue{{0, 1, 2, 255}}},
        {"Nothing", std::monostate{}},
        {"Real", RealValue{2.5}},
    };
    // The second child has an empty name and no properties, which the stream format allows.
    root.Children = {{"TLabel", "Label1", {{"Caption", std::string("Курс")}}, {}},
                     {"TEdit", "", {}, {}}};
    return root;
}

Bytes Written(const ComponentRecord& record) {
    StreamWriteResult result = WriteComponentStream(record);
    // This has to be an EXPECT, as the ASSERT macros can be used only in functions that return
    // void. After a failure the caller still gets whatever bytes the result holds.
    EXPECT_EQ(result.Error, "");
    return result.Bytes;
}

std::string ReadError(const Bytes& stream) {
    try {
        // Only EReadError is turned into text; an exception of another type escapes and fails the
        // test. The fallback text equals none of the expected messages, so a damaged stream that
        // is accepted fails the comparison too.
        ReadComponentStream(stream);
    } catch (const EReadError& e) {
        return e.Message();
    }
    return "(no error)";
}

TEST(ComponentStream, GivesBackEveryKindOfValue) {
    const ComponentRecord record = EveryKindOfValue();
    EXPECT_EQ(ReadComponentStream(Written(record)), record);
}

TEST(ComponentStream, WritesTheSmallestIntegerKindAndTheSignature) {
    const Bytes stream = Written({"TForm9", "F", {{"L", std::int64_t{414}}}, {}});
    // After the signature, each name follows its length byte: 6 and "TForm9", 1 and "F", 1 and
    // "L". Kind 3 is the two-byte integer, and 414 = 0x019E is stored low byte first. The two
    // closing zeros end the property list and the list of children.
    const Bytes expected{'T', 'P', 'F', '0', 6, 'T', 'F', 'o', 'r', 'm', '9', 1, 'F',
                         1,   'L', 3,   0x9E, 0x01, 0, 0};
    EXPECT_EQ(stream, expected);
}

TEST(ComponentStream, RealValueIsKindFiveAndTheTenBytesOfTheExtendedFormat) {
    // 2.5: significand 0xA000000000000000, then sign and exponent 0x4000.
    const Bytes stream = Written({"T", "", {{"R", RealValue{2.5}}}, {}});
    // The significand is stored low byte first, so its only nonzero byte, 0xA0, comes last of the
    // eight. The exponent is biased by 16383: 2.5 = 1.25 x 2^1 gives 16384 = 0x4000, stored as 00
    // 40.
    const Bytes expected{'T', 'P', 'F', '0', 1, 'T', 0, 1, 'R', 5, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0x40, 0, 0};
    EXPECT_EQ(stream, expected);
}

struct RealKindCase {
    const char* name;
    Bytes value;     // the kind byte and the value's bytes
    Bytes extended;  // the ten bytes it is held as
};

class RealKinds : public testing::TestWithParam<RealKindCase> {};

// Each kind read is written back as the extended value it was read into.
TEST_P(RealKinds, AreReadIntoTheExtendedFormat) {
    // This is a component of class T with no name and one property R. The parameter supplies the
    // value's kind and bytes, and the two zeros added after it close the property list and the
    // child list.
    Bytes stream{'T', 'P', 'F', '0', 1, 'T', 0, 1, 'R'};
    stream.insert(stream.end(), GetParam().value.begin(), GetParam().value.end());
    stream.insert(stream.end(), {0, 0});
    Bytes expected{'T', 'P', 'F', '0', 1, 'T', 0, 1, 'R', 5};
    expected.insert(expected.end(), GetParam().extended.begin(), GetParam().extended.end());
    expected.insert(expected.end(), {0, 0});
    EXPECT_EQ(Written(ReadComponentStream(stream)), expected);
}

// The single and the date both hold 1.5, so they end in the same ten bytes: exponent 16383 =
// 0x3FFF and significand 0xC000000000000000. The first case has significand bits below the 53 that
// a double keeps, so a detour through double would change it. The names become part of the test
// names and may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Values, RealKinds,
    testing::Values(
        RealKindCase{"ExtendedKeepsAllTenBytes",
                     {5, 0x2C, 0x65, 0x19, 0xE2, 0x58, 0x17, 0xB7, 0xD1, 0xF1, 0xBF},
                     {0x2C, 0x65, 0x19, 0xE2, 0x58, 0x17, 0xB7, 0xD1, 0xF1, 0xBF}},
        RealKindCase{"SingleOneAndAHalf", {15, 0x00, 0x00, 0xC0, 0x3F},
                     {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}},
        RealKindCase{"DateOneAndAHalf", {17, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F},
                     {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}},
        // 1 / 10000 rounded to 64 bits: 0xD1B71758E219652C x 2^-77.
        RealKindCase{"CurrencyTenThousandth", {16, 1, 0, 0, 0, 0, 0, 0, 0},
                     {0x2C, 0x65, 0x19, 0xE2, 0x58, 0x17, 0xB7, 0xD1, 0xF1, 0x3F}},
        // -15000 / 10000 = -1.5.
        RealKindCase{"CurrencyNegative", {16, 0x68, 0xC5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                     {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xBF}}),
    [](const testing::TestParamInfo<RealKindCase>& info) { return std::string(info.param.name); });

TEST(ComponentStream, BinaryBlockIsKindTenCountAndBytes) {
    const Bytes stream = Written({"T", "", {{"D", BinaryValue{{7, 8, 9}}}}, {}});
    // The count takes four bytes, low byte first, so 3 is written as 3, 0, 0, 0 before the data.
    const Bytes expected{'T', 'P', 'F', '0', 1, 'T', 0, 1, 'D', 10, 3, 0, 0, 0, 7, 8, 9, 0, 0};
    EXPECT_EQ(stream, expected);
}

TEST(ComponentStream, ReadsSixteenBitTextsAndLatin1Texts) {
    // vaWString "Ку" and vaLString "\xE9" (é in Latin-1).
    const Bytes stream{'T', 'P', 'F', '0', 1, 'T', 0, 1, 'W', 18, 2, 0, 0, 0, 0x1A, 0x04, 0x43, 0x04,
                       1, 'L', 12, 1, 0, 0, 0, 0xE9, 0, 0};
    // The count of the 16-bit text counts characters: 2 means four bytes, and 1A 04 is U+041A.
    // Taken as a byte count it would leave the reader out of step for the property after it. Both
    // texts come back as UTF-8, so the single byte E9 becomes two.
    const ComponentRecord record = ReadComponentStream(stream);
    EXPECT_EQ(std::get<std::string>(*record.Find("W")), "Ку");
    EXPECT_EQ(std::get<std::string>(*record.Find("L")), "é");
}

TEST(ComponentStream, WriterRefusesWhatTheStreamCannotHold) {
    // A class name is required, a name's one-byte length ends at 255, and a set's list of names is
    // ended by an empty one, so an empty member would cut the set short.
    EXPECT_NE(WriteComponentStream({"", "Form1", {}, {}}).Error, "");
    EXPECT_NE(WriteComponentStream({"TForm1", std::string(256, 'n'), {}, {}}).Error, "");
    EXPECT_NE(WriteComponentStream({"TForm1", "F", {{"S", SetValue{{""}}}}, {}}).Error, "");
}

TEST(DamagedStream, TruncatedAtEveryByteIsAReadError) {
    const std::span<const unsigned char> real = definition_test::EmbeddedDefinition();
    // The loop stops one short of the full size, so the whole stream, which is valid, is left out;
    // the empty one is included.
    for (std::size_t n = 0; n < real.size(); ++n) {
        const Bytes cut(real.begin(), real.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(ReadComponentStream(cut), EReadError) << "cut at " << n;
    }
}

TEST(DamagedStream, TruncationInsideAValueNamesTheProperty) {
    const std::span<const unsigned char> real = definition_test::EmbeddedDefinition();
    // The expected message holds only while the midpoint falls among the picture's bytes. A
    // definition with a much smaller picture could put the cut inside another value.
    const Bytes cut(real.begin(), real.begin() + static_cast<std::ptrdiff_t>(real.size() / 2));
    EXPECT_EQ(ReadError(cut), "Error reading Image1.Picture.Data: Stream read error");
}

struct DamageCase {
    const char* name;
    Bytes stream;
    std::string message;
};

class DamagedStreams : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStreams, FailWithAMessageThatNamesTheFault) { EXPECT_EQ(ReadError(GetParam().stream), GetParam().message); }

// CountBeyondTheEnd promises 0xFFFF = 65535 bytes where four remain, and NegativeCount holds -1 as
// a signed 32-bit number; both have to end in the same read error. In InheritedFlags the byte 0xF1
// stands where a class name's length is expected and is taken as flags, not as a length of 241.
// Messages carry a component and property only when the fault lies in a property's value.
INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedStreams,
    testing::Values(
        DamageCase{"Empty", {}, "Invalid stream format"},
        DamageCase{"WrongSignature", {'T', 'P', 'F', '1', 1, 'T', 0, 0, 0}, "Invalid stream format"},
        DamageCase{"BadValueKind", {'T', 'P', 'F', '0', 1, 'T', 1, 'F', 1, 'X', 42, 0, 0},
                   "Error reading F.X: Invalid property value kind 42"},
        DamageCase{"ListValue", {'T', 'P', 'F', '0', 1, 'T', 1, 'F', 1, 'X', 1, 0, 0, 0},
                   "Error reading F.X: Invalid property value kind 1"},
        DamageCase{"CountBeyondTheEnd",
                   {'T', 'P', 'F', '0', 1, 'T', 1, 'F', 1, 'D', 10, 0xFF, 0xFF, 0, 0, 1, 2, 0, 0},
                   "Error reading F.D: Stream read error"},
        DamageCase{"NegativeCount",
                   {'T', 'P', 'F', '0', 1, 'T', 1, 'F', 1, 'D', 10, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
                   "Error reading F.D: Stream read error"},
        DamageCase{"TextBeyondTheEnd", {'T', 'P', 'F', '0', 1, 'T', 1, 'F', 1, 'C', 6, 200, 'a', 0, 0},
                   "Error reading F.C: Stream read error"},
        DamageCase{"TrailingBytes", {'T', 'P', 'F', '0', 1, 'T', 0, 0, 0, 0},
                   "Unexpected data after the window definition"},
        DamageCase{"InheritedFlags", {'T', 'P', 'F', '0', 0xF1, 1, 'T', 0, 0, 0},
                   "Inherited components are not supported"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(DamagedStream, DeepNestingIsAReadError) {
    Bytes stream{'T', 'P', 'F', '0'};
    // Each four bytes open a component of class T with no name and no properties, and its child
    // list is never closed, so every component lies inside the one before it. The depth limit has
    // to stop the reader before the bytes run out, or the message would be a stream read error;
    // without a limit, a recursive reader would exhaust the stack.
    for (int i = 0; i < 100000; ++i) stream.insert(stream.end(), {1, 'T', 0, 0});
    EXPECT_EQ(ReadError(stream), "Components nested too deeply");
}

}  // namespace
