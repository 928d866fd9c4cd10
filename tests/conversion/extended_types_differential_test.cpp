// The software extended type against the processor's, and the software
// type with the portable 128-bit integers against both: the same operations
// on the same random and adversarial operands must give the same bits, the
// same texts and the same errors. Each operation is run on a million
// operands.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "differential_side.h"

namespace conversion_differential {
namespace {


constexpr int kOperands = 1'000'000;

std::string Text(const Bytes& bytes) {
    char text[32];
    std::uint64_t significand = 0;
    for (int i = 0; i < 8; ++i) significand |= std::uint64_t{bytes.b[i]} << (8 * i);
    std::snprintf(text, sizeof text, "%02X%02X:%016llX", bytes.b[9], bytes.b[8],
                  static_cast<unsigned long long>(significand));
    return text;
}

std::string Text(const Stored& stored) { return (stored.overflow ? "overflow " : "") + std::to_string(stored.bits); }
std::string Text(const Outcome& outcome) {
    return Text(outcome.value) + " " + outcome.text + " (doubles " + std::to_string(outcome.rate) + ", " +
           std::to_string(outcome.price) + ", " + std::to_string(outcome.total) + ")";
}
std::string Text(std::int64_t value) { return std::to_string(value); }
std::string Text(int value) { return std::to_string(value); }
std::string Text(const std::string& text) { return text; }

// "" when the software and the portable sides gave what the hardware gave;
// else, after the operands, what each other side gave.
template <typename Result>
std::string Compared(const std::string& operands, const Result& h, const Result& s, const Result& p) {
    std::string text;
    if (!(s == h)) text += " software " + Text(s);
    if (!(p == h)) text += " portable " + Text(p);
    return text.empty() ? text : operands + ":" + text + " instead of " + Text(h);
}

Bytes Make(bool negative, int biasedExponent, std::uint64_t significand) {
    Bytes bytes;
    for (int i = 0; i < 8; ++i) bytes.b[i] = static_cast<unsigned char>(significand >> (8 * i));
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
        portable::Begin();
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
        return Compared(std::to_string(std::bit_cast<std::uint64_t>(value)), hardware::Widen(value),
                        software::Widen(value), portable::Widen(value));
    });
    ExpectSame("integers", [&](int i) {
        const auto value = static_cast<std::int64_t>(operands.Bits() >> (i % 64));
        const std::int64_t n = i % 2 ? value : -value;
        return Compared(std::to_string(n), hardware::FromInteger(n), software::FromInteger(n),
                        portable::FromInteger(n));
    });
}

TEST_F(ExtendedTypesDifferential, MultiplyAndDivide) {
    Operands operands(2);
    ExpectSame("product", [&](int i) {
        const auto [a, b] = Pair(operands, i);
        return Compared(Text(a) + " * " + Text(b), hardware::Multiply(a, b), software::Multiply(a, b),
                        portable::Multiply(a, b));
    });
    ExpectSame("quotient", [&](int i) {
        auto [a, b] = Pair(operands, i);
        if (i % 5 == 1) b = hardware::Divide(hardware::FromInteger(1), b);  // quotients near both ends
        return Compared(Text(a) + " / " + Text(b), hardware::Divide(a, b), software::Divide(a, b),
                        portable::Divide(a, b));
    });
}

TEST_F(ExtendedTypesDifferential, CompareAndTruncate) {
    Operands operands(3);
    ExpectSame("comparison", [&](int i) {
        auto [a, b] = Pair(operands, i);
        if (i % 7 == 0) b = a;
        return Compared(Text(a) + " ? " + Text(b), hardware::Compare(a, b), software::Compare(a, b),
                        portable::Compare(a, b));
    });
    ExpectSame("truncation", [&](int i) {
        // Values below 2^63 in magnitude.
        const Bytes a = i % 4 == 0 ? operands.Any() : operands.Normal(16383 - 70, 16383 + 62);
        if ((a.b[8] | (a.b[9] << 8)) & 0x7FFF) {
            if (((a.b[8] | (a.b[9] << 8)) & 0x7FFF) > 16383 + 62) return std::string();
        }
        return Compared(Text(a), hardware::Truncate(a), software::Truncate(a), portable::Truncate(a));
    });
}

TEST_F(ExtendedTypesDifferential, StoreIntoDoublesAndWrite) {
    Operands operands(4);
    ExpectSame("store", [&](int i) {
        // Anything, and values about the largest and the smallest doubles.
        const Bytes a = i % 3 == 0   ? operands.Any()
                        : i % 3 == 1 ? operands.Normal(16383 + 1020, 16383 + 1024)
                                     : operands.Normal(16383 - 1080, 16383 - 1020);
        return Compared(Text(a), hardware::Store(a), software::Store(a), portable::Store(a));
    });
    ExpectSame("writing", [&](int i) {
        // Values beyond the range of doubles are written by big integers
        // on both sides, slowly: one in a hundred.
        const Bytes a = i % 100 == 0 ? operands.Any()
                        : i % 2      ? operands.Normal(16383 - 1100, 16383 + 1100)
                                     : hardware::Widen(operands.AnyDouble());
        return Compared(Text(a), hardware::Format(a), software::Format(a), portable::Format(a));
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
        portable::SetSeparator(separator);
        ExpectSame("reading", [&](int) {
            const std::string text = RandomNumberText(operands, separator);
            return Compared("'" + text + "'", hardware::Read(text), software::Read(text), portable::Read(text));
        });
        ExpectSame("recalculation", [&](int i) {
            if (i >= kOperands / 4) return std::string();  // a quarter of a million sequences suffice
            const std::string rate = RandomNumberText(operands, separator);
            const std::string price = RandomNumberText(operands, separator);
            return Compared("'" + rate + "', '" + price + "'", hardware::Recalculate(rate, price),
                            software::Recalculate(rate, price), portable::Recalculate(rate, price));
        });
    }
    hardware::SetSeparator(".");
    software::SetSeparator(".");
    portable::SetSeparator(".");
}

}  // namespace
}  // namespace conversion_differential
