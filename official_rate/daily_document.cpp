/*
 * Turns the text of the daily rates document into a dollar rate and its date, or into the one
 * Failure that stopped it. ReadDailyRate first runs Reader over the whole text, so an error after
 * the dollar's entry still refuses the document. Reader fills a Document with the root's date and
 * the raw fields of the entries; only then is the dollar picked, its fields trimmed and checked,
 * and the rate copied or computed. Entries, fields and attributes are views into the caller's
 * text, which must outlive them, while the returned DailyRate owns its rate.
 */
#include "official_rate/daily_document.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "conversion/conversion.h"
#include "conversion/floating_point_environment.h"

namespace official_rate {
namespace {

constexpr std::string_view kDollarId = "R01235";
constexpr std::string_view kDollarCode = "USD";
constexpr std::size_t kLongestRate = 20;
// The bank's document is three levels deep; anything far deeper is not it.
constexpr std::size_t kDeepestNesting = 32;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Names are ASCII only: a byte above 0x7F may stand in text, but an element or attribute name that
// contains one makes the reader refuse the document.
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c) || c == '-' || c == '.'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// A field of an entry, as written between its tags.
// A field of an entry, as written between its tags. One that is there
// more than once, or holds more than plain text, is there but unusable.
struct Field {
    bool present = false;
    bool usable = false;
    std::string_view text;

    void Set(std::string_view value, bool plain) {
        // Worked out before present is set: the first plain text makes the field usable, while a
        // second Set finds present already true and makes it unusable for good.
        usable = !present && plain;
        present = true;
        text = value;
    }
};

struct Entry {
    std::optional<std::string_view> id;
    bool idRepeated = false;
    Field charCode, nominal, value, unitRate;
};

struct Document {
    std::optional<std::string_view> date;
    std::vector<Entry> entries;
};

struct Attribute {
    std::string_view name, value;
};

// The strict reader. Each step returns false on anything that is not
// well-formed XML of the kind the bank writes.
class Reader {
public:
    // Keeps a view, not a copy, and the Document filled by Read points into the same text.
    explicit Reader(std::string_view text) : text_(text) {}

