#pragma once
// Why a request for the Bank of Russia's rate gave no rate, and the plain
// Russian sentence the user is shown for each reason.

#include <string>
#include <string_view>

namespace official_rate {

enum class Failure {
    kNone,
    kBadAddress,         // RUBLEMER_RATE_URL names no https (or http) address
    kCannotStart,        // no memory to start the request (its name lookup's thread)
    kNetworkModule,      // the program's network module could not be loaded (detail: its file)
    kNoNetwork,          // the machine has no route to the network
    kHostNotFound,       // the server's name did not resolve
    kConnectionRefused,  // nothing listens at the server's port
    kConnectionClosed,   // the server closed the connection without an answer
    kNotHttp,            // the server did not answer in HTTP
    kProxyUnreadable,    // the proxy variable does not read as a proxy (detail: the variable)
    kProxyUnreachable,   // no connection to the proxy (detail: the variable)
    kProxy,              // the proxy did not pass the request on (detail: the variable)
    kProxyDeadline,      // the proxy did not answer within the deadline (detail: the variable)
    kDeadline,           // the whole exchange took longer than its deadline
    kTls,                // the server's certificate did not pass verification
    kTlsProtocol,        // no TLS 1.2 or later with the server (an old server, or no TLS at all)
    kTlsClientCertificate,  // the server asks for a certificate of the client's
    kHttpStatus,         // an HTTP status other than 200
    kRedirectRefused,    // a redirect elsewhere than https on the same host, or too many
    kHeadTooLarge,       // the answer's status line and headers exceed their limit
    kTooLarge,           // more than the largest answer, after decompression
    kDecoding,           // a compressed body that does not decompress
    kNotXml,             // not the bank's XML document
    kNoUsdEntry,         // no US dollar in the document
    kTwoUsdEntries,      // more than one US dollar entry
    kUsdEntryDisagrees,  // an entry with the dollar's ID or its code, not both
    kBadValue,           // the dollar's value does not read as a rate
    kBadDate,            // the document's date does not read
    kLaterDay,           // the document holds the rate of a day after the one asked for
    kOther,              // any other failure of the network
};

// The message for a failure; `httpStatus` fills in the status of
// kHttpStatus, `detail` the variable of the proxy failures (or
// kWindowsProxySettings, windows_proxy.h, for a proxy of Windows' settings)
// and the file of kNetworkModule. Never holds anything the server sent beyond that number.
std::string FailureMessage(Failure failure, int httpStatus = 0, std::string_view detail = {});

}  // namespace official_rate
