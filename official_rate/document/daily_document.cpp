/*
 * Turns the text of the daily document into one rate and one date. ReadStrictXml drives a
 * DocumentBuilder, which fills a Document with the raw fields of every entry; ReadDailyRate then
 * picks the dollar entry, takes or computes its rate and reads the date last. The collected fields
 * are views into the caller's text, and only the returned DailyRate owns its rate string. The
 * first check that fails decides which Failure is returned.
 */
#include "official_rate/document/daily_document.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "conversion/conversion.h"
#include "conversion/floating_point_environment.h"
#include "official_rate/document/strict_xml_reader.h"
#include "text/ascii.h"

namespace official_rate {
namespace {

constexpr std::string_view kDollarId = "R01235";
constexpr std::string_view kDollarCode = "USD";
constexpr std::size_t kLongestRate = 20;

using ascii::IsDigits;
using ascii::Trimmed;

// A field of an entry, as written between its tags. One that is there
// more than once, or holds more than plain text, is there but unusable.
struct Field {
    // Kept apart from usable so that a malformed field can be told from a missing one;
    // ReadDailyRate treats the two differently for VunitRate.
    bool present = false;
    bool usable = false;
    std::string_view text;

    void Set(std::string_view value, bool plain) {
        // Must be computed before present is set: the first call sees present false, and a repeat
        // sees it true, which makes the field unusable for good.
        usable = !present && plain;
        present = true;
        text = value;
    }
};

struct Entry {
    std::optional<std::string_view> id;
    Field charCode, nominal, value, unitRate;
};

struct Document {
    std::optional<std::string_view> date;
    std::vector<Entry> entries;
};

// Gathers the root's date and the entries' fields from the reader: a
// field is an element directly inside a Valute, which is directly inside
// the root, ValCurs.
class DocumentBuilder final : public XmlHandler {
public:
    explicit DocumentBuilder(Document& document) : document_(document) {}

    bool Opened(std::size_t depth, std::string_view name, const std::vector<XmlAttribute>& attributes) override {
        if (depth == 0) {
            // Refusing the root stops the reader, so a well-formed document of another kind ends
            // as kNotXml too.
            if (name != "ValCurs") return false;
            for (const XmlAttribute& a : attributes)
                if (a.name == "Date") document_.date = a.value;
        } else if (depth == 1) {
            // Any other element at this depth clears the flag, so its children are not written
            // into the entry before it.
            inEntry_ = name == "Valute";
            if (inEntry_) {
                Entry& entry = document_.entries.emplace_back();
                for (const XmlAttribute& a : attributes)
                    if (a.name == "ID") entry.id = a.value;
            }
        } else if (depth == 2) {
            // Reset for each field, so that an empty one such as <Value/> does not inherit the
            // text of the field before it.
            fieldText_ = {};
            fieldHasText_ = false;
            fieldHasChildren_ = false;
        } else if (depth == 3) {
            fieldHasChildren_ = true;
        }
        return true;
    }

    void Closed(std::size_t depth, std::string_view name) override {
        if (depth == 2 && inEntry_) Capture(name, fieldHasText_ ? fieldText_ : "", !fieldHasChildren_);
        if (depth == 3) fieldHasChildren_ = true;
    }

    void Text(std::size_t depth, std::string_view text) override {
        // Depth counts the open elements: root, entry and field make 3. Deeper text is skipped,
        // its element having already marked the field as not plain.
        if (depth != 3) return;
        // Text broken by a comment is no plain field.
        if (fieldHasText_) fieldHasChildren_ = true;
        fieldText_ = text;
        fieldHasText_ = true;
    }

private:
    // The text of a field of the entry being read.
    void Capture(std::string_view name, std::string_view text, bool plain) {
        // Closed calls this only while inEntry_ is set, hence after Opened has appended an entry,
        // so back() exists.
        Entry& entry = document_.entries.back();
        if (name == "CharCode") entry.charCode.Set(text, plain);
        else if (name == "Nominal") entry.nominal.Set(text, plain);
        else if (name == "Value") entry.value.Set(text, plain);
        else if (name == "VunitRate") entry.unitRate.Set(text, plain);
    }

