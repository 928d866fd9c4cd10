/*
 * Decides which address is asked, which first addresses and redirects are allowed, and which proxy
 * a request takes, from its arguments alone and with no state between calls. ProxyFor reads the
 * variables through the function it is given, asks NoProxyNames whether the host is exempt, and
 * only then has ReadProxy take the value apart. NoProxyNames puts each entry through SplitEntry,
 * then AddressEntryHolds, and compares it as a name only when it is no address. Malformed text
 * comes back as an empty optional, false or the unreadable flag.
 */
#include "official_rate/rules/address_policy.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "official_rate/rules/host_syntax.h"
#include "text/ascii.h"

namespace official_rate {
namespace {

using ascii::Lowered;

// An IP address as its bytes: 4 for IPv4, 16 for IPv6.
struct IpAddress {
    // In network order, the leading byte first. IPv4 fills the first four and leaves the rest
    // zero.
    std::array<unsigned char, 16> bytes{};
    // Also tells the family: addresses of different sizes are never compared bit by bit.
    std::size_t size = 0;
};

// Dotted IPv4, four numbers of 0 to 255 without leading zeros.
std::optional<IpAddress> ReadIpv4(std::string_view text) {
    IpAddress address;
    address.size = 4;
    for (std::size_t part = 0; part < 4; ++part) {
        const std::size_t dot = text.find('.');
        const std::string_view number = text.substr(0, dot);
        // A dot must follow each of the first three numbers and none the fourth, so "1.2.3" and
        // "1.2.3.4.5" both fail here.
        if ((dot == std::string_view::npos) != (part == 3)) return std::nullopt;
        if (!ascii::IsDigits(number) || number.size() > 3 || (number.size() > 1 && number[0] == '0'))
            return std::nullopt;
        int value = 0;
        for (char c : number) value = value * 10 + (c - '0');
        if (value > 255) return std::nullopt;
        address.bytes[part] = static_cast<unsigned char>(value);
        if (dot != std::string_view::npos) text.remove_prefix(dot + 1);
    }
    return address;
}

// IPv6 as RFC 4291 writes it: eight groups of up to four hexadecimal
// digits, one "::" for a run of zero groups, the last two groups perhaps in
// dotted IPv4.
std::optional<IpAddress> ReadIpv6(std::string_view text) {
    std::array<std::uint16_t, 8> groups{};
    std::size_t count = 0;
    std::optional<std::size_t> gap;  // where "::" stands
    std::size_t at = 0;
    // A leading "::" is taken here because the loop expects a group before each colon. A single
    // leading colon gives an empty part there and fails. "::" alone skips the loop and is all
    // zeros.
    if (text.substr(0, 2) == "::") {
        gap = 0;
        at = 2;
    }
    while (at < text.size()) {
        const std::size_t colon = text.find(':', at);
        const std::string_view part = text.substr(at, colon == std::string_view::npos ? std::string_view::npos : colon - at);
        if (colon == std::string_view::npos && part.find('.') != std::string_view::npos) {
            const std::optional<IpAddress> v4 = ReadIpv4(part);
            if (!v4 || count > 6) return std::nullopt;
            groups[count++] = std::uint16_t(v4->bytes[0] << 8 | v4->bytes[1]);
            groups[count++] = std::uint16_t(v4->bytes[2] << 8 | v4->bytes[3]);
            break;
        }
        // The check for eight groups also keeps the write below inside the array.
        if (part.empty() || part.size() > 4 || count == 8) return std::nullopt;
        unsigned value = 0;
        for (char c : part) {
            const int digit = ascii::HexValue(c);
            if (digit < 0) return std::nullopt;
            value = value * 16 + unsigned(digit);
        }
        groups[count++] = std::uint16_t(value);
        if (colon == std::string_view::npos) break;
        at = colon + 1;
        if (at < text.size() && text[at] == ':') {
            if (gap) return std::nullopt;
            // The number of groups read before "::", which is the index of the first group after
            // it.
            gap = count;
            ++at;
        } else if (at == text.size()) {
            return std::nullopt;  // a colon at the end alone
        }
    }
    // With "::" at most seven groups may be written, so it stands for at least one; without it
    // there must be exactly eight.
    if (gap ? count > 7 : count != 8) return std::nullopt;
    IpAddress address;
    address.size = 16;
    const std::size_t zeros = 8 - count;
    for (std::size_t i = 0, to = 0; i < count; ++i, ++to) {
        // Groups after "::" move to the end. "fe80::1" has two groups and a gap at 1, so six zero
        // groups are skipped and the second group lands in bytes 14 and 15. In "1::" no group
        // follows the gap and the tail stays zero.
        if (gap && i == *gap) to += zeros;
        address.bytes[2 * to] = static_cast<unsigned char>(groups[i] >> 8);
        address.bytes[2 * to + 1] = static_cast<unsigned char>(groups[i] & 0xFF);
    }
    return address;
}

std::optional<IpAddress> ReadIp(std::string_view text) {
    // Brackets are optional here, as SplitEntry leaves them on an entry while a host may come
    // without them.
    if (text.size() > 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
    if (text.find(':') != std::string_view::npos) return ReadIpv6(text);
    return ReadIpv4(text);
}

// Whether a no_proxy entry that is an IP address, or a network of them
// ("10.0.0.0/8", "fd00::/8": the address and the count of its leading bits
// that name the network), holds the host, when the host is an address of
// the same family; nothing when the entry is none. Names are not looked
// up: a host named by its name is in no network.
std::optional<bool> AddressEntryHolds(std::string_view entry, std::string_view host) {
    const std::size_t slash = entry.find('/');
    const std::optional<IpAddress> network = ReadIp(entry.substr(0, slash));
    if (!network) return std::nullopt;
    // Without a slash all 32 or 128 bits must agree, which makes the entry a single address.
    std::size_t bits = network->size * 8;
    if (slash != std::string_view::npos) {
        const std::string_view digits = entry.substr(slash + 1);
        // False rather than nothing: the entry is an address with a bad length, and must not be
        // tried as a name afterwards.
        if (!ascii::IsDigits(digits) || digits.size() > 3) return false;
        bits = 0;
        for (char c : digits) bits = bits * 10 + std::size_t(c - '0');
        if (bits > network->size * 8) return false;
    }
    const std::optional<IpAddress> address = ReadIp(host);
    if (!address || address->size != network->size) return false;
    for (std::size_t i = 0; i < bits; ++i) {
        const unsigned mask = 0x80u >> (i % 8);
        if ((address->bytes[i / 8] & mask) != (network->bytes[i / 8] & mask)) return false;
    }
    return true;
}

// A no_proxy entry's host and its port, if it names one: "name:port",
// "[IPv6 address]:port", "[IPv6 address]" or the host alone (an IPv6
// address too, without brackets); false for an entry that reads as none.
bool SplitEntry(std::string& entry, std::optional<int>& port) {
    // On success the entry is cut down to its host, or to its network with the slash kept.
    port.reset();
    if (!entry.empty() && entry.front() == '[') {
        const std::size_t close = entry.find(']');
        if (close == std::string::npos) return false;
        const std::string rest = entry.substr(close + 1);
        if (!rest.empty() && rest.front() == ':') {
            port = ReadPort(std::string_view(rest).substr(1));
            if (!port) return false;
            entry.resize(close + 1);
        } else if (!rest.empty() && rest.front() != '/') {
            return false;
        }
        return true;
    }
    const std::size_t colon = entry.rfind(':');
    // Only a single colon parts a port: "rate.test:443" becomes "rate.test" and 443, while "::1"
    // and "fd00::/8" have more and are left alone.
    if (colon != std::string::npos && entry.find(':') == colon) {
        port = ReadPort(std::string_view(entry).substr(colon + 1));
        if (!port) return false;
        entry.resize(colon);
    }
    return true;
}

ProxySetting ReadProxy(std::string_view value) {
    ProxySetting proxy;
    proxy.use = true;
    // Every early return below therefore reports an unreadable proxy; only the last step clears
    // the flag. With use already true, a bad setting stays distinct from no setting.
    proxy.unreadable = true;
    std::string_view rest = value;
    if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
        if (Lowered(rest.substr(0, scheme)) != "http") return proxy;
        rest.remove_prefix(scheme + 3);
    }
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    if (rest.find('/') != std::string_view::npos) return proxy;
    // The last "@" ends the user part and the first colon in it ends the name, so
    // "user:p@ss@proxy:3128" leaves "p@ss" for the password and "proxy:3128" for the server.
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
        const std::string_view userInfo = rest.substr(0, at);
        rest.remove_prefix(at + 1);
        const std::size_t colon = userInfo.find(':');
        std::optional<std::string> user = ascii::PercentDecoded(userInfo.substr(0, colon));
        if (!user) return proxy;
        proxy.user = std::move(*user);
        if (colon != std::string_view::npos) {
            std::optional<std::string> password = ascii::PercentDecoded(userInfo.substr(colon + 1));
            if (!password) return proxy;
            proxy.password = std::move(*password);
        }
    }
    std::string_view host = rest;
    proxy.port = 1080;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return proxy;
        // The host is stored without brackets: "[::1]:3128" gives "::1" and 3128.
        host = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return proxy;
            const std::optional<int> port = ReadPort(rest.substr(1));
            if (!port) return proxy;
            proxy.port = *port;
        }
        if (host.empty()) return proxy;
        for (char c : host)
            if (!(ascii::HexValue(c) >= 0 || c == ':' || c == '.')) return proxy;
    } else {
        if (const std::size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
            host = rest.substr(0, colon);
            const std::optional<int> port = ReadPort(rest.substr(colon + 1));
            if (!port) return proxy;
            proxy.port = *port;
        }
        if (host.empty()) return proxy;
        for (char c : Lowered(host))
            if (!IsHostChar(c)) return proxy;
    }
    proxy.host = Lowered(host);
    proxy.unreadable = false;
    return proxy;
}