    bool Read(Document& document) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        // The space after "<?xml" tells the declaration from an instruction such as
        // "<?xml-stylesheet". A declaration anywhere later reaches ProcessingInstruction, which
        // refuses the target "xml".
        if (Starts("<?xml") && pos_ + 5 < text_.size() && IsSpace(text_[pos_ + 5])) {
            if (!Declaration()) return false;
        }
        if (!Miscellany()) return false;
        if (!Starts("<")) return false;
        if (!Elements(document)) return false;
        if (!Miscellany()) return false;
        // Whatever is left after the root, such as a second root or stray text, refuses the
        // document.
        return pos_ == text_.size();
    }

private:
    // substr throws when pos_ lies beyond the end, so every step must leave pos_ at most at
    // text_.size(). Near the end the shorter piece simply compares unequal.
    bool Starts(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Has no bounds check of its own; callers test AtEnd first.
    char Peek() const { return text_[pos_]; }
    void SkipSpace() {
        while (!AtEnd() && IsSpace(Peek())) ++pos_;
    }

    // A byte that may stand in text: no control characters but the spaces.
    static bool IsTextByte(char c) { return static_cast<unsigned char>(c) >= 0x20 || IsSpace(c); }

    bool Name(std::string_view& name) {
        const std::size_t start = pos_;
        if (AtEnd() || !IsNameStart(Peek())) return false;
        while (!AtEnd() && IsNameChar(Peek())) ++pos_;
        name = text_.substr(start, pos_ - start);
        return true;
    }

    // A reference after "&": one of the five predefined entities or a
    // character reference; nothing else is known without a document type.
    bool Reference() {
        // On entry pos_ stands on the "&"; on success it is just past the ";". The reference is
        // checked but not replaced: "7&#56;,2" keeps its "&" in the text and so does not pass as a
        // rate.
        ++pos_;
        const std::size_t end = text_.find(';', pos_);
        if (end == std::string_view::npos || end - pos_ > 10) return false;
        const std::string_view name = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") return true;
        if (name.size() >= 2 && name[0] == '#') {
            std::string_view digits = name.substr(1);
            // The size test above guarantees a first character here; "#x" alone leaves digits
            // empty and is refused below.
            const bool hex = digits[0] == 'x';
            if (hex) digits.remove_prefix(1);
            if (digits.empty()) return false;
            for (char c : digits) {
                const bool ok = IsDigit(c) || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
                if (!ok) return false;
            }
            return true;
        }
        return false;
    }

    // Character data up to the next "<".
    bool Text(std::string_view& text) {
        const std::size_t start = pos_;
        while (!AtEnd() && Peek() != '<') {
            if (Peek() == '&') {
                if (!Reference()) return false;
                // Reference has already moved past the ";", so falling through to ++pos_ would
                // skip an unread character, perhaps the "<" that ends the text.
                continue;
            }
            if (!IsTextByte(Peek()) || Starts("]]>")) return false;
            ++pos_;
        }
        text = text_.substr(start, pos_ - start);
        return true;
    }

    bool AttributeValue(std::string_view& value) {
        if (AtEnd() || (Peek() != '"' && Peek() != '\'')) return false;
        const char quote = Peek();
        const std::size_t start = ++pos_;
        while (!AtEnd() && Peek() != quote) {
            // XML forbids a bare "<" in an attribute value. The other kind of quote may stand in
            // it, since only the opening one ends the value.
            if (Peek() == '<' || !IsTextByte(Peek())) return false;
            if (Peek() == '&') {
                if (!Reference()) return false;
                continue;
            }
            ++pos_;
        }
        if (AtEnd()) return false;
        value = text_.substr(start, pos_ - start);
        ++pos_;
        return true;
    }

    // Attributes up to ">" or "/>"; `closed` tells "/>".
    bool Attributes(std::vector<Attribute>& attributes, std::string_view end, bool& closed) {
        attributes.clear();
        for (;;) {
            const std::size_t before = pos_;
            SkipSpace();
            if (Starts(end)) {
                pos_ += end.size();
                closed = false;
                return true;
            }
            if (end == ">" && Starts("/>")) {
                pos_ += 2;
                closed = true;
                return true;
            }
            // pos_ equals before when SkipSpace found nothing, so ID="1"Name="2" is refused, while
            // a space ahead of the closing mark stays optional.
            if (pos_ == before) return false;  // attributes are parted by spaces
            Attribute attribute;
            if (!Name(attribute.name)) return false;
            SkipSpace();
            if (AtEnd() || Peek() != '=') return false;
            ++pos_;
            SkipSpace();
            if (!AttributeValue(attribute.value)) return false;
            // Refusing a repeated name here lets Opened take the Date or ID it finds without
            // asking whether there is another.
            for (const Attribute& other : attributes)
                if (other.name == attribute.name) return false;
            attributes.push_back(attribute);
        }
    }

    bool Declaration() {
        pos_ += 5;
        std::vector<Attribute> attributes;
        bool closed = false;
        if (!Attributes(attributes, "?>", closed)) return false;
        bool hasVersion = false;
        for (const Attribute& a : attributes) {
            if (a.name == "version") {
                // Takes "1.0" to "1.9". Without a version attribute hasVersion stays false and the
                // declaration is refused at the end.
                hasVersion = a.value.size() == 3 && a.value.substr(0, 2) == "1." && IsDigit(a.value[2]);
                if (!hasVersion) return false;
            } else if (a.name == "encoding") {
                // The encoding is only compared with the accepted names; no byte is converted
                // because of it.
                if (!EqualIgnoringCase(a.value, "windows-1251") && !EqualIgnoringCase(a.value, "utf-8") &&
                    !EqualIgnoringCase(a.value, "cp1251"))
                    return false;
            } else if (a.name != "standalone") {
                return false;
            }
        }
        return hasVersion;
    }

    bool Comment() {
        pos_ += 4;
        // The first "--" must already be the start of "-->", so a comment like "<!-- a -- b -->"
        // is refused, as XML requires.
        const std::size_t end = text_.find("--", pos_);
        if (end == std::string_view::npos || text_.substr(end, 3) != "-->") return false;
        for (std::size_t i = pos_; i < end; ++i)
            if (!IsTextByte(text_[i])) return false;
        pos_ = end + 3;
        return true;
    }

    bool ProcessingInstruction() {
        pos_ += 2;
        std::string_view target;
        if (!Name(target) || EqualIgnoringCase(target, "xml")) return false;
        const std::size_t end = text_.find("?>", pos_);
        if (end == std::string_view::npos) return false;
        for (std::size_t i = pos_; i < end; ++i)
            if (!IsTextByte(text_[i])) return false;
        pos_ = end + 2;
        return true;
    }

    // What a `<!` or `<?` at the reading place is: a comment or a processing
    // instruction, read whole; a document type, with whatever entities it
    // would declare, or any other declaration is refused.
    enum class Markup { kNone, kRead, kRefused };
    Markup CommentOrInstruction() {
        // Has to be tested before the plain "<!" below, which would otherwise refuse every comment
        // as a declaration.
        if (Starts("<!--")) return Comment() ? Markup::kRead : Markup::kRefused;
        if (Starts("<?")) return ProcessingInstruction() ? Markup::kRead : Markup::kRefused;
        if (Starts("<!")) return Markup::kRefused;
        return Markup::kNone;
    }

    // Spaces, comments and processing instructions outside the root.
    bool Miscellany() {
        for (;;) {
            SkipSpace();
            const Markup markup = CommentOrInstruction();
            if (markup == Markup::kRefused) return false;
            if (markup == Markup::kNone) return true;
        }
    }

    // The root element and everything in it, without recursion.
    bool Elements(Document& document) {
        // The names of the elements now open, root first. Inside a field of an entry they are
        // ValCurs, Valute and the field, so a size of 3 marks the field level; the three variables
        // below describe the field open at that level and start afresh with each one.
        std::vector<std::string_view> open;
        std::vector<Attribute> attributes;
        std::string_view fieldText;
        bool fieldHasText = false;
        bool fieldHasChildren = false;
        do {
            const Markup markup = CommentOrInstruction();
            if (markup == Markup::kRefused) return false;
            if (markup == Markup::kRead) {
                // read whole: it holds nothing of the document
            } else if (Starts("</")) {
                pos_ += 2;
                std::string_view name;
                if (open.empty() || !Name(name) || name != open.back()) return false;
                SkipSpace();
                if (AtEnd() || Peek() != '>') return false;
                ++pos_;
                // Must run before pop_back, while open still holds the field's own level. The test
                // of open[1] keeps out fields of other elements under the root, and a field
                // without text is captured as empty.
                if (open.size() == 3 && open[1] == "Valute")
                    Capture(document, name, fieldHasText ? fieldText : "", !fieldHasChildren);
                open.pop_back();
                if (open.size() == 3) fieldHasChildren = true;
            } else if (Starts("<")) {
                ++pos_;
                std::string_view name;
                bool closed = false;
                if (!Name(name) || !Attributes(attributes, ">", closed)) return false;
                if (open.empty() && name != "ValCurs") return false;
                // The new element is not pushed yet, so a size of 3 means it sits inside a field.
                // That field is then no longer plain: "<Value>78<b/></Value>" is captured as
                // present but unusable.
                if (open.size() == 3) fieldHasChildren = true;
                Opened(document, open.size(), name, attributes);
                if (closed) {
                    // A self-closed element is never pushed and has no end tag to capture it, so
                    // "<Value/>" is recorded here as present and empty.
                    if (open.size() == 2 && open[1] == "Valute") Capture(document, name, "", true);
                } else {
                    // Bounds the growth of open whatever the input: at most kDeepestNesting
                    // elements are open at once.
                    if (open.size() >= kDeepestNesting) return false;
                    open.push_back(name);
                    if (open.size() == 3) {
                        fieldHasText = false;
                        fieldHasChildren = false;
                    }
                }
            } else {
                std::string_view text;
                if (!Text(text)) return false;
                if (open.size() == 3) {
                    // Text broken by a comment is no plain field.
                    if (fieldHasText) fieldHasChildren = true;
                    fieldText = text;
                    fieldHasText = true;
                }
            }
            // Reached with nothing open only once the root has ended, by its end tag or as a
            // self-closed tag, because Read calls this with pos_ on a "<" that starts no comment
            // or instruction.
            if (open.empty()) return true;
        } while (!AtEnd());
        return false;
    }

    // An element opened at `depth` (0 for the root).
    static void Opened(Document& document, std::size_t depth, std::string_view name,
                       const std::vector<Attribute>& attributes) {
        if (depth == 0) {
            for (const Attribute& a : attributes)
                if (a.name == "Date") document.date = a.value;
        } else if (depth == 1 && name == "Valute") {
            // The entry is added when its tag opens, so entries.back() in Capture is the entry
            // being read. Entries come from depth 1 alone and therefore cannot nest.
            Entry& entry = document.entries.emplace_back();
            for (const Attribute& a : attributes)
                if (a.name == "ID") entry.id = a.value;
        }
    }

    // The text of an element inside an entry.
    static void Capture(Document& document, std::string_view name, std::string_view text, bool plain) {
        if (document.entries.empty()) return;
        Entry& entry = document.entries.back();
        if (name == "CharCode") entry.charCode.Set(text, plain);
        else if (name == "Nominal") entry.nominal.Set(text, plain);
        else if (name == "Value") entry.value.Set(text, plain);
        else if (name == "VunitRate") entry.unitRate.Set(text, plain);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

bool IsDigits(std::string_view text) {
    // Empty text is no number; this is how IsRateText refuses ",5" and "78,".
    if (text.empty()) return false;
    for (char c : text)
        if (!IsDigit(c)) return false;
    return true;
}

// Tells zero from the characters alone, without parsing: "0,00" is refused as a rate, and a
// Nominal of "000" never becomes a divisor.
bool HasNonZeroDigit(std::string_view text) {
    for (char c : text)
        if (c >= '1' && c <= '9') return true;
    return false;
}

// A missing, a repeated and a non-plain field all give nullopt; a caller that must tell them apart
// looks at present.
std::optional<std::string_view> FieldText(const Field& field) {
    if (!field.usable) return std::nullopt;
    return Trimmed(field.text);
}

// Value / Nominal in the extended arithmetic, rounded into a double as
// every number the program writes, written with a comma; out of line so
// that no x87 operation is moved before the control word is set.
[[gnu::noinline]] std::string QuotientInExtendedArithmetic(std::string_view value, std::string_view nominal) {
    // The same separator serves both ways: it replaces the comma in the value before parsing, and
    // is turned back into a comma in the formatted result. The nominal needs no such step, being
    // digits alone.
    const std::string separator = conversion::DecimalSeparator();
    const conversion::Extended quotient =
        conversion::ParseNumber(WithSeparator(value, separator)) / conversion::ParseNumber(nominal);
    double rate = 0;
    conversion::StoreDouble(rate, quotient);
    const std::string written = conversion::FormatNumber(rate);
    std::string withComma;
    // Compares the whole separator at each place rather than one character, since it is a string
    // and may be longer than one byte.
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
    // 7820,00 / 10 gives "782", which has no comma and would fail IsRateText alone. A sign or an
    // exponent fails both tests.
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
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    // Cutting at the first comma is enough to allow just one: in "1,234,5" the rest, "234,5", is
    // not all digits.
    return IsDigits(text.substr(0, comma)) && IsDigits(text.substr(comma + 1)) && HasNonZeroDigit(text);
}

bool ReadDate(std::string_view text, CalendarDate& date) {
    if (text.size() != 10 || text[2] != '.' || text[5] != '.') return false;
    const std::string_view day = text.substr(0, 2), month = text.substr(3, 2), year = text.substr(6, 4);
    if (!IsDigits(day) || !IsDigits(month) || !IsDigits(year)) return false;
    const auto number = [](std::string_view digits) {
        int n = 0;
        for (char c : digits) n = n * 10 + (c - '0');
        return n;
    };
    const int d = number(day), m = number(month), y = number(year);
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    // 2024 is a leap year, so 29.02.2024 passes with 28 + 1 days; 1900 divides by 100 but not by
    // 400, so 29.02.1900 is refused.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
    // Written only after every check, so a refused text leaves the caller's date as it was.
    date = {d, m, y};
    return true;
}

std::string DateText(const CalendarDate& date) {
    const auto digits = [](int n, int width) {
        std::string s(static_cast<std::size_t>(width), '0');
        // Fills from the right, so 5 at width 2 becomes "05". Digits beyond the width are dropped,
        // and n must not be negative.
        for (int i = width - 1; i >= 0; --i, n /= 10) s[static_cast<std::size_t>(i)] = char('0' + n % 10);
        return s;
    };
    return digits(date.day, 2) + "." + digits(date.month, 2) + "." + digits(date.year, 4);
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
    if (!Reader(text).Read(document)) return Failed(Failure::kNotXml);

    const Entry* dollar = nullptr;
    int dollars = 0;
    // An entry counts when either its ID or its code is the dollar's. One entry with the ID and
    // another with the code are thus two dollars, not a disagreement.
    for (const Entry& entry : document.entries) {
        const std::optional<std::string_view> code = FieldText(entry.charCode);
        const bool byId = entry.id && Trimmed(*entry.id) == kDollarId;
        const bool byCode = code && *code == kDollarCode;
        if (!byId && !byCode) continue;
        ++dollars;
        dollar = &entry;
    }
    if (dollars == 0) return Failed(Failure::kNoUsdEntry);
    if (dollars > 1) return Failed(Failure::kTwoUsdEntries);
    const std::optional<std::string_view> code = FieldText(dollar->charCode);
    // The single match must carry both marks. A repeated CharCode gives no code, so an entry found
    // by its ID alone ends here too.
    if (!dollar->id || Trimmed(*dollar->id) != kDollarId || !code || *code != kDollarCode)
        return Failed(Failure::kUsdEntryDisagrees);

    DailyRate result;
    const std::optional<std::string_view> unitRate = FieldText(dollar->unitRate);
    // Asks present, not usable: a VunitRate that is there but repeated, empty or malformed fails
    // the reading instead of falling back to Value and Nominal.
    if (dollar->unitRate.present) {
        if (!unitRate || !IsRateText(*unitRate)) return Failed(Failure::kBadValue);
        result.rate = *unitRate;
    } else {
        const std::optional<std::string_view> value = FieldText(dollar->value);
        const std::optional<std::string_view> nominal = FieldText(dollar->nominal);
        if (!value || !IsRateText(*value)) return Failed(Failure::kBadValue);
        if (!nominal || !IsDigits(*nominal) || nominal->size() > 9 || !HasNonZeroDigit(*nominal))
            return Failed(Failure::kBadValue);
        // Leading zeros are passed over, so "001" counts as 1 and Value is kept as written, with
        // no rounding. The check above ensures that find_first_not_of finds a digit.
        if (nominal->substr(nominal->find_first_not_of('0')) == "1") {
            result.rate = *value;
        } else {
            try {
                // The scope must be open before the call and last until it returns, because the
                // parsing, division and rounding all happen inside it.
                conversion::ArithmeticScope scope;
                result.rate = QuotientInExtendedArithmetic(*value, *nominal);
            } catch (const conversion::Exception&) {
                return Failed(Failure::kBadValue);
            }
            if (!IsQuotientText(result.rate)) return Failed(Failure::kBadValue);
        }
    }
    // The date is checked last, so a bad value is reported ahead of a bad date. Unlike the ID it
    // is not trimmed: a space around it fails the length test. On failure the rate already read is
    // dropped.
    if (!document.date || !ReadDate(*document.date, result.date)) return Failed(Failure::kBadDate);
    return result;
}

}  // namespace official_rate
