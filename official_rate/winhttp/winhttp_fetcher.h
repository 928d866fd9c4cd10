#pragma once
// The network half of a request for the rate on Windows: RateFetcher
// (rate_fetcher.h) over WinHTTP, the system's own HTTP stack, with the same
// rules, limits and failures as the Debian module.
//
// - TLS and the certificate check are Windows' own (its certificate store),
//   TLS 1.2 or later; WinHTTP follows no redirect itself: each is checked
//   against the program's rules (address_policy.h).
// - The proxy is the one the user set in Windows, read when each exchange
//   starts (WinHttpGetIEProxyConfigForCurrentUser): the proxy server with
//   its bypass list (windows_proxy.h), or a configuration script only where
//   the user entered its address; never automatic discovery, which would
//   ask other hosts. A script that cannot be fetched or run leaves the
//   request direct, as Windows' own programs do.
// - Every byte is bounded: the head by WinHTTP's limit of the response's
//   headers (kLargestHead), the body read in pieces of at most 16 KB, each
//   no more than WinHTTP reports arrived (a longer read may wait on the
//   connection in the window's thread under Wine), into the same
//   bounded reader as on Debian (http_answer.h: the body as sent, and after
//   gzip or deflate, which WinHTTP is not asked to undo).
// - The session is asynchronous: the window's thread never waits on the
//   network, and closing the handles ends an exchange at once, whatever a
//   name server or a connection does; WinHTTP's threads only post what
//   happened to a message-only window of the fetcher's thread, where all of
//   the exchange runs.
//
// `done` runs from that thread's message loop (the program's, or a test's).

#include <memory>

#include "official_rate/network/rate_fetcher.h"

namespace official_rate {

std::unique_ptr<RateFetcher> MakeWinHttpFetcher();

}  // namespace official_rate
