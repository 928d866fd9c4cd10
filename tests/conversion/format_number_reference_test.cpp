// Writing numbers, compared with a reference built on glibc's exact
// "%.17Le" (18 significant digits, rounded to nearest, ties to even) over
// random doubles of every exponent and over values made to sit at and
// around the ties of the 15th to 18th digit.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "conversion/conversion.h"
#include "exact_text.h"

namespace conversion::testing {
namespace {

// The text by the rules, from the exact 18-digit rounding.
std::string ReferenceText(double value) {
    if (value == 0) return "0";
    char exact[64];
    std::snprintf(exact, sizeof exact, "%.17Le", static_cast<long double>(std::fabs(value)));
    // exact: d.ddddddddddddddddde[+-]x
    std::string digits = std::string(1, exact[0]) + std::string(exact + 2, 17);
    int point = std::atoi(exact + 20) + 1;
    const bool up = digits[15] >= '5';
    digits.resize(15);
    if (up) {
        int i = 14;
        for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
        if (i < 0) {
            digits = "1";
            ++point;
        } else {
            ++digits[i];
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());
    std::string text = value < 0 ? "-" : "";
    if (point >= -3 && point <= 15) {
        if (point <= 0) return text + "0," + std::string(-point, '0') + digits;
        if (count <= point) return text + digits + std::string(point - count, '0');
        return text + digits.substr(0, point) + "," + digits.substr(point);
    }
    text += digits.substr(0, 1);
    if (count > 1) text += "," + digits.substr(1);
    return text + "E" + std::to_string(point - 1);
}

class FormatNumberReference : public ::testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator(","); }
    void TearDown() override { SetDecimalSeparator("."); }

    // Every failure is reported, but only the first few in full.
    void ExpectAsReference(double value) {
        const std::string text = FormatNumber(value);
        const std::string expected = ReferenceText(value);
        EXPECT_LE(text.size(), 22u);
        if (text != expected && ++failures_ <= 20) {
            ADD_FAILURE() << ExactText(value) << ": " << text << " instead of " << expected;
        }
    }
    void ExpectNoFailures() { EXPECT_EQ(failures_, 0); }

    std::mt19937_64 random_{20261222};
    int failures_ = 0;
};

TEST_F(FormatNumberReference, MatchesOverRandomBitPatterns) {
    for (int i = 0; i < 400000; ++i) {
        const double value = std::bit_cast<double>(random_());
        if (std::isfinite(value)) ExpectAsReference(value);
    }
    ExpectNoFailures();
}

TEST_F(FormatNumberReference, MatchesOverRandomDenormals) {
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = random_() >> (12 + random_() % 52);
        ExpectAsReference(std::bit_cast<double>(bits));
        ExpectAsReference(-std::bit_cast<double>(bits));
    }
    ExpectNoFailures();
}

TEST_F(FormatNumberReference, MatchesOverRandomDecimals) {
    // Values with few digits, the usual input: prices and rates.
    for (int i = 0; i < 200000; ++i) {
        const long long digits = static_cast<long long>(random_() % 100000000000000000ull);
        const int power = static_cast<int>(random_() % 80) - 40;
        ExpectAsReference(std::strtod((std::to_string(digits >> (random_() % 56)) + "e" +
                                       std::to_string(power)).c_str(),
                                      nullptr));
    }
    ExpectNoFailures();
}

// Odd multiples of 2^-k whose exact decimal expansion has `length`
// significant digits, the last a 5: ties of the digit before it. With
// `pattern` the digits before the 5 end in it (e.g. 499 for the 18-digit
// tie that decides the 15th digit).
TEST_F(FormatNumberReference, MatchesAtAndAroundExactTies) {
    int ties = 0;
    for (int length = 16; length <= 19; ++length) {
        for (int k = 1; k <= 27; ++k) {
            std::uint64_t power5 = 1;
            for (int i = 0; i < k; ++i) power5 *= 5;
            for (int attempt = 0; attempt < 20000; ++attempt) {
                const std::uint64_t odd = (random_() >> (11 + random_() % 40)) | 1;
                if (odd >= (std::uint64_t{1} << 53) || odd > UINT64_MAX / power5) continue;
                const std::uint64_t decimal = odd * power5;
                const std::string text = std::to_string(decimal);
                if (static_cast<int>(text.size()) != length) continue;
                const bool wanted = length < 19 || text.substr(15, 3) == "499" ||
                                    text.substr(15, 3) == "999" || attempt % 50 == 0;
                if (!wanted) continue;
                for (int shift : {0, 30, -30}) {
                    const double tie = std::ldexp(static_cast<double>(odd), -k + shift);
                    ExpectAsReference(tie);
                    ExpectAsReference(std::nextafter(tie, 0.0));
                    ExpectAsReference(std::nextafter(tie, 1e300));
                }
                ++ties;
            }
        }
    }
    // Odd integers: the 16th digit a 5.
    for (int i = 0; i < 100000; ++i) {
        const double tie = static_cast<double>((random_() % 900000000000000ull + 100000000000000ull) * 10 + 5);
        ExpectAsReference(tie);
        ExpectAsReference(tie / 2);
        ExpectAsReference(std::nextafter(tie, 0.0));
        ExpectAsReference(std::nextafter(tie, 1e300));
    }
    EXPECT_GT(ties, 1000);
    ExpectNoFailures();
}

TEST_F(FormatNumberReference, MatchesNearPowersOfTen) {
    for (int power = -323; power <= 308; ++power) {
        const double value = std::strtod(("1e" + std::to_string(power)).c_str(), nullptr);
        double below = value, above = value;
        for (int step = 0; step < 4; ++step) {
            ExpectAsReference(below);
            ExpectAsReference(above);
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e308);
        }
    }
    ExpectNoFailures();
}

}  // namespace
}  // namespace conversion::testing
