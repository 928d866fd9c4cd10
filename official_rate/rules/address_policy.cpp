#include "official_rate/rules/address_policy.h"

#include <cstddef>
#include <initializer_list>
#include <utility>

#include "text/ascii.h"

namespace official_rate {
namespace {

using ascii::Lowered;

// A port of one to five digits, 1 to 65535.
std::optional<int> Port(std::string_view digits) {
    if (!ascii::IsDigits(digits) || digits.size() > 5) return std::nullopt;
    int port = 0;
    for (char c : digits) port = port * 10 + (c - '0');
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

ProxySetting ReadProxy(std::string_view value) {
    ProxySetting proxy;
    proxy.use = true;
    proxy.unreadable = true;
    std::string_view rest = value;
    if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
        if (Lowered(rest.substr(0, scheme)) != "http") return proxy;
        rest.remove_prefix(scheme + 3);
    }
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    if (rest.find('/') != std::string_view::npos) return proxy;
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
        host = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return proxy;
            const std::optional<int> port = Port(rest.substr(1));
            if (!port) return proxy;
            proxy.port = *port;
        }
        if (host.empty()) return proxy;
        for (char c : host)
            if (!(ascii::HexValue(c) >= 0 || c == ':' || c == '.')) return proxy;
    } else {
        if (const std::size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
            host = rest.substr(0, colon);
            const std::optional<int> port = Port(rest.substr(colon + 1));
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
    const char* name;
    std::string value;
};

std::optional<Variable> FirstSet(const Environment& environment, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        std::optional<std::string> value = environment(name);
        if (value && !value->empty()) return Variable{name, std::move(*value)};
    }
    return std::nullopt;
}

}  // namespace

RequestAddress ChooseAddress(const char* environmentValue) {
    if (environmentValue && *environmentValue) return {environmentValue, true};
    return {std::string(kBankAddress), false};
}

bool FirstAddressAllowed(const Endpoint& address, bool fromEnvironment) {
    if (address.host.empty()) return false;
    return address.scheme == "https" || (fromEnvironment && address.scheme == "http");
}

bool RedirectAllowed(const Endpoint& from, const Endpoint& to, int redirectsFollowed) {
    return redirectsFollowed < kMostRedirects && to.scheme == "https" && !to.host.empty() &&
           to.host == from.host;
}

bool NoProxyNames(std::string_view list, std::string_view host, int port) {
    const std::string name = Lowered(host);
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find_first_of(", \t", start);
        if (end == std::string_view::npos) end = list.size();
        std::string entry = Lowered(list.substr(start, end - start));
        start = end + 1;
        if (entry.empty()) continue;
        if (entry == "*") return true;
        // A port after the name (not inside an IPv6 address).
        std::optional<int> entryPort;
        const std::size_t colon = entry.rfind(':');
        if (colon != std::string::npos && entry.find(':') == colon) {
            entryPort = Port(std::string_view(entry).substr(colon + 1));
            if (!entryPort) continue;
            entry.resize(colon);
        } else if (entry.size() > 2 && entry.front() == '[' && entry.back() == ']') {
            entry = entry.substr(1, entry.size() - 2);
        }
        if (!entry.empty() && entry.front() == '.') entry.erase(0, 1);
        if (entry.empty() || (entryPort && *entryPort != port)) continue;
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
        if (NoProxyNames(list->value, target.host, target.port)) return {};
    ProxySetting setting = ReadProxy(proxy->value);
    setting.variable = proxy->name;
    return setting;
}

}  // namespace official_rate
