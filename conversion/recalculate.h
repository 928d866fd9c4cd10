#pragma once
// One press of "Пересчет" and the state it keeps.

#include <string>
#include <string_view>

namespace conversion {
inline namespace CONVERSION_VARIANT {

// The conversion state; each is 0 when the program starts.
extern double Rate, Price, Total;

// One recalculation: the rate text and the price text as the fields hold
// them, giving the result line or "Введите другой курс". With a comma:
//   ("62,5", "3")     -> "3 $ = 187,5 руб."
//   ("0", "3")        -> "Введите другой курс"
//   ("", "3")         -> EConvertError, nothing stored
//   ("62,5", "")      -> EConvertError, Rate now 62.5, Price and Total kept
//   ("1e400", "3")    -> EOverflow, nothing stored
//   ("1e300", "1e9")  -> EOverflow, Rate and Price stored, Total kept
std::string Recalculate(std::string_view rateText, std::string_view priceText);

}  // namespace CONVERSION_VARIANT
}  // namespace conversion
