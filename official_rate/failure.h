#pragma once
// Why a request for the Bank of Russia's rate gave no rate, and the plain
// Russian sentence the user is shown for each reason.

#include <string>

namespace official_rate {

enum class Failure {
    kNone,
    kBadAddress,         // RUBLEMER_RATE_URL names no https (or http) address
    kNetworkModule,      // the program's network module could not be loaded
    kNoNetwork,          // the machine has no route to the network
    kHostNotFound,       // the server's name did not resolve
    kConnectionRefused,  // nothing listens at the server's port
    kConnectionClosed,   // the server closed the connection without an answer
    kNotHttp,            // the server did not answer in HTTP
    kProxy,              // the proxy of https_proxy failed or is not readable
    kDeadline,           // the whole exchange took longer than its deadline
    kTls,                // the secure connection or the server's certificate failed
    kHttpStatus,         // an HTTP status other than 200
    kRedirectRefused,    // a redirect elsewhere than https on the same host, or too many
    kTooLarge,           // more than the largest answer, after decompression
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
// kHttpStatus. Never holds anything the server sent beyond that number.
std::string FailureMessage(Failure failure, int httpStatus = 0);

}  // namespace official_rate
