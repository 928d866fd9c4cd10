#include "conversion/recalculate.h"

#include <string>
#include <string_view>

#include "conversion/extended.h"
#include "conversion/floating_point_environment.h"
#include "conversion/read_number.h"
#include "conversion/store_double.h"
#include "conversion/write_number.h"

namespace conversion {
inline namespace CONVERSION_VARIANT {

double Rate = 0;
double Price = 0;
double Total = 0;

namespace {

// The product with a 64-bit significand, and the widening of the doubles
// to the extended format, run in the scope that Recalculate opens: out of
// line so that no x87 operation is moved before the control word is set.
[[gnu::noinline]] std::string RecalculateInExtendedArithmetic(std::string_view rateText,
                                                              std::string_view priceText) {
    StoreDouble(Rate, ParseNumber(rateText));
    StoreDouble(Price, ParseNumber(priceText));
    if (!(Rate > 0)) return "Введите другой курс";
    StoreDouble(Total, static_cast<Extended>(Price) * static_cast<Extended>(Rate));
    // The line is put together in one string of the size it needs: the
    // numbers are written on the stack first.
    char priceDigits[kLongestNumberText], totalDigits[kLongestNumberText];
    const std::string_view price = WriteNumber(Price, priceDigits);
    const std::string_view total = WriteNumber(Total, totalDigits);
    constexpr std::string_view kDollars = " $ = ", kRoubles = " руб.";
    std::string line;
    line.reserve(price.size() + kDollars.size() + total.size() + kRoubles.size());
    line.append(price).append(kDollars).append(total).append(kRoubles);
    return line;
}

}  // namespace

std::string Recalculate(std::string_view rateText, std::string_view priceText) {
    ArithmeticScope scope;
    return RecalculateInExtendedArithmetic(rateText, priceText);
}

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
