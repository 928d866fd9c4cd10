// form_compiler DEFINITION OUTPUT [DEPFILE]
// form_compiler --fields DEFINITION HEADER
//
// Compiles a readable window definition (resources/*.form) into the binary
// component stream ("TPF0") that the program embeds and its loader reads.
// The definition is checked against the same property table the loader
// uses, and written with the same stream writer the program's tests read
// back, so a definition that compiles has only properties the program knows.
// DEPFILE, when given, lists the files the output depends on (the
// definition and the pictures it names) for the build system.
//
// With --fields it writes instead the C++ part of the window class that the
// definition gives, as a header: for a definition of class TForm1, the
// template TForm1Fields<Form>, a TForm with a field for each control
// (`components::TLabel* Label1`), and the table through which the loader
// fills them by name and binds each event to the handler it names, which
// Form (the window class, derived from it) declares:
//
//     class TForm1 : public TForm1Fields<TForm1> { ... void Button1Click(components::TObject* Sender); };
//
// So the controls are written once, in the definition.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "components/definition/component_record.h"
#include "components/definition/component_writer.h"
#include "components/definition/property_table.h"

namespace {

using namespace components;
namespace fs = std::filesystem;

struct CompileError {
    int Line;  // 0 when the error concerns the whole file
    std::string Message;
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool IsIdentifier(std::string_view s) {
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (s.empty() || s.size() > 63 || !alpha(s[0])) return false;
    for (char c : s)
        if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

bool IsPropertyPath(std::string_view s) {
    for (std::size_t dot; (dot = s.find('.')) != std::string_view::npos; s.remove_prefix(dot + 1))
        if (!IsIdentifier(s.substr(0, dot))) return false;
    return IsIdentifier(s);
}

// Reads the definition line by line. Every step returns nothing once an
// error is recorded; the first error is the one reported.
class DefinitionParser {
public:
    DefinitionParser(std::vector<std::string> lines, fs::path folder)
        : lines_(std::move(lines)), folder_(std::move(folder)) {}

    std::optional<ComponentRecord> Parse() {
        const std::optional<std::string_view> first = NextLine();
        if (!first) return Fail("the definition holds no object"), std::nullopt;
        std::optional<ComponentRecord> root = Object(*first, true);
        if (root && NextLine()) Fail("text after the window's final \"end\"");
        if (root && !error_) CheckReferences(*root);
        if (error_) return std::nullopt;
        return root;
    }

    const std::optional<CompileError>& Error() const { return error_; }
    const std::vector<fs::path>& Inputs() const { return inputs_; }
    // The handlers the definition's events name, each once, in the order met.
    const std::vector<std::string>& Handlers() const { return handlers_; }

private:
    std::vector<std::string> lines_;
    fs::path folder_;
    std::size_t next_ = 0;
    int line_ = 0;
    std::optional<CompileError> error_;
    std::vector<fs::path> inputs_;
    std::vector<std::string> handlers_;
    std::set<std::string> names_;
    struct PendingReference {
        int Line;
        std::string Target;
    };
    std::vector<PendingReference> references_;

    void Fail(std::string message) {
        if (!error_) error_ = CompileError{line_, std::move(message)};
    }

    // The next line that is neither blank nor a comment.
    std::optional<std::string_view> NextLine() {
        while (next_ < lines_.size()) {
            line_ = static_cast<int>(++next_);
            std::string_view s = Trim(lines_[next_ - 1]);
            if (!s.empty() && s.front() != '#') return s;
        }
        return std::nullopt;
    }

    // "object NAME: CLASS", its properties, its children, "end".
    std::optional<ComponentRecord> Object(std::string_view header, bool root) {
        ComponentRecord c;
        if (!ObjectHeader(header, c)) return std::nullopt;
        if (!root && !IsControlClass(c.ClassName))
            return Fail("unknown control class " + c.ClassName), std::nullopt;
        if (!names_.insert(c.Name).second) return Fail("a second object named " + c.Name), std::nullopt;
        const std::string_view table = root ? kFormClass : std::string_view(c.ClassName);
        std::set<std::string> seen;
        while (true) {
            const std::optional<std::string_view> line = NextLine();
            if (!line) return Fail("object " + c.Name + " has no \"end\""), std::nullopt;
            if (*line == "end") return c;
            if (line->starts_with("object ")) {
                if (!root) return Fail("controls cannot hold other controls"), std::nullopt;
                std::optional<ComponentRecord> child = Object(*line, false);
                if (!child) return std::nullopt;
                c.Children.push_back(std::move(*child));
            } else if (!c.Children.empty()) {
                return Fail("the window's properties must come before its controls"), std::nullopt;
            } else {
                std::optional<PropertyRecord> p = Property(*line, table, c.Name);
                if (!p) return std::nullopt;
                if (!seen.insert(p->Path).second) return Fail(p->Path + " is set twice"), std::nullopt;
                c.Properties.push_back(std::move(*p));
            }
        }
    }

    bool ObjectHeader(std::string_view header, ComponentRecord& c) {
        header.remove_prefix(std::string_view("object").size());
        const std::size_t colon = header.find(':');
        if (colon == std::string_view::npos) return Fail("expected \"object NAME: CLASS\""), false;
        c.Name = std::string(Trim(header.substr(0, colon)));
        c.ClassName = std::string(Trim(header.substr(colon + 1)));
        if (!IsIdentifier(c.Name) || !IsIdentifier(c.ClassName))
            return Fail("expected \"object NAME: CLASS\""), false;
        return true;
    }

    std::optional<PropertyRecord> Property(std::string_view line, std::string_view className,
                                           const std::string& owner) {
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return Fail("expected \"PROPERTY = VALUE\""), std::nullopt;
        PropertyRecord p{std::string(Trim(line.substr(0, eq))), {}};
        if (!IsPropertyPath(p.Path)) return Fail("expected \"PROPERTY = VALUE\""), std::nullopt;
        const std::optional<PropertyType> type = PublishedPropertyType(className, p.Path);
        if (!type) return Fail(std::string(className) + " has no property " + p.Path), std::nullopt;
        const std::string_view text = Trim(line.substr(eq + 1));
        std::optional<PropertyValue> value = Value(text, *type);
        if (!value) {
            Fail(owner + "." + p.Path + " takes " + DescribeType(*type) + ", not " + std::string(text));
            return std::nullopt;
        }
        if (*type == PropertyType::Reference)
            references_.push_back({line_, std::get<Identifier>(*value).Name});
        if (*type == PropertyType::Event) {
            const std::string& handler = std::get<Identifier>(*value).Name;
            if (std::find(handlers_.begin(), handlers_.end(), handler) == handlers_.end()) handlers_.push_back(handler);
        }
        p.Value = std::move(*value);
        return p;
    }

    std::optional<PropertyValue> Value(std::string_view text, PropertyType type) {
        switch (type) {
            case PropertyType::Integer: return Integer(text);
            case PropertyType::Boolean:
                if (text == "true") return true;
                if (text == "false") return false;
                return std::nullopt;
            case PropertyType::Text: return Quoted(text);
            case PropertyType::Identifier:
            case PropertyType::Reference:
            case PropertyType::Event:
                if (!IsIdentifier(text)) return std::nullopt;
                return Identifier{std::string(text)};
            case PropertyType::Set: return Set(text);
            case PropertyType::Binary: return Picture(text);
        }
        return std::nullopt;
    }

    static std::optional<PropertyValue> Integer(std::string_view text) {
        std::int64_t v = 0;
        const bool negative = text.starts_with('-');
        if (negative) text.remove_prefix(1);
        if (text.empty() || text.size() > 10) return std::nullopt;
        for (char c : text) {
            if (c < '0' || c > '9') return std::nullopt;
            v = v * 10 + (c - '0');
        }
        v = negative ? -v : v;
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return v;
    }

    // "text" with \" and \\ as the only escapes.
    static std::optional<std::string> QuotedText(std::string_view text) {
        if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
        text = text.substr(1, text.size() - 2);
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '"') return std::nullopt;
            if (text[i] == '\\') {
                if (++i == text.size() || (text[i] != '"' && text[i] != '\\')) return std::nullopt;
            }
            out += text[i];
        }
        return out;
    }
    static std::optional<PropertyValue> Quoted(std::string_view text) {
        std::optional<std::string> s = QuotedText(text);
        if (!s) return std::nullopt;
        return *s;
    }

