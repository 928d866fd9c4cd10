#pragma once
// The extended value nearest to a power of ten, computed exactly with big
// integers (round to nearest, ties to even). The table of powers of ten is
// generated from it, and checked against it.
//
//   NearestPowerOfTen(0)   -> {0x8000000000000000, -63}        (exactly 1)
//   NearestPowerOfTen(27)  -> exactly 10^27 (5^27 fits 64 bits)
//   NearestPowerOfTen(28)  -> 10^28 rounded to a 64-bit significand

#include <cstdint>
#include <string>

namespace conversion {

// significand * 2^exponent, the significand's top bit set.
struct ExtendedParts {
    std::uint64_t significand;
    int exponent;
};

ExtendedParts NearestPowerOfTen(int power);  // power >= 0

// The parts as a C++ hexadecimal floating literal, e.g. "0xA000000000000000p-60L".
std::string HexLiteral(ExtendedParts parts);

}  // namespace conversion
