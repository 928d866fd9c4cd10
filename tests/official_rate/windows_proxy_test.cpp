// The proxy of Windows' settings: which one a request takes and which hosts
// the bypass list keeps from it.

#include "official_rate/rules/windows_proxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace official_rate {
namespace {

// Each row asks for one host on port 443 with an empty bypass list, so only the proxy list
// decides. An entry with no scheme serves the schemes that have none of their own: in
// "ftp=files:21;any:3128" https gets "any". A missing port means 80 even for https, and host names
// come back in lower case. An entry that can't be read still sets use, together with unreadable.
TEST(WindowsProxy, TheListGivesTheProxyOfTheScheme) {
    struct Case {
        const char* list;
        const char* scheme;
        bool use, unreadable;
        std::string host;
        int port;
    };
    const std::vector<Case> cases = {
        {"", "https", false, false, "", 0},
        {"proxy.corp:3128", "https", true, false, "proxy.corp", 3128},
        {"proxy.corp:3128", "http", true, false, "proxy.corp", 3128},
        {"Proxy.Corp", "https", true, false, "proxy.corp", 80},
        {"http://proxy.corp:8080/", "https", true, false, "proxy.corp", 8080},
        {"http=web:80;https=secure:8443", "https", true, false, "secure", 8443},
        {"http=web:80;https=secure:8443", "http", true, false, "web", 80},
        {"http=web:80 https=secure:8443", "https", true, false, "secure", 8443},
        {"ftp=files:21", "https", false, false, "", 0},
        {"ftp=files:21;any:3128", "https", true, false, "any", 3128},
        {"HTTPS=secure:8443", "https", true, false, "secure", 8443},
        {"[::1]:3128", "https", true, false, "::1", 3128},
        {"https=socks://s:1080", "https", true, true, "", 80},
        {"proxy.corp:99999", "https", true, true, "", 80},
        {"proxy.corp:", "https", true, true, "", 80},
        {":3128", "https", true, true, "", 80},
        {"pro xy:1", "https", true, false, "pro", 80},
        {"пркси:1", "https", true, true, "", 80},
    };
    for (const Case& c : cases) {
        const ProxySetting proxy = WindowsProxyFor({c.scheme, "www.cbr.ru", 443}, c.list, "");
        EXPECT_EQ(proxy.use, c.use) << c.list;
        EXPECT_EQ(proxy.unreadable, c.unreadable) << c.list;
        EXPECT_EQ(proxy.host, c.unreadable ? "" : c.host) << c.list;
        // The port is compared only where a readable proxy is used, so the port column of the
        // other rows has no effect.
        if (c.use && !c.unreadable) {
            EXPECT_EQ(proxy.port, c.port) << c.list;
        }
        EXPECT_EQ(proxy.variable, kWindowsProxySettings) << c.list;
    }
}

TEST(WindowsProxy, TheBypassListKeepsItsHostsFromTheProxy) {
    struct Case {
        const char* list;
        const char* host;
        bool bypassed;
    };
    const std::vector<Case> cases = {
        {"", "www.cbr.ru", false},
        {"www.cbr.ru", "www.cbr.ru", true},
        {"WWW.CBR.RU", "www.cbr.ru", true},
        {"*.cbr.ru", "www.cbr.ru", true},
        {"*.cbr.ru", "cbr.ru", false},
        {"cbr.ru", "www.cbr.ru", false},
        {"10.*;*.corp", "10.1.2.3", true},
        {"10.*;*.corp", "intranet.corp", true},
        {"10.*; *.corp", "110.1.2.3", false},
        {"<local>", "intranet", true},
        {"<local>", "localhost", true},
        {"<local>", "www.cbr.ru", false},
        {"<local>", "::1", false},
        {"*", "www.cbr.ru", true},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {";;", "www.cbr.ru", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowsBypassNames(c.list, c.host), c.bypassed) << c.list << " / " << c.host;
    // The rows above call the matcher alone; these two go through WindowsProxyFor, where a
    // bypassed host must turn off a proxy that the list would otherwise give.
    EXPECT_FALSE(WindowsProxyFor({"https", "intranet.corp", 443}, "proxy:3128", "*.corp").use);
    EXPECT_TRUE(WindowsProxyFor({"https", "www.cbr.ru", 443}, "proxy:3128", "*.corp").use);
}

}  // namespace
}  // namespace official_rate
