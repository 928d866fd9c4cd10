// The table of powers of ten: every entry is the extended value nearest to
// its power, by the generator's exact method and by glibc's strtold.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "conversion/nearest_power_of_ten.h"
#include "conversion/powers_of_ten.h"
#include "exact_text.h"

namespace conversion::testing {
namespace {

void ExpectNearest(ExtendedParts entryParts, int power) {
    SCOPED_TRACE("10^" + std::to_string(power));
    const ExtendedParts parts = NearestPowerOfTen(power);
    EXPECT_EQ(entryParts.significand, parts.significand);
    EXPECT_EQ(entryParts.exponent, parts.exponent);
    const long double entry = ExtendedOf(entryParts);
    EXPECT_EQ(ExactText(entry), ExactText(std::ldexp(static_cast<long double>(parts.significand),
                                                     parts.exponent)));
    const long double correctlyRounded = std::strtold(("1e" + std::to_string(power)).c_str(), nullptr);
    EXPECT_EQ(std::memcmp(&entry, &correctlyRounded, 10), 0);
}

TEST(PowersOfTen, AreTheNearestExtendedValues) {
    for (int i = 0; i < 32; ++i) ExpectNearest(kPowersOfTen[i], i);
    for (int i = 0; i < 16; ++i) ExpectNearest(kPowersOfTen32[i], 32 * i);
    for (int i = 0; i < 10; ++i) ExpectNearest(kPowersOfTen512[i], 512 * i);
}

TEST(PowersOfTen, AreExactUpTo10To27) {
    long double exact = 1;
    for (int i = 0; i <= 27; ++i, exact *= 10) EXPECT_EQ(ExtendedOf(kPowersOfTen[i]), exact) << i;
    const ExtendedParts parts = NearestPowerOfTen(27);
    EXPECT_EQ(parts.significand, 0xCECB8F27F4200F3Aull);  // 5^27 shifted left by 1
}

}  // namespace
}  // namespace conversion::testing
