#pragma once
// The proxy a Windows user set (Settings → Network → Proxy, or Internet
// Options), as WinHttpGetIEProxyConfigForCurrentUser gives it: which proxy
// a request to an endpoint goes through. Plain C++: the Windows network
// backend reads the settings and applies this.

#include <string_view>

#include "official_rate/rules/address_policy.h"

namespace official_rate {

// What the failures' messages name as the proxy's source (failure.h) when
// it comes from Windows' settings.
inline constexpr std::string_view kWindowsProxySettings = "Windows";

// The proxy for `target` from the settings' proxy list and bypass list.
// The list is "host[:port]" for every scheme, or entries
// "scheme=[http://]host[:port]" parted by ';' or blanks, of which the one
// for the target's scheme counts; the port is 80 when none is given. The
// bypass list holds entries parted by ';' or blanks: a host name or address,
// '*' standing for any run of characters ("*.example.com", "10.*"), and
// "<local>" for every name without a dot. The setting's `variable` is
// kWindowsProxySettings.
ProxySetting WindowsProxyFor(const Endpoint& target, std::string_view proxyList, std::string_view bypassList);

// Whether a bypass list names the host.
bool WindowsBypassNames(std::string_view bypassList, std::string_view host);

}  // namespace official_rate
