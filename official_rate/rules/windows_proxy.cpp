/*
 * Works out which proxy a request to one endpoint takes from two strings, a proxy list and a
 * bypass list. WindowsProxyFor picks one entry of the proxy list, drops it when WindowsBypassNames
 * matches the target's host, and otherwise lets ReadServer split it into host and port. An entry
 * that cannot be read comes back with both `use` and `unreadable` true, which keeps it apart from
 * having no proxy at all.
 */
#include "official_rate/rules/windows_proxy.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "official_rate/rules/host_syntax.h"
#include "text/ascii.h"

namespace official_rate {
namespace {

using ascii::Lowered;

bool IsSeparator(char c) { return c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The entries are views into `list` and hold only as long as its text does. Runs of separators
// give no empty entries: "a;; b" yields "a" and "b".
std::vector<std::string_view> Entries(std::string_view list) {
    std::vector<std::string_view> entries;
    std::size_t at = 0;
    while (at < list.size()) {
        while (at < list.size() && IsSeparator(list[at])) ++at;
        std::size_t end = at;
        while (end < list.size() && !IsSeparator(list[end])) ++end;
        if (end > at) entries.push_back(list.substr(at, end - at));
        at = end;
    }
    return entries;
}

// '*' for any run of characters, everything else for itself, without
// regard to case; only the last '*' is ever returned to.
bool WildcardMatches(std::string_view pattern, std::string_view text) {
    // `star` is the last '*' met and `resume` the place in the text where its run ends for now; a
    // mismatch lengthens the run by one and restarts the pattern behind the '*'. With "*.ru" on
    // "a.b.ru" the first '.' matches, 'r' fails on 'b', and the run grows until it covers "a.b".
    std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && ascii::Lower(pattern[p]) == ascii::Lower(text[t])) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// "[http://]host[:port][/]", or "[address][:port]" for IPv6.
void ReadServer(std::string_view server, ProxySetting& proxy) {
    // Holds through every early return below; only a server read to its end clears it.
    proxy.unreadable = true;
    if (const std::size_t scheme = server.find("://"); scheme != std::string_view::npos) {
        if (Lowered(server.substr(0, scheme)) != "http") return;
        server.remove_prefix(scheme + 3);
    }
    if (!server.empty() && server.back() == '/') server.remove_suffix(1);
    std::string_view host = server;
    proxy.port = 80;
    if (!server.empty() && server.front() == '[') {
        const std::size_t close = server.find(']');
        if (close == std::string_view::npos || close == 1) return;
        host = server.substr(1, close - 1);
        server.remove_prefix(close + 1);
        for (char c : host)
            if (!(ascii::HexValue(c) >= 0 || c == ':' || c == '.')) return;
    } else {
        // The last ':' starts the port. An earlier one stays in the host, where IsHostChar refuses
        // it, so "::1" without brackets is unreadable.
        const std::size_t colon = server.rfind(':');
        host = server.substr(0, colon);
        server = colon == std::string_view::npos ? std::string_view() : server.substr(colon);
        if (host.empty()) return;
        for (char c : Lowered(host))
            if (!IsHostChar(c)) return;
    }
    if (!server.empty()) {
        if (server.front() != ':') return;
        const std::optional<int> port = ReadPort(server.substr(1));
        if (!port) return;
        proxy.port = *port;
    }
    proxy.host = Lowered(host);
    proxy.unreadable = false;
}

}  // namespace

bool WindowsBypassNames(std::string_view bypassList, std::string_view host) {
    for (std::string_view entry : Entries(bypassList)) {
        if (Lowered(entry) == "<local>") {
            // An IPv6 address has no dot either, so the ':' test keeps it from passing for a local
            // name.
            if (host.find('.') == std::string_view::npos && host.find(':') == std::string_view::npos) return true;
            continue;
        }
        if (WildcardMatches(entry, host)) return true;
    }
    return false;
}

ProxySetting WindowsProxyFor(const Endpoint& target, std::string_view proxyList, std::string_view bypassList) {
    ProxySetting proxy;
    proxy.variable = std::string(kWindowsProxySettings);
    std::optional<std::string_view> server;
    for (std::string_view entry : Entries(proxyList)) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos) {
            // The first plain entry is a fallback that a later entry for the target's scheme
            // replaces: "a:80;https=b:81" gives b:81 for https and a:80 for http. The entry's
            // scheme is lowered but the target's is not, so that must be in lower case already.
            if (!server) server = entry;
        } else if (Lowered(entry.substr(0, equals)) == target.scheme) {
            server = entry.substr(equals + 1);
            break;
        }
    }
    if (!server || WindowsBypassNames(bypassList, target.host)) return proxy;
    proxy.use = true;
    ReadServer(*server, proxy);
    return proxy;
}

}  // namespace official_rate