    static std::optional<PropertyValue> Set(std::string_view text) {
        if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
        text = Trim(text.substr(1, text.size() - 2));
        SetValue set;
        while (!text.empty()) {
            const std::size_t comma = text.find(',');
            const std::string_view member = Trim(text.substr(0, comma));
            if (!IsIdentifier(member)) return std::nullopt;
            set.Members.emplace_back(member);
            if (comma == std::string_view::npos) break;
            text = text.substr(comma + 1);
            if (Trim(text).empty()) return std::nullopt;
        }
        return set;
    }

    // picture CLASS "FILE": the stored picture record, a length byte and the
    // class name, then the picture's own data: a 32-bit little-endian count
    // and the file's bytes.
    std::optional<PropertyValue> Picture(std::string_view text) {
        constexpr std::string_view keyword = "picture ";
        if (!text.starts_with(keyword)) return std::nullopt;
        text = Trim(text.substr(keyword.size()));
        const std::size_t space = text.find(' ');
        const std::string_view kind = text.substr(0, space);
        std::optional<std::string> file =
            space == std::string_view::npos ? std::nullopt : QuotedText(Trim(text.substr(space)));
        if (!IsIdentifier(kind) || !file) return std::nullopt;
        const fs::path path = folder_ / fs::path(*file);
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open()) return Fail("cannot read " + path.string()), std::nullopt;
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                               std::istreambuf_iterator<char>());
        if (in.bad()) return Fail("cannot read " + path.string()), std::nullopt;
        if (bytes.size() > INT32_MAX - 64) return Fail(path.string() + " is too large"), std::nullopt;
        inputs_.push_back(path);
        BinaryValue record;
        record.Bytes.push_back(static_cast<unsigned char>(kind.size()));
        record.Bytes.insert(record.Bytes.end(), kind.begin(), kind.end());
        const auto n = static_cast<std::uint32_t>(bytes.size());
        for (int i = 0; i < 4; ++i) record.Bytes.push_back(static_cast<unsigned char>(n >> (8 * i)));
        record.Bytes.insert(record.Bytes.end(), bytes.begin(), bytes.end());
        return record;
    }

    void CheckReferences(const ComponentRecord& root) {
        for (const PendingReference& r : references_) {
            if (r.Target == root.Name || !names_.contains(r.Target)) {
                line_ = r.Line;
                Fail(r.Target + " names no control of the window");
            }
        }
    }
};

