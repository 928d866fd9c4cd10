// One recalculation: the result line, the rate test, the failures and the
// values each failure leaves stored. Once for each decimal separator.

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "conversion/conversion.h"
#include "exact_text.h"
#include "separators.h"

namespace conversion::testing {
namespace {

enum class Outcome { kText, kNotANumber, kOverflow };

// What a row leaves in a double: nothing (the value before), or a value.
using Stored = std::optional<double>;
// Differs from 0.0, which some rows expect to be stored.
constexpr Stored kKept = std::nullopt;

struct RecalculateCase {
    const char* rate;   // as typed with a comma
    const char* price;  // as typed with a comma
    Outcome outcome;
    // kText: the result line with a comma; kNotANumber: the text named.
    const char* text;
    Stored rate_after, price_after, total_after;
};

// Values before every row, so that a row that stores nothing shows.
constexpr double kRateBefore = 11, kPriceBefore = 22, kTotalBefore = 33;

// Multiplies in Extended and rounds to double once, in StoreDouble. A product computed in double,
// or a decimal literal, could differ in the last bit.
double Product(double price, double rate) {
    double total = 0;
    StoreDouble(total, Extended(price) * Extended(rate));
    return total;
}

class RecalculateTest : public WithEachSeparator {
protected:
    void Run(std::initializer_list<RecalculateCase> cases) {
        for (const RecalculateCase& c : cases) {
            const std::string rate = Typed(c.rate), price = Typed(c.price);
            SCOPED_TRACE("rate '" + rate + "', price '" + price + "'");
            // The three variables outlive a call, so each row resets them; otherwise a value left
            // by the row before could pass for one stored now.
            Rate = kRateBefore;
            Price = kPriceBefore;
            Total = kTotalBefore;
            switch (c.outcome) {
                case Outcome::kText:
                    // Written changes only the commas. With a full stop as separator, Typed would
                    // also turn the full stop of "руб." into a comma.
                    EXPECT_EQ(Recalculate(rate, price), Written(c.text));
                    break;
                case Outcome::kNotANumber:
                    try {
                        Recalculate(rate, price);
                        ADD_FAILURE() << "no EConvertError";
                    } catch (const EConvertError& error) {
                        // The message quotes the input, so the expected text goes through Typed
                        // instead.
                        EXPECT_EQ(error.Message(), NotANumberMessage(Typed(c.text)));
                    }
                    break;
                case Outcome::kOverflow:
                    try {
                        Recalculate(rate, price);
                        ADD_FAILURE() << "no EOverflow";
                    } catch (const EOverflow& error) {
                        EXPECT_EQ(error.Message(), "Floating point overflow");
                    }
                    break;
            }
            // Checked after failures too: which values changed shows how far the call got.
            ExpectStored("Rate", Rate, c.rate_after.value_or(kRateBefore));
            ExpectStored("Price", Price, c.price_after.value_or(kPriceBefore));
            ExpectStored("Total", Total, c.total_after.value_or(kTotalBefore));
        }
    }

