#pragma once
// Where the rate is asked for and which ways there the request may take:
// the address, the redirects it may follow and the proxy it goes through.
// Plain C++; the network part parses addresses and applies these rules.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "official_rate/rules/exchange_limits.h"

namespace official_rate {

// The Bank of Russia's daily rates.
inline constexpr std::string_view kBankAddress = "https://www.cbr.ru/scripts/XML_daily.asp";

// The address to ask: the value of RUBLEMER_RATE_URL, without the blanks
// (spaces, tabs, line ends) around it, when that is not empty; else the
// bank's.
struct RequestAddress {
    std::string address;
    bool fromEnvironment = false;
};
RequestAddress ChooseAddress(const char* environmentValue);

// One end of a request: the scheme and host in lower case (a name in its
// ASCII form, "xn--" for other scripts), and the port, the scheme's own
// when the address names none.
struct Endpoint {
    std::string scheme, host;
    int port = 0;
};

// A name as the server's certificate, the name sent in TLS (SNI) and
// no_proxy see it: without the trailing dot of a name written whole
// ("rate.test."). The name is looked up, and sent in the Host line, as
// written.
std::string_view NameWithoutTrailingDot(std::string_view host);

// The first address is asked over https; over http only when
// RUBLEMER_RATE_URL names it (a local mirror or a test). No other scheme.
bool FirstAddressAllowed(const Endpoint& address, bool fromEnvironment);

// A redirect is followed only to https on the same host (at any port; a
// trailing dot makes no other host), only
// while fewer than kMostRedirects (exchange_limits.h) were followed already.
bool RedirectAllowed(const Endpoint& from, const Endpoint& to, int redirectsFollowed);

// The proxy for a request, from the environment alone: https_proxy (or
// HTTPS_PROXY) for https, http_proxy for http, none for a host that
// no_proxy (or NO_PROXY) names. A proxy is an http proxy,
// "[http://][user[:password]@]host[:port][/]", port 1080 when none is
// given; any other form is unreadable. `variable` is the name of the one
// that was read.
struct ProxySetting {
    bool use = false;
    bool unreadable = false;
    std::string variable;
    std::string host;
    int port = 0;
    std::string user, password;
};
using Environment = std::function<std::optional<std::string>(const char* name)>;
ProxySetting ProxyFor(const Endpoint& target, const Environment& environment);

// Whether a no_proxy list names the host (and port): entries parted by
// commas or spaces, "*" for every host, a name for itself and every name
// under it (a leading "." changes nothing), an IP address for itself
// (IPv6 with or without brackets: "::1", "[::1]"), a network of addresses
// for every host written as an address in it ("10.0.0.0/8", "fd00::/8";
// names are not looked up), ":port" after a name or a bracketed IPv6
// address ("[::1]:8443") to name one port only.
bool NoProxyNames(std::string_view list, std::string_view host, int port);

}  // namespace official_rate
