/*
 * Does arithmetic by hand on 32-bit limbs, least significant first, carrying through 64-bit
 * intermediates where a limb can overflow. The arithmetic members change the object in place and
 * return it for chaining. Zero is the empty limb vector, and results that could gain zero limbs at
 * the top are trimmed, because BitLength and Compare take the last limb to be nonzero.
 */
#include "conversion/big_integer.h"

#include <algorithm>
#include <bit>

namespace conversion {
inline namespace CONVERSION_VARIANT {

BigInteger::BigInteger(std::uint64_t value) {
    limbs_ = {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
    Trim();
}

void BigInteger::Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

BigInteger& BigInteger::MultiplyBySmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
        // Cannot overflow: the largest product plus the largest carry, (2^32 - 1)^2 + 2^32 - 1, is
        // below 2^64.
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    Trim();
    return *this;
}

BigInteger& BigInteger::MultiplyByPowerOfTen(int exponent) {
    // 10^9 is the largest power of ten that fits a limb: an exponent of 11 multiplies by 10^9,
    // then by 100.
    for (; exponent >= 9; exponent -= 9) MultiplyBySmall(1'000'000'000);
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 10;
    return MultiplyBySmall(rest);
}

BigInteger& BigInteger::ShiftLeft(int bits) {
    // Zero must stay empty; whole limbs inserted into it would be leading zeros.
    if (limbs_.empty()) return *this;
    const int whole = bits / 32, part = bits % 32;
    // Skipped for part 0, where the shift by 32 - part would be by the full width, which is
    // undefined.
    if (part != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint32_t next = limb >> (32 - part);
            limb = (limb << part) | carry;
            carry = next;
        }
        if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(whole), 0);
    return *this;
}

BigInteger& BigInteger::Add(const BigInteger& other) {
    if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint64_t sum =
            limbs_[i] + carry + (i < other.limbs_.size() ? other.limbs_[i] : 0);
        limbs_[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    return *this;
}

BigInteger& BigInteger::Subtract(const BigInteger& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::int64_t difference = std::int64_t{limbs_[i]} - borrow -
                                  (i < other.limbs_.size() ? other.limbs_[i] : 0);
        borrow = difference < 0 ? 1 : 0;
        // A negative difference gets 2^32 back from the next limb: 0 - 1 stores 2^32 - 1 and
        // borrows 1.
        limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    Trim();
    return *this;
}

int BigInteger::BitLength() const {
    if (limbs_.empty()) return 0;
    return static_cast<int>(32 * (limbs_.size() - 1)) + std::bit_width(limbs_.back());
}

bool BigInteger::Bit(int index) const {
    const auto limb = static_cast<std::size_t>(index / 32);
    return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1) != 0;
}

bool BigInteger::AnyBitBelow(int index) const {
    const auto whole = std::min(static_cast<std::size_t>(index / 32), limbs_.size());
    for (std::size_t i = 0; i < whole; ++i) {
        if (limbs_[i] != 0) return true;
    }
    const int part = index % 32;
    // With part 0 the index falls on a limb boundary and the loop has already seen every lower
    // bit.
    return whole < limbs_.size() && part != 0 && (limbs_[whole] & ((1u << part) - 1)) != 0;
}

int Compare(const BigInteger& a, const BigInteger& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
}

std::uint64_t Quotient(const BigInteger& dividend, const BigInteger& divisor) {
    BigInteger remainder = dividend;
    std::uint64_t quotient = 0;
    // Binary long division from the top bit, which is why the quotient must be below 2^64. For
    // 20001 / 2000, bit 3 takes 16000 and bit 1 takes 4000, leaving 1 and the quotient 10.
    for (int bit = 63; bit >= 0; --bit) {
        BigInteger part = divisor;
        part.ShiftLeft(bit);
        if (Compare(part, remainder) <= 0) {
            remainder.Subtract(part);
            quotient |= std::uint64_t{1} << bit;
        }
    }
    return quotient;
}

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