std::vector<std::string> ReadLines(const fs::path& path, bool& ok) {
    std::ifstream in(path);
    ok = in.is_open();
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ok = ok && !in.bad();
    return lines;
}

// A make-style dependency file: "OUTPUT: INPUT...", spaces escaped.
bool WriteDepfile(const fs::path& depfile, const fs::path& output, const std::vector<fs::path>& inputs) {
    auto escaped = [](const fs::path& p) {
        std::string out;
        for (char c : fs::absolute(p).lexically_normal().string()) {
            if (c == ' ' || c == '#') out += '\\';
            if (c == '$') out += '$';
            out += c;
        }
        return out;
    };
    std::ofstream out(depfile, std::ios::trunc);
    out << escaped(output) << ":";
    for (const fs::path& p : inputs) out << " " << escaped(p);
    out << "\n";
    return static_cast<bool>(out);
}

// The header of the window class's fields and table (see the top of this file).
std::string FieldsHeader(const ComponentRecord& root, const std::vector<std::string>& handlers,
                         const fs::path& definition) {
    const std::string base = root.ClassName + "Fields";
    std::ostringstream h;
    h << "// Written by the form compiler from " << definition.filename().string() << ": do not edit.\n"
      << "// The fields of " << root.ClassName << " that its window definition gives, one for each\n"
      << "// control, and the table by which the loader fills them and binds the\n"
      << "// handlers the definition's events name, which Form declares.\n"
      << "#pragma once\n\n"
      << "#include \"components/controls/controls.h\"\n"
      << "#include \"components/controls/form.h\"\n"
      << "#include \"components/controls/form_class.h\"\n\n"
      << "template <class Form>\n"
      << "class " << base << " : public components::TForm {\n"
      << "public:\n";
    for (const ComponentRecord& c : root.Children)
        h << "    components::" << c.ClassName << "* " << c.Name << " = nullptr;\n";
    h << "\n"
      << "    static const components::TFormClass& StaticClass() {\n"
      << "        static constexpr components::TFieldBinding kFields[] = {\n";
    for (const ComponentRecord& c : root.Children)
        h << "            components::FieldOf<" << base << ", components::" << c.ClassName << ", &" << base
          << "::" << c.Name << ">(\"" << c.Name << "\", \"" << c.ClassName << "\"),\n";
    h << "        };\n";
    if (handlers.empty()) {
        h << "        static constexpr std::span<const components::THandlerBinding> kHandlers{};\n";
    } else {
        h << "        static constexpr components::THandlerBinding kHandlers[] = {\n";
        for (const std::string& handler : handlers)
            h << "            components::HandlerOf<Form, &Form::" << handler << ">(\"" << handler << "\"),\n";
        h << "        };\n";
    }
    h << "        static constexpr components::TFormClass kClass{kFields, kHandlers, &components::TForm::StaticClass};\n"
      << "        return kClass;\n"
      << "    }\n"
      << "    const components::TFormClass& Class() const override { return StaticClass(); }\n"
      << "};\n";
    return h.str();
}

