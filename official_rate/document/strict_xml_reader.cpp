#include "official_rate/document/strict_xml_reader.h"

#include "text/ascii.h"

namespace official_rate {
namespace {

// Elements nested far deeper than any document this reader is for.
constexpr std::size_t kDeepestNesting = 32;
// Attributes on one element, far more than any document this reader is
// for has (the bank's: two at most). Each one's name is compared with
// those before it, so that a bound keeps the reading linear in the
// document's length whatever the names are.
constexpr std::size_t kMostAttributes = 16;

using ascii::EqualIgnoringCase;
using ascii::IsDigit;
constexpr bool IsSpace(char c) { return ascii::IsWhitespace(c); }
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c) || c == '-' || c == '.'; }

// Each step returns false on anything that is not well-formed XML of the
// kind described in the header.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool Read(XmlHandler& handler) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        if (Starts("<?xml") && pos_ + 5 < text_.size() && IsSpace(text_[pos_ + 5])) {
            if (!Declaration()) return false;
        }
        if (!Miscellany()) return false;
        if (!Starts("<")) return false;
        if (!Elements(handler)) return false;
        if (!Miscellany()) return false;
        return pos_ == text_.size();
    }

private:
    bool Starts(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }
    bool AtEnd() const { return pos_ >= text_.size(); }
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
        ++pos_;
        const std::size_t end = text_.find(';', pos_);
        if (end == std::string_view::npos || end - pos_ > 10) return false;
        const std::string_view name = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") return true;
        if (name.size() >= 2 && name[0] == '#') {
            std::string_view digits = name.substr(1);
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
    bool Attributes(std::vector<XmlAttribute>& attributes, std::string_view end, bool& closed) {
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
            if (pos_ == before) return false;  // attributes are parted by spaces
            XmlAttribute attribute;
            if (!Name(attribute.name)) return false;
            SkipSpace();
            if (AtEnd() || Peek() != '=') return false;
            ++pos_;
            SkipSpace();
            if (!AttributeValue(attribute.value)) return false;
            if (attributes.size() == kMostAttributes) return false;
            for (const XmlAttribute& other : attributes)
                if (other.name == attribute.name) return false;
            attributes.push_back(attribute);
        }
    }

    bool Declaration() {
        pos_ += 5;
        std::vector<XmlAttribute> attributes;
        bool closed = false;
        if (!Attributes(attributes, "?>", closed)) return false;
        bool hasVersion = false;
        for (const XmlAttribute& a : attributes) {
            if (a.name == "version") {
                hasVersion = a.value.size() == 3 && a.value.substr(0, 2) == "1." && IsDigit(a.value[2]);
                if (!hasVersion) return false;
            } else if (a.name == "encoding") {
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
    bool Elements(XmlHandler& handler) {
        std::vector<std::string_view> open;
        std::vector<XmlAttribute> attributes;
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
                open.pop_back();
                handler.Closed(open.size(), name);
            } else if (Starts("<")) {
                ++pos_;
                std::string_view name;
                bool closed = false;
                if (!Name(name) || !Attributes(attributes, ">", closed)) return false;
                if (!handler.Opened(open.size(), name, attributes)) return false;
                if (closed) {
                    handler.Closed(open.size(), name);
                } else {
                    if (open.size() >= kDeepestNesting) return false;
                    open.push_back(name);
                }
            } else {
                std::string_view text;
                if (!Text(text)) return false;
                handler.Text(open.size(), text);
            }
            if (open.empty()) return true;
        } while (!AtEnd());
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

bool ReadStrictXml(std::string_view document, XmlHandler& handler) { return Reader(document).Read(handler); }

}  // namespace official_rate
