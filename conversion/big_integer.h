#pragma once
// Unsigned integers of any size, for the few places that need exact
// decimal arithmetic: the exact rounding of a number's digits and the
// generation of the table of powers of ten. Simple and exact, not fast.
//
//   BigInteger(5).MultiplyByPowerOfTen(3).ShiftLeft(2)  -> 20000
//   Compare(BigInteger(7), BigInteger(9))                -> negative
//   Quotient(BigInteger(20001), BigInteger(2000))        -> 10

#include <cstdint>
#include <vector>

namespace conversion {
inline namespace CONVERSION_VARIANT {

class BigInteger {
public:
    explicit BigInteger(std::uint64_t value = 0);

    BigInteger& MultiplyBySmall(std::uint32_t factor);
    BigInteger& MultiplyByPowerOfTen(int exponent);  // exponent >= 0
    BigInteger& ShiftLeft(int bits);                 // bits >= 0
    BigInteger& Add(const BigInteger& other);
    BigInteger& Subtract(const BigInteger& other);   // other <= *this

    int BitLength() const;
    bool Bit(int index) const;
    bool AnyBitBelow(int index) const;

    friend int Compare(const BigInteger& a, const BigInteger& b);

private:
    void Trim();

    std::vector<std::uint32_t> limbs_;  // least significant first, no leading zeros
};

// floor(dividend / divisor) for a quotient below 2^64; divisor > 0.
std::uint64_t Quotient(const BigInteger& dividend, const BigInteger& divisor);

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