// Writes text to path unless the file already holds it, so that what
// includes it is not built again for nothing.
bool WriteIfChanged(const fs::path& path, const std::string& text) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in.is_open()) {
            const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == text) return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const bool fields = argc == 4 && std::string_view(argv[1]) == "--fields";
    if (fields) {
        const fs::path input = argv[2], header = argv[3];
        bool readable = false;
        std::vector<std::string> lines = ReadLines(input, readable);
        if (!readable) {
            std::cerr << input.string() << ": error: cannot read the definition\n";
            return 1;
        }
        DefinitionParser parser(std::move(lines), input.parent_path());
        const std::optional<ComponentRecord> root = parser.Parse();
        if (!root) {
            std::cerr << input.string() << ":" << parser.Error()->Line << ": error: " << parser.Error()->Message
                      << "\n";
            return 1;
        }
        if (!WriteIfChanged(header, FieldsHeader(*root, parser.Handlers(), input))) {
            std::cerr << header.string() << ": error: cannot write the header\n";
            return 1;
        }
        return 0;
    }
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: form_compiler DEFINITION OUTPUT [DEPFILE]\n"
                     "       form_compiler --fields DEFINITION HEADER\n";
        return 2;
    }
    const fs::path input = argv[1], output = argv[2];
    bool readable = false;
    std::vector<std::string> lines = ReadLines(input, readable);
    if (!readable) {
        std::cerr << input.string() << ": error: cannot read the definition\n";
        return 1;
    }
    DefinitionParser parser(std::move(lines), input.parent_path());
    const std::optional<ComponentRecord> root = parser.Parse();
    if (!root) {
        std::cerr << input.string() << ":" << parser.Error()->Line << ": error: " << parser.Error()->Message << "\n";
        return 1;
    }
    const StreamWriteResult stream = WriteComponentStream(*root);
    if (!stream.Error.empty()) {
        std::cerr << input.string() << ": error: " << stream.Error << "\n";
        return 1;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(stream.Bytes.data()), static_cast<std::streamsize>(stream.Bytes.size()));
    if (!out) {
        std::cerr << output.string() << ": error: cannot write the stream\n";
        return 1;
    }
    std::vector<fs::path> inputs{input};
    inputs.insert(inputs.end(), parser.Inputs().begin(), parser.Inputs().end());
    if (argc == 4 && !WriteDepfile(argv[3], output, inputs)) {
        std::cerr << argv[3] << ": error: cannot write the dependency file\n";
        return 1;
    }
    return 0;
}
