/*
 * Feeds short documents to ReadStrictXml and checks whether it accepts them and what it hands on.
 * A handler flattens the callbacks into one string, so that a single comparison covers order,
 * depth, names, attributes and text together. Accepted documents are compared with an expected
 * trace where one is given, refused ones are checked for the refusal alone, and a last test has
 * the handler itself refuse an element. The handler's string only grows, so each document gets a
 * new one.
 */
#include "official_rate/document/strict_xml_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace official_rate {
namespace {

// Writes what the reader hands on as one line: "<a x=1>" for an element
// opened (attributes in order), "</a>" for one closed, "[text]" for text,
// each after its depth.
class Trace final : public XmlHandler {
public:
    std::string text;
    // Empty unless a test sets it; a name with any letter in it never equals that, so Opened lets
    // it through. It is a view, so what it is set to must outlive the trace, as a literal does.
    std::string_view refusedElement;

    bool Opened(std::size_t depth, std::string_view name, const std::vector<XmlAttribute>& attributes) override {
        text += std::to_string(depth) + "<" + std::string(name);
        for (const XmlAttribute& a : attributes) text += " " + std::string(a.name) + "=" + std::string(a.value);
        text += ">";
        // The element is written before it is refused, so a refused one still stands in the trace.
        return name != refusedElement;
    }
    void Closed(std::size_t depth, std::string_view name) override {
        text += std::to_string(depth) + "</" + std::string(name) + ">";
    }
    // Text has the depth of an element in the same place, one more than its parent's: x directly
    // in the root is 1[x].
    void Text(std::size_t depth, std::string_view value) override {
        text += std::to_string(depth) + "[" + std::string(value) + "]";
    }
};

// Elements one inside the other: Nested(2) is <a><a></a></a>. The root has depth 0, so the
// innermost of 32 has depth 31.
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

// A root with the attributes a0 to a<count - 1>, and then, when `again`
// names one, that one a second time.
std::string Attributed(int count, int again = -1) {
    // Attributed(2, 0) gives <r a0="" a1="" a0="x"/>, so a repeated attribute makes count + 1 in
    // the tag. The tests of repeats therefore start from 15: with 16 the tag would be over the
    // limit, and the refusal would say nothing about the repeat.
    std::string text = "<r";
    for (int i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=\"\"";
    if (again >= 0) text += " a" + std::to_string(again) + "=\"x\"";
    return text + "/>";
}

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// `what` is printed when the row fails. A null `trace` means that only the reader's verdict is
// checked.
struct Case {
    const char* what;
    std::string document;
    const char* trace;
};

TEST(StrictXmlReader, HandsOnElementsAttributesAndTextInOrder) {
    // Several rules show only in the expected traces: the byte order mark, declaration and
    // comments leave nothing behind, attribute values come without their quotes, and bytes are
    // handed on undecoded whatever encoding they are in. The last row has 16,000 attributes in
    // all, so the limit of sixteen must count for each element and not for the document.
    const Case cases[] = {
        {"an empty root", "<r/>", "0<r>0</r>"},
        {"a declaration, spaces and a comment around the root",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"Windows-1251\" standalone=\"yes\"?>\n<!-- x -->\n<r a='1' b=\"2\" ></r >\n",
         "0<r a=1 b=2>0</r>"},
        {"nested elements with text between",
         "<r>x<f>1,5</f><g/>y</r>", "0<r>1[x]1<f>2[1,5]1</f>1<g>1</g>1[y]0</r>"},
        {"text broken by a comment comes as two texts", "<r>a<!--c-->b</r>", "0<r>1[a]1[b]0</r>"},
        {"text broken by a processing instruction too", "<r>a<?p x?>b</r>", "0<r>1[a]1[b]0</r>"},
        {"the predefined entities and character references, unexpanded",
         "<r t=\"&quot;\">&amp;&lt;&gt;&apos;&#65;&#x41;</r>", "0<r t=&quot;>1[&amp;&lt;&gt;&apos;&#65;&#x41;]0</r>"},
        {"bytes of windows-1251 and of UTF-8 in text", "<r>\xC4\xEE\xEB\xEB\xE0\xF0 Доллар</r>",
         "0<r>1[\xC4\xEE\xEB\xEB\xE0\xF0 Доллар]0</r>"},
        {"32 levels", Nested(32), nullptr},
        {"sixteen attributes", Attributed(16),
         "0<r a0= a1= a2= a3= a4= a5= a6= a7= a8= a9= a10= a11= a12= a13= a14= a15=>0</r>"},
        {"sixteen attributes on each of many elements", "<r>" + Repeated(Attributed(16), 1000) + "</r>", nullptr},
    };
    for (const Case& c : cases) {
        Trace trace;
        // EXPECT and not ASSERT, so that a failing row does not hide the rows after it.
        EXPECT_TRUE(ReadStrictXml(c.document, trace)) << c.what;
        if (c.trace) {
            EXPECT_EQ(trace.text, c.trace) << c.what;
        }
    }
}

TEST(StrictXmlReader, RefusesWhatIsNotWellFormedOrWouldExpandSomething) {
    // Limits are tried one step past the accepted rows (33 levels, seventeen attributes) and again
    // far past them. Repeats are tried against the first and the last attribute, and in a second
    // element after one that is accepted.
    const Case cases[] = {
        {"nothing", "", nullptr},
        {"text alone", "r", nullptr},
        {"a document type", "<!DOCTYPE r><r/>", nullptr},
        {"a document type declaring an entity", "<!DOCTYPE r [<!ENTITY x \"y\">]><r>&x;</r>", nullptr},
        {"an entity declaration inside", "<r><!ENTITY x \"1\"></r>", nullptr},
        {"a CDATA section", "<r><![CDATA[x]]></r>", nullptr},
        {"an undeclared entity", "<r>&x;</r>", nullptr},
        {"a reference without its semicolon", "<r>&amp</r>", nullptr},
        {"a character reference without digits", "<r>&#x;</r>", nullptr},
        {"an entity in an attribute", "<r a=\"&x;\"/>", nullptr},
        {"a closing tag first", "</r><r/>", nullptr},
        {"tags that do not match", "<r><a></b></r>", nullptr},
        {"an element left open", "<r><a></r>", nullptr},
        {"a second root", "<r/><r/>", nullptr},
        {"text after the root", "<r/>x", nullptr},
        {"an attribute twice", "<r a=\"1\" a=\"2\"/>", nullptr},
        {"the first of fifteen attributes again, as the sixteenth", Attributed(15, 0), nullptr},
        {"the fifteenth attribute again, as the sixteenth", Attributed(15, 14), nullptr},
        {"an attribute twice in the second of two elements of many", "<r>" + Attributed(16) + Attributed(15, 7) + "</r>",
         nullptr},
        {"seventeen attributes", Attributed(17), nullptr},
        {"a hundred thousand attributes", Attributed(100000), nullptr},
        {"attributes not parted by a space", "<r a=\"1\"b=\"2\"/>", nullptr},
        {"an attribute without quotes", "<r a=1/>", nullptr},
        {"a < in an attribute", "<r a=\"<\"/>", nullptr},
        {"version 2.0", "<?xml version=\"2.0\"?><r/>", nullptr},
        {"another encoding", "<?xml version=\"1.0\" encoding=\"koi8-r\"?><r/>", nullptr},
        {"a declaration without its version", "<?xml encoding=\"utf-8\"?><r/>", nullptr},
        {"a second declaration", "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><r/>", nullptr},
        {"a comment not closed", "<r><!-- x</r>", nullptr},
        {"-- inside a comment", "<r><!-- a -- b --></r>", nullptr},
        {"a control character in text", std::string("<r>\x01</r>"), nullptr},
        {"a NUL byte in a comment", std::string("<r><!--\0--></r>", 14), nullptr},
        {"]]> in text", "<r>]]></r>", nullptr},
        {"33 levels", Nested(33), nullptr},
        {"ten thousand levels", Nested(10000), nullptr},
    };
    for (const Case& c : cases) {
        // No element is set to be refused here, so a false can only be the reader's own.
        Trace trace;
        EXPECT_FALSE(ReadStrictXml(c.document, trace)) << c.what;
    }
}

TEST(StrictXmlReader, StopsWhereTheHandlerRefusesAnElement) {
    Trace trace;
    trace.refusedElement = "b";
    EXPECT_FALSE(ReadStrictXml("<r><a/><b><c/></b></r>", trace));
    // The trace ends at the refused element: c inside it is not handed on, nor are b and r closed.
    // A handler that refuses must not count on a closing call.
    EXPECT_EQ(trace.text, "0<r>1<a>1</a>1<b>");
}

}  // namespace
}  // namespace official_rate
