/*
 * Runs the conversion's operations on operands given as raw bytes and returns bytes, bit patterns
 * or texts, so that results of different builds can be compared for plain equality. Arithmetic
 * goes through ValueOf, the operation and BytesOf, and the errors caught here come back as data.
 * Rate, Price and Total are shared state: Begin sets them to 0, and Recalculate reports them.
 */
#include "differential_side.h"

#include <bit>

#include "conversion/conversion.h"

// This build's side, in the namespace of the same name.
namespace conversion_differential::CONVERSION_VARIANT {

using namespace conversion;

namespace {

Bytes BytesOf(const Extended& value) {
    Bytes bytes;
    ExtendedToBytes(value, bytes.b);
    return bytes;
}

Extended ValueOf(const Bytes& bytes) { return ExtendedFromBytes(bytes.b); }

// Bits instead of doubles, since == takes 0 and -0 for equal and a NaN for unequal to itself.
void Note(Outcome& outcome) {
    outcome.rate = std::bit_cast<std::uint64_t>(Rate);
    outcome.price = std::bit_cast<std::uint64_t>(Price);
    outcome.total = std::bit_cast<std::uint64_t>(Total);
}

}  // namespace

void Begin() {
    SetFloatingPointEnvironment();
    Rate = Price = Total = 0;
}
Bytes Widen(double value) { return BytesOf(Extended(value)); }
Bytes FromInteger(std::int64_t value) { return BytesOf(Extended(value)); }
Bytes Multiply(const Bytes& a, const Bytes& b) { return BytesOf(ValueOf(a) * ValueOf(b)); }
Bytes Divide(const Bytes& a, const Bytes& b) { return BytesOf(ValueOf(a) / ValueOf(b)); }

// 2 against 2 gives 2 | 8 = 10; a NaN in a fails all four tests and gives 0.
int Compare(const Bytes& a, const Bytes& b) {
    const Extended x = ValueOf(a), y = ValueOf(b);
    return (x < y ? 1 : 0) | (x == y ? 2 : 0) | (x > y ? 4 : 0) | (x > 0 ? 8 : 0);
}

std::int64_t Truncate(const Bytes& a) { return TruncateToInteger(ValueOf(a)); }

Stored Store(const Bytes& a) {
    // A known value beforehand, so that the returned bits show what a failed store leaves in the
    // target.
    double target = 7;
    try {
        StoreDouble(target, ValueOf(a));
    } catch (const EOverflow&) {
        return {true, std::bit_cast<std::uint64_t>(target)};
    }
    return {false, std::bit_cast<std::uint64_t>(target)};
}

std::string Format(const Bytes& a) { return FormatNumber(ValueOf(a)); }

Outcome Read(std::string_view text) {
    Outcome outcome;
    try {
        outcome.value = BytesOf(ParseNumber(text));
    } catch (const Exception& error) {
        outcome.text = std::string(error.ClassName()) + ": " + error.Message();
    }
    return outcome;
}

Outcome Recalculate(std::string_view rate, std::string_view price) {
    Outcome outcome;
    try {
        // Qualified, because the plain name would find this function itself.
        outcome.text = conversion::Recalculate(rate, price);
    } catch (const Exception& error) {
        outcome.text = std::string(error.ClassName()) + ": " + error.Message();
    }
    // After the catch, so that the doubles are reported for a failed recalculation too.
    Note(outcome);
    return outcome;
}

void SetSeparator(std::string_view separator) { SetDecimalSeparator(separator); }

}  // namespace conversion_differential::CONVERSION_VARIANT
