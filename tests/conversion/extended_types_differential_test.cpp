// The software extended type against the processor's: the same operations
// on the same random and adversarial operands must give the same bits, the
// same texts and the same errors. Each operation is run on a million
// operands.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "differential_side.h"

namespace conversion_differential {
namespace {

namespace hardware = conversion::hardware::side;
namespace software = conversion::software::side;

constexpr int kOperands = 1'000'000;

std::string Text(const Bytes& bytes) {
    char text[32];
    std::uint64_t significand;
    std::memcpy(&significand, bytes.b, 8);
    std::snprintf(text, sizeof text, "%02X%02X:%016llX", bytes.b[9], bytes.b[8],
                  static_cast<unsigned long long>(significand));
    return text;
}

Bytes Make(bool negative, int biasedExponent, std::uint64_t significand) {
    Bytes bytes;
    std::memcpy(bytes.b, &significand, 8);
    const auto top = static_cast<std::uint16_t>(biasedExponent | (negative ? 0x8000 : 0));
    bytes.b[8] = static_cast<unsigned char>(top);
    bytes.b[9] = static_cast<unsigned char>(top >> 8);
    return bytes;
}

class Operands {
public:
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    std::uint64_t Bits() { return random_(); }
    int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    // Any finite normal value of the extended format.
    Bytes Normal(int low = 1, int high = 0x7FFE) {
        return Make(Below(2) == 1, low + Below(high - low + 1), Bits() | (std::uint64_t{1} << 63));
    }
    // A value of every kind: normal over the whole range, denormal, zero,
    // an infinity, a not-a-number, and significands with few bits set.
    Bytes Any() {
        switch (Below(16)) {
            case 0: return Make(Below(2) == 1, 0, Bits() >> Below(64));                      // denormal or zero
            case 1: return Make(Below(2) == 1, 0x7FFF, std::uint64_t{1} << 63);              // infinity
            case 2: return Make(Below(2) == 1, 0x7FFF, (Bits() | (std::uint64_t{3} << 62)));  // quiet NaN
            case 3: return Make(Below(2) == 1, 0, 0);
            case 4: return Make(Below(2) == 1, 1 + Below(0x7FFE), (std::uint64_t{1} << 63) | (Bits() >> 40 << 40));
            default: return Normal();
        }
    }
    // A double of any class: random bits, often with the exponent at an edge.
    double AnyDouble() {
        std::uint64_t bits = Bits();
        switch (Below(4)) {
            case 0: bits &= ~(std::uint64_t{0x7FF} << 52); break;  // zero or denormal
            case 1: bits |= std::uint64_t{0x7FF} << 52; break;     // infinity or NaN
            default: break;
        }
        if (Below(8) == 0) bits &= ~((std::uint64_t{1} << 52) - 1);  // infinities and powers of two
        return std::bit_cast<double>(bits);
    }

private:
    std::mt19937_64 random_;
};

// Runs `check` on kOperands cases; the first ten differences are told.
void ExpectSame(const char* operation, const std::function<std::string(int)>& check) {
    int differences = 0;
    for (int i = 0; i < kOperands; ++i) {
        const std::string difference = check(i);
        if (!difference.empty() && ++differences <= 10) ADD_FAILURE() << operation << ": " << difference;
    }
    EXPECT_EQ(differences, 0) << operation;
}

class ExtendedTypesDifferential : public ::testing::Test {
protected:
    void SetUp() override {
        hardware::Begin();
        software::Begin();
    }
};

// Operand pairs for the product and the quotient: anything; products near
// overflow and into the denormals; exact ties at the 64th bit.
std::pair<Bytes, Bytes> Pair(Operands& operands, int i) {
    const int kind = i % 5;
    if (kind == 0) return {operands.Any(), operands.Any()};
    if (kind == 1) {
        // Exponents that sum near the top of the range or below the bottom.
        const int a = 1 + operands.Below(0x7FFE);
        const int target = operands.Below(2) ? 0x7FFE + 16383 - 2 + operands.Below(5)
                                             : 16383 - 64 - operands.Below(70);
        const int b = std::clamp(target - a, 1, 0x7FFE);
        return {operands.Normal(a, a), operands.Normal(b, b)};
    }
    if (kind == 2) {
        // 33 and 32 significant bits: a product of at most 65 bits, a tie
        // whenever its last bit is set; anywhere, and near both ends.
        const std::uint64_t a = (operands.Bits() | (std::uint64_t{1} << 63)) >> 31 << 31;
        const std::uint64_t b = (operands.Bits() | (std::uint64_t{1} << 63)) >> 32 << 32;
        const int ea = 1 + operands.Below(0x7FFE);
        const int eb = std::clamp(operands.Below(3) == 0 ? 16383 - 64 - operands.Below(66) - ea
                                                         : 1 + operands.Below(0x7FFE), 1, 0x7FFE);
        return {Make(operands.Below(2) == 1, ea, a), Make(operands.Below(2) == 1, eb, b)};
    }
    if (kind == 3) {
        // The product of a conversion: two widened doubles.
        return {hardware::Widen(operands.AnyDouble()), hardware::Widen(operands.AnyDouble())};
    }
    return {operands.Normal(16383 - 200, 16383 + 200), operands.Normal(16383 - 200, 16383 + 200)};
}

TEST_F(ExtendedTypesDifferential, WidenDoublesOfEveryClass) {
    Operands operands(1);
    ExpectSame("widening", [&](int) {
        const double value = operands.AnyDouble();
        const Bytes h = hardware::Widen(value), s = software::Widen(value);
        return h == s ? "" : std::to_string(std::bit_cast<std::uint64_t>(value)) + ": " + Text(s) + " instead of " + Text(h);
    });
    ExpectSame("integers", [&](int i) {
        const auto value = static_cast<std::int64_t>(operands.Bits() >> (i % 64));
        const std::int64_t n = i % 2 ? value : -value;
        const Bytes h = hardware::FromInteger(n), s = software::FromInteger(n);
        return h == s ? "" : std::to_string(n) + ": " + Text(s) + " instead of " + Text(h);
    });
}

TEST_F(ExtendedTypesDifferential, MultiplyAndDivide) {
    Operands operands(2);
    ExpectSame("product", [&](int i) {
        const auto [a, b] = Pair(operands, i);
        const Bytes h = hardware::Multiply(a, b), s = software::Multiply(a, b);
        return h == s ? "" : Text(a) + " * " + Text(b) + ": " + Text(s) + " instead of " + Text(h);
    });
    ExpectSame("quotient", [&](int i) {
        auto [a, b] = Pair(operands, i);
        if (i % 5 == 1) b = hardware::Divide(hardware::FromInteger(1), b);  // quotients near both ends
        const Bytes h = hardware::Divide(a, b), s = software::Divide(a, b);
        return h == s ? "" : Text(a) + " / " + Text(b) + ": " + Text(s) + " instead of " + Text(h);
    });
}

TEST_F(ExtendedTypesDifferential, CompareAndTruncate) {
    Operands operands(3);
    ExpectSame("comparison", [&](int i) {
        auto [a, b] = Pair(operands, i);
        if (i % 7 == 0) b = a;
        const int h = hardware::Compare(a, b), s = software::Compare(a, b);
        return h == s ? "" : Text(a) + " ? " + Text(b) + ": " + std::to_string(s) + " instead of " + std::to_string(h);
    });
    ExpectSame("truncation", [&](int i) {
        // Values below 2^63 in magnitude.
        const Bytes a = i % 4 == 0 ? operands.Any() : operands.Normal(16383 - 70, 16383 + 62);
        if ((a.b[8] | (a.b[9] << 8)) & 0x7FFF) {
            if (((a.b[8] | (a.b[9] << 8)) & 0x7FFF) > 16383 + 62) return std::string();
        }
        const std::int64_t h = hardware::Truncate(a), s = software::Truncate(a);
        return h == s ? "" : Text(a) + ": " + std::to_string(s) + " instead of " + std::to_string(h);
    });
}

TEST_F(ExtendedTypesDifferential, StoreIntoDoublesAndWrite) {
    Operands operands(4);
    ExpectSame("store", [&](int i) {
        // Anything, and values about the largest and the smallest doubles.
        const Bytes a = i % 3 == 0   ? operands.Any()
                        : i % 3 == 1 ? operands.Normal(16383 + 1020, 16383 + 1024)
                                     : operands.Normal(16383 - 1080, 16383 - 1020);
        const Stored h = hardware::Store(a), s = software::Store(a);
        return h == s ? "" : Text(a) + ": " + std::to_string(s.bits) + " instead of " + std::to_string(h.bits);
    });
    ExpectSame("writing", [&](int i) {
        // Values beyond the range of doubles are written by big integers
        // on both sides, slowly: one in a hundred.
        const Bytes a = i % 100 == 0 ? operands.Any()
                        : i % 2      ? operands.Normal(16383 - 1100, 16383 + 1100)
                                     : hardware::Widen(operands.AnyDouble());
        const std::string h = hardware::Format(a), s = software::Format(a);
        return h == s ? "" : Text(a) + ": " + s + " instead of " + h;
    });
}

// Texts of numbers and near-numbers, recalculated in sequences.
std::string RandomNumberText(Operands& operands, const std::string& separator) {
    static const char* const kPieces[] = {"0", "1", "9", "5", "62", "30", "12", "99999999", "00000"};
    std::string text = operands.Below(8) == 0 ? " " : "";
    if (operands.Below(4) == 0) text += operands.Below(2) ? "-" : "+";
    for (int n = operands.Below(4); n >= 0; --n) text += kPieces[operands.Below(9)];
    if (operands.Below(2)) text += separator;
    for (int n = operands.Below(3); n > 0; --n) text += kPieces[operands.Below(9)];
    if (operands.Below(2)) text += "e" + std::to_string(operands.Below(700) - 350);
    if (operands.Below(20) == 0) text += "x";
    return text;
}

TEST_F(ExtendedTypesDifferential, ReadAndRecalculateWithBothSeparators) {
    Operands operands(5);
    for (const char* separator : {",", "."}) {
        hardware::SetSeparator(separator);
        software::SetSeparator(separator);
        ExpectSame("reading", [&](int) {
            const std::string text = RandomNumberText(operands, separator);
            const Outcome h = hardware::Read(text), s = software::Read(text);
            return h == s ? "" : "'" + text + "': " + Text(s.value) + " " + s.text + " instead of " + Text(h.value) + " " + h.text;
        });
        ExpectSame("recalculation", [&](int i) {
            if (i >= kOperands / 4) return std::string();  // a quarter of a million sequences suffice
            const std::string rate = RandomNumberText(operands, separator);
            const std::string price = RandomNumberText(operands, separator);
            const Outcome h = hardware::Recalculate(rate, price), s = software::Recalculate(rate, price);
            return h == s ? "" : "'" + rate + "', '" + price + "': " + s.text + " instead of " + h.text;
        });
    }
    hardware::SetSeparator(".");
    software::SetSeparator(".");
}

}  // namespace
}  // namespace conversion_differential
