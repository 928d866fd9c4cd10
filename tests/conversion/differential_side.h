#pragma once
// One side of the comparison of the ways the conversion computes: its
// operations with values as their 10 bytes, built once against
// `conversion` (conversion_differential::hardware), once against
// `conversion_soft` (conversion_differential::software) and once against
// `conversion_portable` (conversion_differential::portable): namespaces
// apart from the conversion's own, so that naming all three reopens none of
// the conversion's.

#include <cstdint>
#include <string>
#include <string_view>

namespace conversion_differential {

struct Bytes {
    unsigned char b[10];
    bool operator==(const Bytes&) const = default;
};

// A store: whether it overflowed, and the double's bits afterwards.
struct Stored {
    bool overflow;
    std::uint64_t bits;
    bool operator==(const Stored&) const = default;
};

// A reading or a recalculation: its value or text, or its error's class
// and message, and the three doubles' bits afterwards.
struct Outcome {
    Bytes value{};
    std::string text;
    std::uint64_t rate = 0, price = 0, total = 0;
    bool operator==(const Outcome&) const = default;
};

}  // namespace conversion_differential

#define CONVERSION_DIFFERENTIAL_SIDE                                                     \
    using conversion_differential::Bytes;                                                \
    using conversion_differential::Outcome;                                              \
    using conversion_differential::Stored;                                               \
    /* the program's environment, and the three doubles at 0 */                          \
    void Begin();                                                                        \
    Bytes Widen(double value);                                                           \
    Bytes FromInteger(std::int64_t value);                                               \
    Bytes Multiply(const Bytes& a, const Bytes& b);                                      \
    Bytes Divide(const Bytes& a, const Bytes& b);                                        \
    /* bit 0: a < b, bit 1: a == b, bit 2: a > b, bit 3: a > 0 */                        \
    int Compare(const Bytes& a, const Bytes& b);                                         \
    std::int64_t Truncate(const Bytes& a);                                               \
    Stored Store(const Bytes& a);                                                        \
    std::string Format(const Bytes& a);                                                  \
    Outcome Read(std::string_view text);                                                 \
    Outcome Recalculate(std::string_view rate, std::string_view price);                  \
    void SetSeparator(std::string_view separator);

namespace conversion_differential::hardware {
CONVERSION_DIFFERENTIAL_SIDE
}
namespace conversion_differential::software {
CONVERSION_DIFFERENTIAL_SIDE
}
namespace conversion_differential::portable {
CONVERSION_DIFFERENTIAL_SIDE
}
