// The table of powers of ten: every entry is the extended value nearest to
// its power, as glibc's strtold rounds it (and as the generator's exact
// method does: the table is checked to be what the generator writes).

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "conversion/conversion.h"
#include "conversion/powers_of_ten.h"
#include "exact_text.h"

namespace conversion::testing {
namespace {

void ExpectNearest(ExtendedParts entry, int power) {
    SCOPED_TRACE("10^" + std::to_string(power));
    const long double value = ExtendedOf(entry);
    const long double correctlyRounded = std::strtold(("1e" + std::to_string(power)).c_str(), nullptr);
    EXPECT_EQ(ExactText(value), ExactText(correctlyRounded));
    EXPECT_EQ(std::memcmp(&value, &correctlyRounded, 10), 0);
}

TEST(PowersOfTen, AreTheNearestExtendedValues) {
    for (int i = 0; i < 32; ++i) ExpectNearest(kPowersOfTen[i], i);
    for (int i = 0; i < 16; ++i) ExpectNearest(kPowersOfTen32[i], 32 * i);
    for (int i = 0; i < 10; ++i) ExpectNearest(kPowersOfTen512[i], 512 * i);
}

TEST(PowersOfTen, AreExactUpTo10To27) {
    long double exact = 1;
    for (int i = 0; i <= 27; ++i, exact *= 10) EXPECT_EQ(ExtendedOf(kPowersOfTen[i]), exact) << i;
    EXPECT_EQ(kPowersOfTen[27].significand, 0xCECB8F27F4200F3Aull);  // 5^27 shifted left by 1
}

}  // namespace
}  // namespace conversion::testing
