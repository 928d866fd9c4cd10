#pragma once
// A small strict reader of XML in ASCII markup, for documents whose text
// outside the markup is passed over byte by byte (windows-1251 or UTF-8).
// It takes well-formed XML only, without a document type, and expands
// nothing: it refuses
//   <!DOCTYPE ...>, <!ENTITY ...>, <![CDATA[...]]>  (any "<!" but a comment)
//   &name;                       (any entity but amp, lt, gt, quot, apos)
//   <a></b>, <a>, </a> first     (tags that do not match)
//   <a x="1" x="2">              (an attribute twice)
//   <?xml version="2.0"?>        (a declaration but version 1.x, encoding
//                                 windows-1251, cp1251 or utf-8, standalone)
//   a control character other than tab, line feed and carriage return
//   anything after the root element but spaces, comments and processing
//   instructions, elements nested deeper than 32, and more than 16
//   attributes on one element
// so that it reads any document in time linear in its length.
// What it reads it hands to a handler, in document order. Plain C++.

#include <cstddef>
#include <string_view>
#include <vector>

namespace official_rate {

struct XmlAttribute {
    std::string_view name, value;
};

// The parts of a document as the reader meets them. `depth` is the number
// of elements open around the part: 0 for the root element, 1 for text
// and elements directly inside it. Comments and processing instructions
// are read and not reported; text that one breaks comes as two texts.
class XmlHandler {
public:
    // An element's start tag; false stops the reading as a refusal.
    virtual bool Opened(std::size_t depth, std::string_view name, const std::vector<XmlAttribute>& attributes) = 0;
    // Its end tag, or right after Opened for an empty element ("<a/>").
    virtual void Closed(std::size_t depth, std::string_view name) = 0;
    // Character data between two tags, as written (references unexpanded).
    virtual void Text(std::size_t depth, std::string_view text) = 0;

protected:
    ~XmlHandler() = default;
};

// True when `document` is well-formed XML of the kind above, read whole.
bool ReadStrictXml(std::string_view document, XmlHandler& handler);

}  // namespace official_rate
