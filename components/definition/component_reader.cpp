/*
 * Turns a byte span into a component tree by recursive descent. After the signature, a component
 * is read as class name, name, a zero-ended property list and a zero-ended child list, and the
 * kind byte in front of each property value selects how that value is read. The reads share one
 * position that only moves forward, so their order is the format itself. Lengths are checked
 * against the bytes left before data is copied, and a failure leaves as an exception without a
 * partial tree.
 */
#include "components/definition/component_reader.h"

#include <cstdint>
#include <cstring>

#include "components/definition/exceptions.h"
#include "components/definition/value_kind.h"

namespace components {
namespace {

constexpr const char* kReadError = "Stream read error";
// Deeper nesting than any window needs; keeps a hostile stream off the stack.
constexpr int kMaxDepth = 64;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

class StreamReader {
public:
    explicit StreamReader(std::span<const unsigned char> s) : stream_(s) {}

    ComponentRecord Root() {
        if (stream_.size() < 4 || std::memcmp(stream_.data(), "TPF0", 4) != 0)
            throw EReadError("Invalid stream format");
        pos_ = 4;
        ComponentRecord root = Component(0);
        if (pos_ != stream_.size()) throw EReadError("Unexpected data after the window definition");
        return root;
    }

private:
    std::span<const unsigned char> stream_;
    std::size_t pos_ = 0;

    std::span<const unsigned char> Take(std::size_t n) {
        // pos_ never exceeds the size, so this subtraction cannot wrap, whereas pos_ + n could for
        // a large n.
        if (n > stream_.size() - pos_) throw EReadError(kReadError);
        auto bytes = stream_.subspan(pos_, n);
        pos_ += n;
        return bytes;
    }
    std::uint8_t Byte() { return Take(1)[0]; }
    // Looks without consuming: in a list, a zero is the end and another value is the length byte
    // of the string that ShortString reads next.
    std::uint8_t PeekByte() {
        if (pos_ >= stream_.size()) throw EReadError(kReadError);
        return stream_[pos_];
    }
    template <class T>
    T LittleEndian() {
        std::make_unsigned_t<T> u = 0;
        auto bytes = Take(sizeof(T));
        // The first byte is the lowest, whatever the host's byte order: 2C 01 read as 16 bits
        // gives 0x2C + (0x01 << 8) = 300.
        for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<decltype(u)>(bytes[i]) << (8 * i);
        return static_cast<T>(u);
    }
    std::size_t Count() {
        const auto n = LittleEndian<std::int32_t>();
        // A negative count has to be caught before the cast, which would turn it into a huge size.
        if (n < 0) throw EReadError(kReadError);
        return static_cast<std::size_t>(n);
    }
    std::string Chars(std::size_t n) {
        auto bytes = Take(n);
        return std::string(bytes.begin(), bytes.end());
    }
    std::string ShortString() { return Chars(Byte()); }

    ComponentRecord Component(int depth) {
        // The root has depth 0, so 65 levels are accepted and a component at depth 65 fails.
        if (depth > kMaxDepth) throw EReadError("Components nested too deeply");
        // A first byte from 0xF0 up is a flags byte and not a length, so a class name has at most
        // 239 bytes.
        if ((PeekByte() & 0xF0) == 0xF0) throw EReadError("Inherited components are not supported");
        ComponentRecord c;
        c.ClassName = ShortString();
        if (c.ClassName.empty()) throw EReadError("Invalid stream format");
        c.Name = ShortString();
        while (PeekByte() != 0) {
            PropertyRecord p;
            p.Path = ShortString();
            // Only a failure inside the value gets the property's name put in front. Value reads
            // no components, so the prefix is added once, however deep the component lies.
            try {
                p.Value = Value();
            } catch (const EReadError& e) {
                throw EReadError(PropertyReadErrorMessage(c.Name, p.Path, e.Message()));
            }
            c.Properties.push_back(std::move(p));
        }
        // The loop stopped at the zero without consuming it. Stepping over it leaves pos_ at the
        // first child, or at the zero that ends an empty child list.
        ++pos_;
        while (PeekByte() != 0) c.Children.push_back(Component(depth + 1));
        ++pos_;
        return c;
    }

