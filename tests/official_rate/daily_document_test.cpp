// Reading the bank's daily document: the dollar's rate and its day from
// the real layout, and each way a document fails to give them.

#include "official_rate/document/daily_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "daily_documents.h"

namespace official_rate {
namespace {

using official_rate_test::DailyDocument;
using official_rate_test::Dollar;
using official_rate_test::Encoding;
using official_rate_test::Pound;
using official_rate_test::Tenge;
using official_rate_test::TestEntry;

// The entry is taken by value, so the caller's copy keeps its flag. With the flag off
// DailyDocument writes no VunitRate element at all, even though unitRate still holds its text. The
// expected rate then has to come from Value and Nominal.
TestEntry Without(TestEntry entry) {
    entry.withUnitRate = false;
    return entry;
}

// Only the nominal changes. Value and VunitRate stay as the caller gave them, so a case has to
// choose figures that fit its nominal. It can be wrapped around Without or the other way round,
// since the two touch different fields.
TestEntry WithNominal(TestEntry entry, std::string nominal) {
    entry.nominal = std::move(nominal);
    return entry;
}

// The rate is compared as text and not as a number, so "78,2" and "78,2000" are two different
// outcomes and trailing zeros count.
struct RateCase {
    const char* what;
    std::vector<TestEntry> entries;
    const char* rate;
};

// The separator is a setting shared by the whole process. Each test of this fixture starts with a
// comma, and a full stop is put back afterwards whatever the test has set, so no choice made in a
// test leaks into the tests that run next.
class DollarRate : public ::testing::Test {
protected:
    void SetUp() override { conversion::SetDecimalSeparator(","); }
    void TearDown() override { conversion::SetDecimalSeparator("."); }
};

TEST_F(DollarRate, ComesFromTheOneDollarEntryInEitherEncoding) {
    // A VunitRate that is present is given as written, even beside a larger nominal: 7820,0000 /
    // 100 would be 78,2, but the expected text is 78,21. Without it, a nominal of 1 gives Value as
    // written with its zeros, and another nominal gives the quotient without trailing zeros:
    // 7820,5000 / 100 is 78,205. Quotients stop at 15 significant digits: 1 / 3000 is "0,", three
    // zeros and fifteen threes, which makes exactly twenty characters.
    const std::vector<RateCase> cases = {
        {"VunitRate as written", {Pound(), Dollar("78,2000", "78,2"), Tenge()}, "78,2"},
        {"VunitRate with its trailing zeros", {Dollar("78,2000", "78,2000")}, "78,2000"},
        {"VunitRate beside a nominal of 100", {WithNominal(Dollar("7820,0000", "78,21"), "100")}, "78,21"},
        {"no VunitRate, nominal 1: Value as written", {Pound(), Without(Dollar("78,2000")), Tenge()}, "78,2000"},
        {"no VunitRate, nominal written 001", {WithNominal(Without(Dollar("78,2000")), "001")}, "78,2000"},
        {"no VunitRate, nominal 100: the quotient", {WithNominal(Without(Dollar("7820,5000")), "100")}, "78,205"},
        {"a whole quotient has no comma", {WithNominal(Without(Dollar("7800,0000")), "100")}, "78"},
        {"a quotient of 15 significant digits", {WithNominal(Without(Dollar("100,0000")), "3")}, "33,3333333333333"},
        {"a quotient that is not exact in binary", {WithNominal(Without(Dollar("7,7")), "10")}, "0,77"},
        {"a quotient of twenty characters", {WithNominal(Without(Dollar("1,0")), "3000")}, "0,000333333333333333"},
        {"a rate below one", {Dollar("0,5000", "0,5")}, "0,5"},
        {"twenty characters", {Dollar("1,0", "1234567890,123456789")}, "1234567890,123456789"},
    };
    // The same outcomes are expected in both encodings. Tags, digits and commas are the same bytes
    // in each; the Russian names are what differs, and they must not disturb the reading.
    for (const Encoding encoding : {Encoding::kWindows1251, Encoding::kUtf8}) {
        for (const RateCase& c : cases) {
            // The date equals the default one. It is spelled out because the encoding comes after
            // it in the parameter list.
            const DailyRate rate = ReadDailyRate(DailyDocument(c.entries, "25.12.2026", encoding));
            EXPECT_EQ(rate.failure, Failure::kNone) << c.what;
            EXPECT_EQ(rate.rate, c.rate) << c.what;
            EXPECT_EQ(DateText(rate.date), "25.12.2026") << c.what;
        }
    }
}

// A quotient is calculated and then written out, so it is the one kind of rate that the separator
// in force could change. The result must keep the document's comma: 7820,5 / 100 is "78,205" under
// each separator.
TEST_F(DollarRate, QuotientIsTheSameWhateverTheUsersSeparator) {
    const std::string document = DailyDocument({WithNominal(Without(Dollar("7820,5000")), "100")});
    // The third separator is the Arabic one, two bytes in UTF-8, so a separator has to be handled
    // as a string and not as a single char.
    for (const char* separator : {",", ".", "٫"}) {
        // This replaces the comma from SetUp for one round; TearDown still runs after the last
        // one.
        conversion::SetDecimalSeparator(separator);
        EXPECT_EQ(ReadDailyRate(document).rate, "78,205") << separator;
        // Checked after the reading: if the reader switches the separator for its own work, it has
        // to put the user's one back before it returns.
        EXPECT_EQ(conversion::DecimalSeparator(), separator) << "the user's separator is kept";
    }
}

// Documents the reader takes, though the bank writes them otherwise.
TEST_F(DollarRate, IsReadFromAnyWellFormedLayoutOfTheDocument) {
    // Value and VunitRate differ in their zeros, so the "78,2" expected below shows that the rate
    // came from VunitRate. The name is in UTF-8, which is what XML assumes when nothing is
    // declared. The case that declares windows-1251 therefore writes an entry of its own in plain
    // ASCII.
    const std::string dollar =
        "<Valute ID=\"R01235\"><NumCode>840</NumCode><CharCode>USD</CharCode><Nominal>1</Nominal>"
        "<Name>Доллар США</Name><Value>78,2000</Value><VunitRate>78,2</VunitRate></Valute>";
    // Blanks around a field's text are dropped, while a blank inside a value is refused in a later
    // test. Attributes may use either kind of quote, with spaces around the equals sign. Only a
    // Valute directly under the root counts as an entry: if the one inside Other counted too, that
    // document would fail as having two dollars.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no declaration", "<ValCurs Date=\"25.12.2026\">" + dollar + "</ValCurs>"},
        {"a byte order mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><ValCurs Date=\"25.12.2026\">" +
                                  dollar + "</ValCurs>"},
        {"spaces, line breaks and comments",
         "<?xml version=\"1.0\" encoding=\"windows-1251\" standalone=\"yes\"?>\r\n<!-- daily -->\n"
         "<ValCurs Date = '25.12.2026' name=\"Foreign Currency Market\" >\n  <!-- USD -->\n"
         "  <Valute ID='R01235'>\n    <CharCode> USD </CharCode>\n    <Nominal>1</Nominal>\n"
         "    <Value>\n78,2000\n</Value>\n    <VunitRate> 78,2 </VunitRate>\n  </Valute>\n</ValCurs>\n"},
        {"references and empty elements elsewhere",
         "<ValCurs Date=\"25.12.2026\" name=\"A &amp; B &#1044;&#x414;\"><Valute ID=\"R01010\"><Name>&lt;&gt;&quot;&apos;</Name>"
         "<Empty/></Valute>" + dollar + "<Note kind=\"x\"/><?note about this?></ValCurs>"},
        {"a same-named field nested elsewhere does not count",
         "<ValCurs Date=\"25.12.2026\"><Other><Valute ID=\"R01235\"><CharCode>USD</CharCode></Valute></Other>" +
             dollar + "</ValCurs>"},
    };
    for (const auto& [what, document] : cases) {
        const DailyRate rate = ReadDailyRate(document);
        EXPECT_EQ(rate.failure, Failure::kNone) << what;
        EXPECT_EQ(rate.rate, "78,2") << what;
    }
}

// The document is raw text here and not a list of entries, since DailyDocument could not produce
// most of these layouts.
struct FailureCase {
    const char* what;
    std::string document;
    Failure failure;
};

// Both arguments go in unescaped, which lets a case inject markup of its own. The text is not
// converted to the declared windows-1251, so letters outside ASCII arrive as their UTF-8 bytes.
std::string Day(const std::string& entries, const std::string& date = "25.12.2026") {
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?><ValCurs Date=\"" + date + "\" name=\"Foreign Currency Market\">" +
           entries + "</ValCurs>";
}

// The ID and the code are separate arguments so that a case can make them disagree. The fields are
// inserted as they are, right after CharCode, so a case may add a second CharCode, leave a field
// out or break one.
std::string Entry(const std::string& id, const std::string& code, const std::string& fields) {
    return "<Valute ID=\"" + id + "\"><CharCode>" + code + "</CharCode>" + fields + "</Valute>";
}

// The same ID and code as in Dollar(), the pair by which the reader knows the dollar.
std::string UsdEntry(const std::string& fields) { return Entry("R01235", "USD", fields); }

// Every opening tag gets its closing one: a depth of 2 gives two openings and then two closings.
// The text is well formed at any depth, so a refusal of it can only be about the depth.
std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<a>";
    for (int i = 0; i < depth; ++i) s += "</a>";
    return s;
}

