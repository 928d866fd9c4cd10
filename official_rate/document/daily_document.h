#pragma once
// The Bank of Russia's daily rates document, read with the strict reader
// of strict_xml_reader.h:
//
//   <?xml version="1.0" encoding="windows-1251"?>
//   <ValCurs Date="25.12.2026" name="Foreign Currency Market">
//     <Valute ID="R01235">
//       <NumCode>840</NumCode><CharCode>USD</CharCode><Nominal>1</Nominal>
//       <Name>Доллар США</Name><Value>78,2000</Value><VunitRate>78,2</VunitRate>
//     </Valute>
//     ...
//   </ValCurs>
//
// The document is windows-1251 or UTF-8: the fields read here are ASCII in
// both, and the other text (the names) is passed over byte by byte. What
// the reader refuses (a document type, an entity, a CDATA section, ...) is
// not the bank's document, so no entity is ever expanded. Plain C++, no
// window system.

#include <string>
#include <string_view>

#include "official_rate/day/rate_day.h"
#include "official_rate/rules/failure.h"

namespace official_rate {

// The rate of one US dollar and the day it holds for.
struct DailyRate {
    Failure failure = Failure::kNone;
    // Digits, a comma and digits (or digits alone, for a quotient that is
    // whole), at most 20 characters, above zero.
    std::string rate;
    CalendarDate date;
};

// The dollar's rate from the document: the one entry whose ID is R01235
// and whose CharCode is USD gives VunitRate as written; without VunitRate,
// Value when Nominal is 1, else Value divided by Nominal, written as the
// program writes numbers (with a comma).
//   Value "78,2000", Nominal "1"    -> "78,2000"
//   Value "7820,00", Nominal "100"  -> "78,2"
DailyRate ReadDailyRate(std::string_view document);

// A rate as the bank writes one: digits, a comma and digits, at most 20
// characters, above zero.
bool IsRateText(std::string_view text);

// The rate in the user's decimal separator (comma replaced).
std::string WithSeparator(std::string_view rate, std::string_view separator);

}  // namespace official_rate
