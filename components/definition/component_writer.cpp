/*
 * Writes the signature and then the component tree depth first, appending to one buffer. For each
 * property std::visit picks the Value overload of the stored type, which writes the kind byte
 * before the data. A failure does not stop the walk: its message is recorded, and the bytes are
 * handed out only when there is none.
 */
#include "components/definition/component_writer.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "components/definition/value_kind.h"

namespace components {
namespace {

class StreamWriter {
public:
    std::vector<unsigned char> bytes;
    std::string error;

    void Component(const ComponentRecord& c) {
        // An empty class name would read as the end of a list, a length from
        // 0xF0 up as the flags byte of an inherited component.
        if (c.ClassName.empty() || c.ClassName.size() >= 0xF0)
            Fail("invalid class name \"" + c.ClassName.substr(0, 40) + "\"");
        ShortString(c.ClassName, "class name");
        ShortString(c.Name, "component name");
        for (const PropertyRecord& p : c.Properties) {
            // An empty path would be written as a lone zero, which ends the property list for the
            // reader.
            if (p.Path.empty()) Fail("a property of " + c.Name + " has no name");
            ShortString(p.Path, "property name");
            std::visit([&](const auto& v) { Value(v); }, p.Value);
        }
        // Both lists are closed even when empty, so a component without properties and children
        // ends in two zeros.
        Byte(0);
        for (const ComponentRecord& child : c.Children) Component(child);
        Byte(0);
    }

private:
    void Fail(std::string message) {
        // Writing goes on after a failure, so the first message is kept and later ones are
        // dropped.
        if (error.empty()) error = std::move(message);
    }
    void Byte(std::uint8_t b) { bytes.push_back(b); }
    void Kind(ValueKind k) { Byte(static_cast<std::uint8_t>(k)); }
    template <class T>
    void LittleEndian(T value) {
        auto u = static_cast<std::make_unsigned_t<T>>(value);
        // Lowest byte first; −2 as 16 bits is written as FE FF.
        for (std::size_t i = 0; i < sizeof(T); ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void Raw(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
    void ShortString(const std::string& s, const char* what) {
        if (s.size() > 255) Fail(std::string(what) + " longer than 255 bytes: " + s.substr(0, 40) + "...");
        Byte(static_cast<std::uint8_t>(s.size()));
        // The mask keeps the data in step with the length byte: 300 bytes are written as length 44
        // and 44 bytes, with the failure already recorded.
        Raw(s.data(), s.size() & 0xFF);
    }
    void Count(std::size_t n) {
        if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            Fail("value longer than 2 GiB");
        LittleEndian(static_cast<std::int32_t>(n));
    }

    void Value(std::monostate) { Kind(ValueKind::vaNil); }
    // The shortest integer kind that holds the value.
    void Value(std::int64_t v) {
        // Tested from the narrowest range up: 127 takes one byte after the kind, 128 takes two and
        // 40000 takes four.
        if (v >= INT8_MIN && v <= INT8_MAX) {
            Kind(ValueKind::vaInt8);
            LittleEndian(static_cast<std::int8_t>(v));
        } else if (v >= INT16_MIN && v <= INT16_MAX) {
            Kind(ValueKind::vaInt16);
            LittleEndian(static_cast<std::int16_t>(v));
        } else if (v >= INT32_MIN && v <= INT32_MAX) {
            Kind(ValueKind::vaInt32);
            LittleEndian(static_cast<std::int32_t>(v));
        } else {
            Kind(ValueKind::vaInt64);
            LittleEndian(v);
        }
    }
    void Value(bool v) { Kind(v ? ValueKind::vaTrue : ValueKind::vaFalse); }
    // ASCII texts up to 255 bytes as single-byte strings, all others as UTF-8.
    void Value(const std::string& s) {
        // The reader takes single-byte strings as Latin-1, so the UTF-8 bytes C3 A9 would come
        // back as two characters. Below 0x80 both encodings agree.
        bool ascii = true;
        for (unsigned char c : s) ascii = ascii && c < 0x80;
        if (ascii && s.size() <= 255) {
            Kind(ValueKind::vaString);
            ShortString(s, "text");
        } else {
            Kind(ValueKind::vaUTF8String);
            Count(s.size());
            Raw(s.data(), s.size());
        }
    }
    void Value(const Identifier& v) {
        Kind(ValueKind::vaIdent);
        ShortString(v.Name, "identifier");
    }
    void Value(const SetValue& v) {
        Kind(ValueKind::vaSet);
        for (const std::string& m : v.Members) {
            // An empty member would read as the end of the set, and the members after it as the
            // next property.
            if (m.empty()) Fail("empty set member");
            ShortString(m, "set member");
        }
        Byte(0);
    }
    void Value(const BinaryValue& v) {
        Kind(ValueKind::vaBinary);
        Count(v.Bytes.size());
        Raw(v.Bytes.data(), v.Bytes.size());
    }
    void Value(const RealValue& v) {
        Kind(ValueKind::vaExtended);
        unsigned char bytes[conversion::kExtendedBytes];
        conversion::ExtendedToBytes(v.Value, bytes);
        Raw(bytes, sizeof bytes);
    }
};

}  // namespace

StreamWriteResult WriteComponentStream(const ComponentRecord& root) {
    StreamWriter w;
    // This replaces the buffer's content, so it has to come before Component appends to it.
    w.bytes = {'T', 'P', 'F', '0'};
    w.Component(root);
    if (!w.error.empty()) return {{}, w.error};
    return {std::move(w.bytes), {}};
}

}  // namespace components