struct Variable {
    // Points at the literal in the caller's list, which outlives this struct.
    const char* name;
    std::string value;
};

// The order of names is their priority. A variable set to nothing counts as unset, so an empty
// https_proxy lets HTTPS_PROXY be read.
std::optional<Variable> FirstSet(const Environment& environment, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        std::optional<std::string> value = environment(name);
        if (value && !value->empty()) return Variable{name, std::move(*value)};
    }
    return std::nullopt;
}

}  // namespace

RequestAddress ChooseAddress(const char* environmentValue) {
    std::string_view value = environmentValue ? environmentValue : "";
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!value.empty() && blank(value.front())) value.remove_prefix(1);
    while (!value.empty() && blank(value.back())) value.remove_suffix(1);
    // A null, empty or blank value falls through to the bank's address. The flag is what later
    // lets FirstAddressAllowed accept http.
    if (!value.empty()) return {std::string(value), true};
    return {std::string(kBankAddress), false};
}

std::string_view NameWithoutTrailingDot(std::string_view host) {
    // The size check keeps a lone "." from becoming an empty host.
    if (host.size() > 1 && host.back() == '.') host.remove_suffix(1);
    return host;
}

bool FirstAddressAllowed(const Endpoint& address, bool fromEnvironment) {
    if (address.host.empty()) return false;
    return address.scheme == "https" || (fromEnvironment && address.scheme == "http");
}

