// Fuzzes reading, writing and recalculating. The first byte picks the
// decimal separator (comma, full stop or U+066B); the rest, split at the
// first line feed, is the rate text and the price text.
//
// Aborts when: anything but EConvertError or EOverflow escapes; a read
// gives an infinity or a not-a-number; a call leaves the floating-point
// environment changed; an EConvertError does not name the whole text; the
// text of a double is longer than 22 characters or does not read back to
// the same text; the software extended type reads, recalculates or
// writes anything otherwise than the processor's.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conversion/conversion.h"
#include "conversion/floating_point_environment.h"
#include "differential_side.h"

namespace {

using namespace conversion;

struct Environment {
    std::uint16_t x87Control, x87Status;
    std::uint32_t sse;
    static Environment Now() {
        return {ReadX87Control(), static_cast<std::uint16_t>(ReadX87Status() & 0xFF),
                ReadSseControl()};
    }
    bool operator==(const Environment&) const = default;
};

void Require(bool condition) {
    if (!condition) std::abort();
}

std::size_t Characters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

void CheckWrittenDouble(double value) {
    // Widening a denormal double marks a denormal operand: done here, before
    // the environment is noted, as it is the caller's own doing.
    volatile Extended wide = value;
    const Environment before = Environment::Now();
    const std::string text = FormatNumber(wide);
    Require(Environment::Now() == before);
    Require(Characters(text) <= 22);
    const Extended back = ParseNumber(text);
    Require(FormatNumber(back) == text);
}

void CheckRead(std::string_view text) {
    const Environment before = Environment::Now();
    try {
        const Extended value = ParseNumber(text);
        Require(Environment::Now() == before);
        Require(std::isfinite(value));
        double stored = 1;
        try {
            StoreDouble(stored, value);
        } catch (const EOverflow&) {
            Require(stored == 1);
            return;
        }
        CheckWrittenDouble(stored);
    } catch (const EConvertError& error) {
        Require(Environment::Now() == before);
        Require(error.Message() == "'" + std::string(text) + "' is not a valid floating point value");
    }
}

void CheckRecalculate(std::string_view rate, std::string_view price) {
    const Environment before = Environment::Now();
    try {
        Recalculate(rate, price);
    } catch (const EConvertError&) {
    } catch (const EOverflow&) {
    }
    Require(Environment::Now() == before);
    for (const double value : {Rate, Price, Total}) CheckWrittenDouble(value);
}

// Both extended types on the same texts: the same values, texts and errors.
void CheckBothTypes(std::string_view separator, std::string_view rate, std::string_view price) {
    namespace hardware = conversion_differential::hardware;
    namespace software = conversion_differential::software;
    hardware::SetSeparator(separator);
    software::SetSeparator(separator);
    for (const std::string_view text : {rate, price}) {
        const conversion_differential::Outcome h = hardware::Read(text), s = software::Read(text);
        Require(h == s);
        if (h.text.empty()) Require(hardware::Format(h.value) == software::Format(s.value));
    }
    Require(hardware::Recalculate(rate, price) == software::Recalculate(rate, price));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool environmentSet = (SetFloatingPointEnvironment(), conversion_differential::software::Begin(), true);
    (void)environmentSet;
    if (size == 0) return 0;
    static const char* const kSeparators[] = {",", ".", "٫"};
    SetDecimalSeparator(kSeparators[data[0] % 3]);
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = input.find('\n');
    const std::string_view rate = input.substr(0, split);
    const std::string_view price = split == std::string_view::npos ? "" : input.substr(split + 1);
    try {
        CheckRead(input);
        CheckRead(rate);
        CheckRead(price);
        CheckRecalculate(rate, price);
        CheckBothTypes(kSeparators[data[0] % 3], rate, price);
    } catch (...) {
        std::abort();
    }
    return 0;
}