    Document& document_;
    bool inEntry_ = false;
    std::string_view fieldText_;
    bool fieldHasText_ = false;
    bool fieldHasChildren_ = false;
};

bool HasNonZeroDigit(std::string_view text) {
    for (char c : text)
        if (c >= '1' && c <= '9') return true;
    return false;
}

// Gives nullopt for a missing field and an unusable one alike; an empty but plain field gives an
// empty view, which the callers' own checks must judge.
std::optional<std::string_view> FieldText(const Field& field) {
    if (!field.usable) return std::nullopt;
    return Trimmed(field.text);
}

// Value / Nominal in the extended arithmetic, rounded into a double as
// every number the program writes, written with a comma; out of line so
// that no x87 operation is moved before the control word is set.
[[gnu::noinline]] std::string QuotientInExtendedArithmetic(std::string_view value, std::string_view nominal) {
    // Used both ways: the value's comma becomes this separator before parsing, and the separator
    // in the formatted result becomes a comma again.
    const std::string separator = conversion::DecimalSeparator();
    const conversion::Extended quotient =
        conversion::ParseNumber(WithSeparator(value, separator)) / conversion::ParseNumber(nominal);
    double rate = 0;
    conversion::StoreDouble(rate, quotient);
    const std::string written = conversion::FormatNumber(rate);
    std::string withComma;
    for (std::size_t i = 0; i < written.size();) {
        if (written.compare(i, separator.size(), separator) == 0) {
            withComma += ',';
            i += separator.size();
        } else {
            withComma += written[i++];
        }
    }
    return withComma;
}

// The quotient's text is a rate too, or digits alone when it is whole.
bool IsQuotientText(std::string_view text) {
    if (text.size() > kLongestRate || !HasNonZeroDigit(text)) return false;
    return IsDigits(text) || IsRateText(text);
}

DailyRate Failed(Failure failure) {
    DailyRate result;
    result.failure = failure;
    return result;
}

}  // namespace

bool IsRateText(std::string_view text) {
    if (text.size() > kLongestRate) return false;
    // Splits at the first comma, so a second one falls into the tail and fails IsDigits. "78,2000"
    // splits into "78" and "2000"; "0,0000" fails for want of a non-zero digit.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    return IsDigits(text.substr(0, comma)) && IsDigits(text.substr(comma + 1)) && HasNonZeroDigit(text);
}

std::string WithSeparator(std::string_view rate, std::string_view separator) {
    std::string text;
    for (char c : rate) {
        if (c == ',') text += separator;
        else text += c;
    }
    return text;
}

DailyRate ReadDailyRate(std::string_view text) {
    Document document;
    DocumentBuilder builder(document);
    if (!ReadStrictXml(text, builder)) return Failed(Failure::kNotXml);

    // Points into document.entries, which no longer grows once the reading is over.
    const Entry* dollar = nullptr;
    int dollars = 0;
    for (const Entry& entry : document.entries) {
        const std::optional<std::string_view> code = FieldText(entry.charCode);
        const bool byId = entry.id && Trimmed(*entry.id) == kDollarId;
        const bool byCode = code && *code == kDollarCode;
        // Matching either mark is enough to count, so two half-matching entries are reported as
        // kTwoUsdEntries, and a single one as kUsdEntryDisagrees below.
        if (!byId && !byCode) continue;
        ++dollars;
        dollar = &entry;
    }
    if (dollars == 0) return Failed(Failure::kNoUsdEntry);
    if (dollars > 1) return Failed(Failure::kTwoUsdEntries);
    const std::optional<std::string_view> code = FieldText(dollar->charCode);
    if (!dollar->id || Trimmed(*dollar->id) != kDollarId || !code || *code != kDollarCode)
        return Failed(Failure::kUsdEntryDisagrees);

    DailyRate result;
    const std::optional<std::string_view> unitRate = FieldText(dollar->unitRate);
    // Tests present, not the text: a VunitRate that is repeated or malformed is a failure and does
    // not fall back to Value.
    if (dollar->unitRate.present) {
        if (!unitRate || !IsRateText(*unitRate)) return Failed(Failure::kBadValue);
        result.rate = *unitRate;
    } else {
        const std::optional<std::string_view> value = FieldText(dollar->value);
        const std::optional<std::string_view> nominal = FieldText(dollar->nominal);
        if (!value || !IsRateText(*value)) return Failed(Failure::kBadValue);
        // The non-zero digit rules out division by zero and guarantees that find_first_not_of
        // below finds a position.
        if (!nominal || !IsDigits(*nominal) || nominal->size() > 9 || !HasNonZeroDigit(*nominal))
            return Failed(Failure::kBadValue);
        // Leading zeros are dropped first, so "0001" counts as 1 and Value is kept as written,
        // trailing zeros included; "10" goes on to the division.
        if (nominal->substr(nominal->find_first_not_of('0')) == "1") {
            result.rate = *value;
        } else {
            try {
                // Lives to the end of the try block, so parsing, division and formatting all run
                // inside it.
                conversion::ArithmeticScope scope;
                result.rate = QuotientInExtendedArithmetic(*value, *nominal);
            } catch (const conversion::Exception&) {
                return Failed(Failure::kBadValue);
            }
            if (!IsQuotientText(result.rate)) return Failed(Failure::kBadValue);
        }
    }
    if (!document.date || !ReadDate(*document.date, result.date)) return Failed(Failure::kBadDate);
    return result;
}

}  // namespace official_rate