bool RedirectAllowed(const Endpoint& from, const Endpoint& to, int redirectsFollowed) {
    // The count is of redirects before this one: with a limit of 3, counts 0 to 2 pass and 3 is
    // refused. The scheme left behind is not looked at, so an http mirror may redirect to https.
    return redirectsFollowed < kMostRedirects && to.scheme == "https" && !to.host.empty() &&
           NameWithoutTrailingDot(to.host) == NameWithoutTrailingDot(from.host);
}

bool NoProxyNames(std::string_view list, std::string_view host, int port) {
    const std::string name = Lowered(host);
    std::size_t start = 0;
    // The last entry sets start to one past the size, which ends the loop; an empty list makes one
    // pass with an empty entry.
    while (start <= list.size()) {
        std::size_t end = list.find_first_of(", \t", start);
        if (end == std::string_view::npos) end = list.size();
        std::string entry = Lowered(list.substr(start, end - start));
        start = end + 1;
        if (entry.empty()) continue;
        if (entry == "*") return true;
        std::optional<int> entryPort;
        if (!SplitEntry(entry, entryPort)) continue;
        if (entryPort && *entryPort != port) continue;
        // Three outcomes: held, an address that does not hold the host, which ends this entry, and
        // no address at all, which goes on to the name comparison.
        if (const std::optional<bool> holds = AddressEntryHolds(entry, name)) {
            if (*holds) return true;
            continue;
        }
        if (!entry.empty() && entry.front() == '.') entry.erase(0, 1);
        if (entry.empty()) continue;
        if (name == entry) return true;
        if (name.size() > entry.size() && name.compare(name.size() - entry.size(), entry.size(), entry) == 0 &&
            name[name.size() - entry.size() - 1] == '.')
            return true;
    }
    return false;
}

ProxySetting ProxyFor(const Endpoint& target, const Environment& environment) {
    std::optional<Variable> proxy;
    if (target.scheme == "https") proxy = FirstSet(environment, {"https_proxy", "HTTPS_PROXY"});
    else if (target.scheme == "http") proxy = FirstSet(environment, {"http_proxy"});
    if (!proxy) return {};
    if (const std::optional<Variable> list = FirstSet(environment, {"no_proxy", "NO_PROXY"}))
        if (NoProxyNames(list->value, NameWithoutTrailingDot(target.host), target.port)) return {};
    ProxySetting setting = ReadProxy(proxy->value);
    // Set for an unreadable value too, so that a message can name the variable.
    setting.variable = proxy->name;
    return setting;
}

}  // namespace official_rate
