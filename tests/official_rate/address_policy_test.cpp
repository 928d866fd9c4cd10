// The ways a request for the rate may take: its first address, the
// redirects it follows and the proxy the environment names.

#include "official_rate/rules/address_policy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace official_rate {
namespace {

Environment Variables(std::map<std::string, std::string> variables) {
    return [variables](const char* name) -> std::optional<std::string> {
        const auto it = variables.find(name);
        if (it == variables.end()) return std::nullopt;
        return it->second;
    };
}

TEST(RateAddress, IsTheBanksUnlessTheEnvironmentNamesOne) {
    EXPECT_EQ(ChooseAddress(nullptr).address, "https://www.cbr.ru/scripts/XML_daily.asp");
    EXPECT_FALSE(ChooseAddress(nullptr).fromEnvironment);
    EXPECT_EQ(ChooseAddress("").address, "https://www.cbr.ru/scripts/XML_daily.asp");
    EXPECT_EQ(ChooseAddress("http://127.0.0.1:8080/daily").address, "http://127.0.0.1:8080/daily");
    EXPECT_TRUE(ChooseAddress("http://127.0.0.1:8080/daily").fromEnvironment);
    // Blanks around the address, as a copied line brings them, are not part
    // of it; blanks alone name nothing.
    EXPECT_EQ(ChooseAddress(" \thttps://mirror.test/daily \r\n").address, "https://mirror.test/daily");
    EXPECT_TRUE(ChooseAddress(" https://mirror.test/daily").fromEnvironment);
    EXPECT_EQ(ChooseAddress("  \t").address, "https://www.cbr.ru/scripts/XML_daily.asp");
    EXPECT_FALSE(ChooseAddress("  \t").fromEnvironment);
}

// A name written whole, with its trailing dot, is the same name to the
// certificate check, SNI and no_proxy.
TEST(RateAddress, ANameIsCheckedWithoutItsTrailingDot) {
    EXPECT_EQ(NameWithoutTrailingDot("rate.test."), "rate.test");
    EXPECT_EQ(NameWithoutTrailingDot("rate.test"), "rate.test");
    EXPECT_EQ(NameWithoutTrailingDot("."), ".");
    EXPECT_EQ(NameWithoutTrailingDot(""), "");
    const std::map<std::string, std::string> proxied = {{"https_proxy", "proxy:3128"}, {"no_proxy", "rate.test"}};
    EXPECT_FALSE(ProxyFor({"https", "rate.test.", 443}, Variables(proxied)).use);
    EXPECT_FALSE(ProxyFor({"https", "www.rate.test.", 443}, Variables(proxied)).use);
    EXPECT_TRUE(ProxyFor({"https", "other.test.", 443}, Variables(proxied)).use);
    EXPECT_TRUE(RedirectAllowed({"https", "rate.test.", 443}, {"https", "rate.test", 443}, 0));
    EXPECT_TRUE(RedirectAllowed({"https", "rate.test", 443}, {"https", "rate.test.", 443}, 0));
}

TEST(RateAddress, IsHttpsOrHttpNamedByTheEnvironment) {
    struct Case {
        Endpoint address;
        bool fromEnvironment, allowed;
    };
    const std::vector<Case> cases = {
        {{"https", "www.cbr.ru", 443}, false, true},
        {{"https", "127.0.0.1", 8443}, true, true},
        {{"http", "127.0.0.1", 8080}, true, true},
        {{"http", "www.cbr.ru", 80}, false, false},
        {{"file", "", 0}, true, false},
        {{"file", "localhost", 0}, true, false},
        {{"data", "", 0}, true, false},
        {{"qrc", "", 0}, true, false},
        {{"ftp", "127.0.0.1", 21}, true, false},
        {{"https", "", 443}, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstAddressAllowed(c.address, c.fromEnvironment), c.allowed)
            << c.address.scheme << "://" << c.address.host << " from environment " << c.fromEnvironment;
}

TEST(RateRedirect, GoesOnlyOverHttpsToTheSameHostAtMostThreeTimes) {
    const Endpoint from{"https", "www.cbr.ru", 443};
    struct Case {
        const char* what;
        Endpoint from, to;
        int followed;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"same host", from, {"https", "www.cbr.ru", 443}, 0, true},
        {"the third", from, {"https", "www.cbr.ru", 443}, 2, true},
        {"a fourth", from, {"https", "www.cbr.ru", 443}, 3, false},
        {"to http", from, {"http", "www.cbr.ru", 80}, 0, false},
        {"to another host", from, {"https", "cbr.ru", 443}, 0, false},
        {"to another port of the same host", from, {"https", "www.cbr.ru", 8443}, 0, true},
        {"to another scheme", from, {"ftp", "www.cbr.ru", 443}, 0, false},
        {"from http to https on the same host", {"http", "127.0.0.1", 80}, {"https", "127.0.0.1", 443}, 0, true},
        {"to another name of the same machine", {"https", "127.0.0.1", 443}, {"https", "localhost", 443}, 0, false},
        {"from http to http", {"http", "127.0.0.1", 8080}, {"http", "127.0.0.1", 8080}, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(RedirectAllowed(c.from, c.to, c.followed), c.allowed) << c.what;
}

TEST(RateProxy, ComesFromTheEnvironmentAlone) {
    const Endpoint bank{"https", "www.cbr.ru", 443};
    struct Case {
        const char* what;
        std::map<std::string, std::string> variables;
        Endpoint target;
        bool use, unreadable;
        std::string host;
        int port;
        std::string user, password;
    };
    const std::vector<Case> cases = {
        {"nothing set", {}, bank, false, false, "", 0, "", ""},
        {"https_proxy", {{"https_proxy", "http://proxy.local:3128/"}}, bank, true, false, "proxy.local", 3128, "", ""},
        {"HTTPS_PROXY", {{"HTTPS_PROXY", "proxy.local:3128"}}, bank, true, false, "proxy.local", 3128, "", ""},
        {"lower case first", {{"https_proxy", "a:1"}, {"HTTPS_PROXY", "b:2"}}, bank, true, false, "a", 1, "", ""},
        {"no port", {{"https_proxy", "http://Proxy.Local"}}, bank, true, false, "proxy.local", 1080, "", ""},
        {"user and password", {{"https_proxy", "http://me:s%40cret@proxy:8080"}}, bank, true, false, "proxy", 8080, "me",
         "s@cret"},
        {"IPv6", {{"https_proxy", "http://[::1]:3128"}}, bank, true, false, "::1", 3128, "", ""},
        {"http_proxy is not for https", {{"http_proxy", "proxy:3128"}}, bank, false, false, "", 0, "", ""},
        {"all_proxy is not read", {{"all_proxy", "proxy:3128"}}, bank, false, false, "", 0, "", ""},
        {"http_proxy for http", {{"http_proxy", "proxy:3128"}}, {"http", "127.0.0.1", 8080}, true, false, "proxy", 3128, "", ""},
        {"HTTP_PROXY is not read", {{"HTTP_PROXY", "proxy:3128"}}, {"http", "127.0.0.1", 8080}, false, false, "", 0, "", ""},
        {"no_proxy names the host", {{"https_proxy", "proxy:3128"}, {"no_proxy", "localhost,www.cbr.ru"}}, bank, false,
         false, "", 0, "", ""},
        {"NO_PROXY", {{"https_proxy", "proxy:3128"}, {"NO_PROXY", "cbr.ru"}}, bank, false, false, "", 0, "", ""},
        {"no_proxy names the address's network", {{"https_proxy", "proxy:3128"}, {"no_proxy", "127.0.0.0/8"}},
         {"https", "127.0.0.5", 8443}, false, false, "", 0, "", ""},
        {"no_proxy names another host", {{"https_proxy", "proxy:3128"}, {"no_proxy", "example.org"}}, bank, true, false,
         "proxy", 3128, "", ""},
        {"a TLS proxy is not readable", {{"https_proxy", "https://proxy:3128"}}, bank, true, true, "", 0, "", ""},
        {"a SOCKS proxy is not readable", {{"https_proxy", "socks5://proxy:1080"}}, bank, true, true, "", 0, "", ""},
        {"a path is not readable", {{"https_proxy", "http://proxy:3128/x"}}, bank, true, true, "", 0, "", ""},
        {"a bad port is not readable", {{"https_proxy", "proxy:99999"}}, bank, true, true, "", 0, "", ""},
        {"no host is not readable", {{"https_proxy", "http://:3128"}}, bank, true, true, "", 0, "", ""},
        {"a broken escape is not readable", {{"https_proxy", "http://me:%4@proxy"}}, bank, true, true, "", 0, "", ""},
    };
    for (const Case& c : cases) {
        const ProxySetting proxy = ProxyFor(c.target, Variables(c.variables));
        EXPECT_EQ(proxy.use, c.use) << c.what;
        EXPECT_EQ(proxy.unreadable, c.unreadable) << c.what;
        if (!c.use || c.unreadable) continue;
        EXPECT_EQ(proxy.host, c.host) << c.what;
        EXPECT_EQ(proxy.port, c.port) << c.what;
        EXPECT_EQ(proxy.user, c.user) << c.what;
        EXPECT_EQ(proxy.password, c.password) << c.what;
    }
}

// The failure of a proxy names the variable it came from.
TEST(RateProxy, NamesTheVariableItCameFrom) {
    const Endpoint bank{"https", "www.cbr.ru", 443};
    const Endpoint local{"http", "127.0.0.1", 8080};
    const std::vector<std::tuple<std::map<std::string, std::string>, Endpoint, std::string>> cases = {
        {{{"https_proxy", "a:1"}}, bank, "https_proxy"},
        {{{"HTTPS_PROXY", "b:2"}}, bank, "HTTPS_PROXY"},
        {{{"https_proxy", "a:1"}, {"HTTPS_PROXY", "b:2"}}, bank, "https_proxy"},
        {{{"HTTPS_PROXY", "socks5://b:2"}}, bank, "HTTPS_PROXY"},
        {{{"https_proxy", "a:1"}, {"http_proxy", "c:3"}}, local, "http_proxy"},
    };
    for (const auto& [variables, target, variable] : cases) {
        const ProxySetting proxy = ProxyFor(target, Variables(variables));
        EXPECT_TRUE(proxy.use) << variable;
        EXPECT_EQ(proxy.variable, variable);
    }
}

TEST(RateProxy, NoProxyNamesHostsDomainsAddressesNetworksAndPorts) {
    struct Case {
        const char* list;
        const char* host;
        int port;
        bool names;
    };
    const std::vector<Case> cases = {
        {"*", "www.cbr.ru", 443, true},
        {"cbr.ru", "www.cbr.ru", 443, true},
        {".cbr.ru", "www.cbr.ru", 443, true},
        {"cbr.ru", "cbr.ru", 443, true},
        {"CBR.RU", "www.cbr.ru", 443, true},
        {"br.ru", "www.cbr.ru", 443, false},
        {"www.cbr.ru.evil", "www.cbr.ru", 443, false},
        {"localhost, 127.0.0.1 ,cbr.ru", "www.cbr.ru", 443, true},
        {"localhost 127.0.0.1", "127.0.0.1", 8080, true},
        {"127.0.0.1:8080", "127.0.0.1", 8080, true},
        {"127.0.0.1:8081", "127.0.0.1", 8080, false},
        {"[::1]", "::1", 443, true},
        {"::1", "::1", 443, true},
        {"[::1]", "0:0:0:0:0:0:0:1", 443, true},
        {"[::1]:8443", "::1", 8443, true},
        {"[::1]:8443", "::1", 443, false},
        {"[::1]", "::2", 443, false},
        {"[::1", "::1", 443, false},
        {"10.0.0.0/8", "10.1.2.3", 443, true},
        {"10.0.0.0/8", "11.0.0.1", 443, false},
        {"127.0.0.0/8", "127.0.0.1", 8080, true},
        {"192.168.0.0/16", "192.168.10.20", 443, true},
        {"192.168.0.0/16", "192.169.0.1", 443, false},
        {"172.16.0.0/12", "172.31.255.255", 443, true},
        {"172.16.0.0/12", "172.32.0.0", 443, false},
        {"10.1.2.3/8", "10.200.0.1", 443, true},
        {"0.0.0.0/0", "8.8.8.8", 443, true},
        {"10.0.0.1/32", "10.0.0.1", 443, true},
        {"10.0.0.1/32", "10.0.0.2", 443, false},
        {"10.0.0.0/33", "10.0.0.1", 443, false},
        {"10.0.0.0/x", "10.0.0.1", 443, false},
        {"10.0.0.0/8", "www.cbr.ru", 443, false},
        {"10.0.0.0/8", "::ffff:10.0.0.1", 443, false},
        {"fd00::/8", "fd12:3456::1", 443, true},
        {"fd00::/8", "fe80::1", 443, false},
        {"fd00::/8", "10.0.0.1", 443, false},
        {"[fd00::]/8", "fd00::5", 443, true},
        {"2001:db8::/32", "2001:db8:ffff::1", 443, true},
        {"2001:db8::/32", "2001:db9::1", 443, false},
        {"::/0", "2001:db8::1", 443, true},
        {"::1/128", "::1", 443, true},
        {"::1/129", "::1", 443, false},
        {"64:ff9b::/96", "64:ff9b::192.0.2.1", 443, true},
        {"localhost, 10.0.0.0/8 cbr.ru", "www.cbr.ru", 443, true},
        {"", "www.cbr.ru", 443, false},
        {",,", "www.cbr.ru", 443, false},
    };
    for (const Case& c : cases) EXPECT_EQ(NoProxyNames(c.list, c.host, c.port), c.names) << c.list << " / " << c.host;
}

}  // namespace
}  // namespace official_rate