    PropertyValue Value() {
        const std::uint8_t kind = Byte();
        switch (static_cast<ValueKind>(kind)) {
            // Integers of all four widths end up as std::int64_t, so users of the value meet one
            // integer type. The signed template argument keeps the sign: the byte FF gives −1.
            case ValueKind::vaInt8: return std::int64_t{LittleEndian<std::int8_t>()};
            case ValueKind::vaInt16: return std::int64_t{LittleEndian<std::int16_t>()};
            case ValueKind::vaInt32: return std::int64_t{LittleEndian<std::int32_t>()};
            case ValueKind::vaInt64: return LittleEndian<std::int64_t>();
            case ValueKind::vaFalse: return false;
            case ValueKind::vaTrue: return true;
            case ValueKind::vaNil: return std::monostate{};
            // Single-byte texts of other programs are read as Latin-1.
            case ValueKind::vaString: return Latin1(ShortString());
            case ValueKind::vaLString: return Latin1(Chars(Count()));
            case ValueKind::vaUTF8String: return Chars(Count());
            case ValueKind::vaWString: return Utf16(Count());
            case ValueKind::vaIdent: return Identifier{ShortString()};
            case ValueKind::vaSet: return Set();
            case ValueKind::vaBinary: {
                auto bytes = Take(Count());
                return BinaryValue{{bytes.begin(), bytes.end()}};
            }
            case ValueKind::vaExtended: return Extended();
            case ValueKind::vaSingle: {
                // The bits are copied, not cast, because a cast would convert the number:
                // 0x3F800000 has to become 1.0.
                auto bits = LittleEndian<std::uint32_t>();
                float f;
                std::memcpy(&f, &bits, sizeof f);
                return RealValue{static_cast<double>(f)};
            }
            case ValueKind::vaDate: {
                auto bits = LittleEndian<std::uint64_t>();
                double d;
                std::memcpy(&d, &bits, sizeof d);
                return RealValue{d};
            }
            case ValueKind::vaCurrency:
                // The stored integer counts ten-thousandths, so 12345 reads as 1.2345.
                return RealValue{conversion::Extended(LittleEndian<std::int64_t>()) / 10000};
            // These kinds are recognised but not read, so they end in the same error as an unknown
            // kind byte.
            case ValueKind::vaNull:
            case ValueKind::vaList:
            case ValueKind::vaCollection:
                break;
        }
        throw EReadError("Invalid property value kind " + std::to_string(kind));
    }

    SetValue Set() {
        SetValue set;
        // An empty string ends the set, so a single zero byte after the kind is an empty set.
        for (std::string member = ShortString(); !member.empty(); member = ShortString())
            set.Members.push_back(std::move(member));
        return set;
    }

    RealValue Extended() {
        unsigned char bytes[conversion::kExtendedBytes];
        const auto stored = Take(sizeof bytes);
        std::memcpy(bytes, stored.data(), sizeof bytes);
        return RealValue{conversion::ExtendedFromBytes(bytes)};
    }

    // A Latin-1 byte equals its Unicode code point, so it only needs encoding: E9 becomes C3 A9.
    static std::string Latin1(const std::string& chars) {
        std::string out;
        for (unsigned char c : chars) AppendUtf8(out, c);
        return out;
    }

    std::string Utf16(std::size_t units) {
        // Dividing the bytes left avoids an overflow in units * 2 and checks the whole text before
        // the loop: with 5 bytes left, 2 units pass and 3 fail.
        if (units > (stream_.size() - pos_) / 2) throw EReadError(kReadError);
        std::string out;
        for (std::size_t i = 0; i < units; ++i) {
            char32_t c = LittleEndian<std::uint16_t>();
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
                const char32_t low = LittleEndian<std::uint16_t>();
                ++i;
                if (low >= 0xDC00 && low < 0xE000) {
                    // Each half of the pair carries ten bits: D83D DE00 gives 0x10000 + 0xF400 +
                    // 0x200 = 0x1F600.
                    AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                    continue;
                }
                // The high unit has no partner and is replaced. The unit read after it is already
                // consumed, so it goes on as a character of its own: D83D 0041 gives U+FFFD and
                // then "A".
                AppendUtf8(out, 0xFFFD);
                c = low;
            }
            AppendUtf8(out, (c >= 0xD800 && c < 0xE000) ? 0xFFFD : c);
        }
        return out;
    }
};

}  // namespace

ComponentRecord ReadComponentStream(std::span<const unsigned char> stream) {
    return StreamReader(stream).Root();
}

std::string PropertyReadErrorMessage(const std::string& component, const std::string& path,
                                     const std::string& message) {
    return "Error reading " + component + "." + path + ": " + message;
}

}  // namespace components