// Fields that read without failure. A case that uses them fails for the one thing it spoils
// elsewhere, and not for its value.
const std::string kGoodFields = "<Nominal>1</Nominal><Value>78,2000</Value><VunitRate>78,2</VunitRate>";

TEST_F(DollarRate, NotTheBanksXmlIsNotRead) {
    // Entities that grow by nesting: c is eight times b, b is eight times a, and a is ten letters,
    // so the name would expand to 8 x 8 x 10 = 640 letters. The entry itself is otherwise complete
    // and would give a rate if the document type were accepted.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE ValCurs [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><ValCurs Date=\"25.12.2026\"><Valute ID=\"R01235\"><CharCode>USD"
        "</CharCode><Nominal>1</Nominal><Name>&c;</Name><Value>78,2</Value></Valute></ValCurs>";
    // The byte strings with NULs inside are given their length, as they would otherwise end at the
    // first NUL. The document cut at 150 characters stops inside the opening Nominal tag. The
    // entry with too many attributes has its ID and sixteen more, seventeen in all. The hundred
    // nested elements are well formed and hold no dollar, so without a limit on depth they would
    // fail as kNoUsdEntry instead.
    const std::vector<FailureCase> cases = {
        {"nothing", "", Failure::kNotXml},
        {"plain text", "Service temporarily unavailable", Failure::kNotXml},
        {"an HTML page", "<html><body><p>Доступ ограничен</p></body></html>", Failure::kNotXml},
        {"JSON", "{\"USD\": 78.2}", Failure::kNotXml},
        {"gzip bytes", std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00", 8), Failure::kNotXml},
        {"UTF-16", std::string("<\0?\0x\0m\0l\0", 10), Failure::kNotXml},
        {"cut short", Day(UsdEntry(kGoodFields)).substr(0, 150), Failure::kNotXml},
        {"a closing tag first", "</ValCurs><ValCurs Date=\"25.12.2026\"></ValCurs>", Failure::kNotXml},
        {"tags that do not match", Day("<Valute ID=\"R01235\"><CharCode>USD</Value></Valute>"), Failure::kNotXml},
        {"a second root", Day(UsdEntry(kGoodFields)) + "<ValCurs/>", Failure::kNotXml},
        {"text after the root", Day(UsdEntry(kGoodFields)) + "x", Failure::kNotXml},
        {"entity expansion through a document type", laughs, Failure::kNotXml},
        {"a document type without entities", "<!DOCTYPE ValCurs>" + Day(UsdEntry(kGoodFields)), Failure::kNotXml},
        {"an external entity",
         "<!DOCTYPE ValCurs [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + Day(UsdEntry("<Name>&x;</Name>" + kGoodFields)),
         Failure::kNotXml},
        {"an entity declared inside", Day("<!ENTITY x \"1\">" + UsdEntry(kGoodFields)), Failure::kNotXml},
        {"an undeclared entity", Day(UsdEntry("<Name>&x;</Name>" + kGoodFields)), Failure::kNotXml},
        {"a CDATA section", Day(UsdEntry("<Name><![CDATA[x]]></Name>" + kGoodFields)), Failure::kNotXml},
        {"another encoding", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + Day(UsdEntry(kGoodFields)).substr(44),
         Failure::kNotXml},
        {"another root", "<Rates Date=\"25.12.2026\">" + UsdEntry(kGoodFields) + "</Rates>", Failure::kNotXml},
        {"an attribute twice", "<ValCurs Date=\"25.12.2026\" Date=\"26.12.2026\">" + UsdEntry(kGoodFields) + "</ValCurs>",
         Failure::kNotXml},
        {"an attribute without quotes", "<ValCurs Date=25.12.2026>" + UsdEntry(kGoodFields) + "</ValCurs>",
         Failure::kNotXml},
        {"a control character", Day(UsdEntry("<Name>\x01</Name>" + kGoodFields)), Failure::kNotXml},
        {"nesting far deeper than the bank's", Day(Nested(100)), Failure::kNotXml},
        {"more attributes on an entry than the bank's",
         Day("<Valute ID=\"R01235\" a=\"\" b=\"\" c=\"\" d=\"\" e=\"\" f=\"\" g=\"\" h=\"\" i=\"\" j=\"\" k=\"\" l=\"\" "
             "m=\"\" n=\"\" o=\"\" p=\"\"><CharCode>USD</CharCode>" + kGoodFields + "</Valute>"),
         Failure::kNotXml},
    };
    for (const FailureCase& c : cases) EXPECT_EQ(ReadDailyRate(c.document).failure, c.failure) << c.what;
}

TEST_F(DollarRate, OneDollarEntryOnlyWhoseIdAndCodeAgree) {
    // The euro has the same good fields as the dollar, so a reader that took the wrong entry would
    // return a rate and not a failure.
    const std::string euro = Entry("R01239", "EUR", kGoodFields);
    // An entry is taken for the dollar's when either its ID or its code matches. The matches are
    // counted first: a good dollar beside a euro with the dollar's ID is kTwoUsdEntries, not a
    // disagreement. With a single match the other half has to agree too, so a missing ID or a
    // repeated CharCode is kUsdEntryDisagrees.
    const std::vector<FailureCase> cases = {
        {"no entries", Day(""), Failure::kNoUsdEntry},
        {"no dollar", Day(euro), Failure::kNoUsdEntry},
        {"two dollars", Day(UsdEntry(kGoodFields) + euro + UsdEntry(kGoodFields)), Failure::kTwoUsdEntries},
        {"the dollar's ID on another entry too", Day(UsdEntry(kGoodFields) + Entry("R01235", "EUR", kGoodFields)),
         Failure::kTwoUsdEntries},
        {"the dollar's ID with another code", Day(Entry("R01235", "EUR", kGoodFields) + euro), Failure::kUsdEntryDisagrees},
        {"the dollar's code with another ID", Day(Entry("R01239", "USD", kGoodFields)), Failure::kUsdEntryDisagrees},
        {"the code twice", Day(UsdEntry("<CharCode>USD</CharCode>" + kGoodFields)), Failure::kUsdEntryDisagrees},
        {"no ID", Day("<Valute><CharCode>USD</CharCode>" + kGoodFields + "</Valute>"), Failure::kUsdEntryDisagrees},
    };
    for (const FailureCase& c : cases) EXPECT_EQ(ReadDailyRate(c.document).failure, c.failure) << c.what;
}

TEST_F(DollarRate, ValueThatDoesNotReadGivesNoRate) {
    // Nominal and Value are good here on purpose. If the reader fell back on them when VunitRate
    // does not read, it would return 78,2 without a failure, so these cases also prove that there
    // is no such fallback.
    const auto unit = [](const std::string& rate) { return Day(UsdEntry("<Nominal>1</Nominal><Value>78,2</Value><VunitRate>" + rate + "</VunitRate>")); };
    // With no VunitRate in the entry, the reader has to use Value and Nominal, so this reaches the
    // checks on those two.
    const auto value = [](const std::string& nominal, const std::string& v) {
        return Day(UsdEntry("<Nominal>" + nominal + "</Nominal><Value>" + v + "</Value>"));
    };
    // The bound on length is twenty characters: 11 digits, a comma and 9 digits make 21 and are
    // refused. The reference &#50; stands for the digit 2, but a value has to be written in plain
    // characters, although references are accepted in a name. In the last case 0,0001 / 100000000
    // is 1e-12, whose text has an exponent and so is not a rate.
    const std::vector<FailureCase> cases = {
        {"a full stop", unit("78.2"), Failure::kBadValue},
        {"no comma", unit("78"), Failure::kBadValue},
        {"no digits after the comma", unit("78,"), Failure::kBadValue},
        {"no digits before the comma", unit(",2"), Failure::kBadValue},
        {"a sign", unit("-78,2"), Failure::kBadValue},
        {"zero", unit("0,0000"), Failure::kBadValue},
        {"an exponent", unit("7,82E1"), Failure::kBadValue},
        {"two commas", unit("78,2,0"), Failure::kBadValue},
        {"a space inside", unit("78 ,2"), Failure::kBadValue},
        {"twenty-one characters", unit("12345678901,123456789"), Failure::kBadValue},
        {"a character reference", unit("78,&#50;"), Failure::kBadValue},
        {"Arabic digits", unit("٧٨,٢"), Failure::kBadValue},
        {"an empty VunitRate", Day(UsdEntry("<Nominal>1</Nominal><Value>78,2</Value><VunitRate/>")), Failure::kBadValue},
        {"VunitRate twice", Day(UsdEntry("<Value>78,2</Value><VunitRate>78,2</VunitRate><VunitRate>78,3</VunitRate>")),
         Failure::kBadValue},
        {"VunitRate with an element inside", unit("78,<b>2</b>"), Failure::kBadValue},
        {"VunitRate broken by a comment", unit("78,<!-- -->2"), Failure::kBadValue},
        {"no VunitRate and no Value", Day(UsdEntry("<Nominal>1</Nominal>")), Failure::kBadValue},
        {"no VunitRate and no Nominal", Day(UsdEntry("<Value>78,2</Value>")), Failure::kBadValue},
        {"Value with a full stop", value("1", "78.2"), Failure::kBadValue},
        {"nominal zero", value("0", "78,2"), Failure::kBadValue},
        {"nominal with a comma", value("1,5", "78,2"), Failure::kBadValue},
        {"nominal negative", value("-100", "7820,0"), Failure::kBadValue},
        {"nominal of ten digits", value("1000000000", "7820,0"), Failure::kBadValue},
        {"a quotient written with an exponent", value("100000000", "0,0001"), Failure::kBadValue},
    };
    for (const FailureCase& c : cases) EXPECT_EQ(ReadDailyRate(c.document).failure, c.failure) << c.what;
}

TEST_F(DollarRate, DateThatDoesNotReadGivesNoRate) {
    // The entry is good in each case, so only the date can fail. The year 2100 divides by 4 and by
    // 100 but not by 400, so it has no 29 February; a check by 4 alone would let it through.
    const std::vector<FailureCase> cases = {
        {"no date", "<ValCurs>" + UsdEntry(kGoodFields) + "</ValCurs>", Failure::kBadDate},
        {"ISO form", Day(UsdEntry(kGoodFields), "2026-12-25"), Failure::kBadDate},
        {"two-digit year", Day(UsdEntry(kGoodFields), "25.12.26"), Failure::kBadDate},
        {"31 February", Day(UsdEntry(kGoodFields), "31.02.2026"), Failure::kBadDate},
        {"29 February of a common year", Day(UsdEntry(kGoodFields), "29.02.2100"), Failure::kBadDate},
        {"month 13", Day(UsdEntry(kGoodFields), "01.13.2026"), Failure::kBadDate},
        {"day 0", Day(UsdEntry(kGoodFields), "00.12.2026"), Failure::kBadDate},
        {"year 0", Day(UsdEntry(kGoodFields), "25.12.0000"), Failure::kBadDate},
        {"words", Day(UsdEntry(kGoodFields), "сегодня"), Failure::kBadDate},
        {"markup in the date", Day(UsdEntry(kGoodFields), "25.12.2026&amp;"), Failure::kBadDate},
    };
    for (const FailureCase& c : cases) EXPECT_EQ(ReadDailyRate(c.document).failure, c.failure) << c.what;
}

TEST(RateDate, IsWrittenFromTheDayAlone) {
    // Leading zeros have to survive the round trip. 2024 is a leap year by the rule of 4 and 2000
    // by the rule of 400, the counterpart of 2100 among the refused dates.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"25.12.2026", "25.12.2026"}, {"01.01.1992", "01.01.1992"}, {"29.02.2024", "29.02.2024"},
        {"29.02.2000", "29.02.2000"}, {"31.12.9999", "31.12.9999"},
    };
    for (const auto& [text, written] : cases) {
        CalendarDate date;
        // An assertion that ends the test, because a date that was not read has nothing meaningful
        // for DateText to write.
        ASSERT_TRUE(ReadDate(text, date)) << text;
        EXPECT_EQ(DateText(date), written);
    }
}

TEST(RateText, IsDigitsACommaAndDigitsAboveZero) {
    // The same bound as in the documents, with twenty characters accepted and twenty-one refused.
    // A value above zero needs just one digit that is not zero, so 0,0001 passes and 0,0 does not.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"78,2", true},   {"0,0001", true},  {"1234567890,123456789", true}, {"0,0", false},
        {"78", false},    {"78.2", false},   {"", false},  {",", false},  {"+78,2", false},
        {"12345678901,123456789", false},
    };
    for (const auto& [text, ok] : cases) EXPECT_EQ(IsRateText(text), ok) << text;
}

// Only the comma is replaced. A text without one comes back unchanged, which matters because a
// whole quotient, such as 7800 / 100, is given as "78".
TEST(RateText, TakesTheUsersSeparator) {
    EXPECT_EQ(WithSeparator("78,2", ","), "78,2");
    EXPECT_EQ(WithSeparator("78,2", "."), "78.2");
    EXPECT_EQ(WithSeparator("78,2", "٫"), "78٫2");
    EXPECT_EQ(WithSeparator("78", "."), "78");
}

}  // namespace
}  // namespace official_rate