    static void ExpectStored(const char* name, double actual, double expected) {
        EXPECT_EQ(ExactText(actual), ExactText(expected)) << name;
    }
};

INSTANTIATE_FOR_EACH_SEPARATOR(RecalculateTest);

TEST_P(RecalculateTest, WritesTheResultLine) {
    Run({
        {"62,5", "3", Outcome::kText, "3 $ = 187,5 руб.", 62.5, 3, 187.5},
        {" 62,5 ", "3 ", Outcome::kText, "3 $ = 187,5 руб.", 62.5, 3, 187.5},
        {"30,12", "19,99", Outcome::kText, "19,99 $ = 602,0988 руб.", 30.12, 19.99,
         Product(19.99, 30.12)},
        {"62,5", "0,10", Outcome::kText, "0,1 $ = 6,25 руб.", 62.5, 0.1, 6.25},
        {"62,5", "1e3", Outcome::kText, "1000 $ = 62500 руб.", 62.5, 1000, 62500},
        {"3", "0,1", Outcome::kText, "0,1 $ = 0,3 руб.", 3, 0.1, Product(0.1, 3)},
    });
}

TEST_P(RecalculateTest, NeverTestsThePrice) {
    // 62.5 * -0 is -0.0, and the sign stays in Price and Total although the line shows 0.
    Run({
        {"62,5", "0", Outcome::kText, "0 $ = 0 руб.", 62.5, 0, 0},
        {"62,5", "-0", Outcome::kText, "0 $ = 0 руб.", 62.5, -0.0, -0.0},
        {"62,5", "-2", Outcome::kText, "-2 $ = -125 руб.", 62.5, -2, -125},
    });
}

TEST_P(RecalculateTest, AsksForAnotherRateUnlessItIsAboveZero) {
    // The price is already stored when the rate is refused, and only Total keeps its value. What
    // counts is the rate as a double: 1e-400 is above zero in the extended format but is stored as
    // 0.0. 2^-1074, the smallest double above zero, passes, and three times that is still exact.
    Run({
        {"0", "3", Outcome::kText, "Введите другой курс", 0.0, 3, kKept},
        {"-5", "3", Outcome::kText, "Введите другой курс", -5, 3, kKept},
        {"-0", "3", Outcome::kText, "Введите другой курс", -0.0, 3, kKept},
        {",", "3", Outcome::kText, "Введите другой курс", 0.0, 3, kKept},
        {"1e-400", "3", Outcome::kText, "Введите другой курс", 0.0, 3, kKept},
        {"4,9406564584124654e-324", "3", Outcome::kText, "3 $ = 1,48219693752374E-323 руб.",
         0x1p-1074, 3, 0x3p-1074},
    });
}

TEST_P(RecalculateTest, ReportsTextThatIsNotANumber) {
    // The rate is read and stored before the price is read: of two bad texts the rate is named,
    // and a bad price leaves the new rate in place. A rate of 0 with an empty price gives the
    // error and not the request for another rate, so the rate is tested after both are read.
    Run({
        {"0", "", Outcome::kNotANumber, "", 0.0, kKept, kKept},
        {"", "3", Outcome::kNotANumber, "", kKept, kKept, kKept},
        {"62,5", "", Outcome::kNotANumber, "", 62.5, kKept, kKept},
        {"62.5", "3", Outcome::kNotANumber, "62.5", kKept, kKept, kKept},
        {"abc", "xyz", Outcome::kNotANumber, "abc", kKept, kKept, kKept},
        {"62,5", "1 000", Outcome::kNotANumber, "1 000", 62.5, kKept, kKept},
        {"1e5000", "3", Outcome::kNotANumber, "1e5000", kKept, kKept, kKept},
        {" 1 ", " x ", Outcome::kNotANumber, " x ", 1, kKept, kKept},
    });
}

TEST_P(RecalculateTest, ReportsValuesBeyondADouble) {
    // A rate beyond a double raises before the price is read, so "abc" goes unreported. 1e300 *
    // 1e9 = 1e309 fits the extended format and fails only on storing Total, when both factors are
    // already stored.
    Run({
        {"1e400", "3", Outcome::kOverflow, "", kKept, kKept, kKept},
        {"62,5", "1e400", Outcome::kOverflow, "", 62.5, kKept, kKept},
        {"-1e400", "abc", Outcome::kOverflow, "", kKept, kKept, kKept},
        {"1e300", "1e9", Outcome::kOverflow, "", 1e300, 1e9, kKept},
        {"1e300", "-1e9", Outcome::kOverflow, "", 1e300, -1e9, kKept},
    });
}

TEST_P(RecalculateTest, WritesVeryLargeAndSmallValues) {
    // Numbers are written with up to 15 significant digits, while the product uses the stored
    // values: 499999999999999.5 shows as 500000000000000, but twice it is 999999999999999.
    // 1999999999999998 has 16 digits and rounds to 2E15. 1e-320 is stored as the denormal 2024 *
    // 2^-1074, hence the digits 9,99988867182683.
    Run({
        {"1e300", "100", Outcome::kText, "100 $ = 1E302 руб.", 1e300, 100, 1e302},
        {"1e-200", "1e-200", Outcome::kText, "1E-200 $ = 0 руб.", 1e-200, 1e-200, 0.0},
        {"1e-320", "1", Outcome::kText, "1 $ = 9,99988867182683E-321 руб.", 1e-320, 1, 1e-320},
        {"1", "1234567890123456789", Outcome::kText,
         "1,23456789012346E18 $ = 1,23456789012346E18 руб.", 1, 1234567890123456789.0,
         1234567890123456789.0},
        {"0,0001", "1", Outcome::kText, "1 $ = 0,0001 руб.", 0.0001, 1, 0.0001},
        {"0,00001", "1", Outcome::kText, "1 $ = 1E-5 руб.", 0.00001, 1, 0.00001},
        {"2", "499999999999999,5", Outcome::kText, "500000000000000 $ = 999999999999999 руб.", 2,
         499999999999999.5, 999999999999999},
        {"2", "999999999999999", Outcome::kText, "999999999999999 $ = 2E15 руб.", 2,
         999999999999999, 1999999999999998},
        {"1,7976931348623157e308", "1", Outcome::kText,
         "1 $ = 1,79769313486232E308 руб.", 1.7976931348623157e308, 1,
         1.7976931348623157e308},
    });
}

}  // namespace
}  // namespace conversion::testing
