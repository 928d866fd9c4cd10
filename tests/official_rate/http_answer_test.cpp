// Reading an HTTP/1.1 answer as it arrives: whole, and a byte at a time,
// which must read the same.

#include "official_rate/http/http_answer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace official_rate {
namespace {

// `data` compressed by zlib: windowBits 15 for a zlib stream, 16 + 15 for
// gzip, -15 for raw deflate.
std::string Compressed(const std::string& data, int windowBits) {
    // Zeroed so that zlib finds null allocator pointers and uses its own allocation; deflateInit2
    // reads them.
    z_stream stream{};
    // The checks in this function are of the EXPECT kind because an ASSERT returns without a value
    // and cannot be used in a function that returns a string.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound depends on the stream's settings, so it is asked for after the initialization.
    // With this much room a single call of deflate can finish.
    std::string out(deflateBound(&stream, uLong(data.size())) + 32, '\0');
    // zlib declares its input pointer as not const but does not write through it, so the cast
    // leaves the caller's data untouched.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    // Z_STREAM_END means that all the input was taken and the trailer was written. Too little room
    // would give Z_OK instead.
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Drops the unused room at the end. The NULs left there would otherwise count as bytes after
    // the stream, and the reader refuses such bytes after a gzip member.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// What the reader makes of `answer`, then the end of the connection:
// "body:<body>", "head:<status> <location>" for an answer that is not
// 200, or "failed:<failure>".
std::string Read(const std::string& answer, bool byteByByte) {
    HttpAnswerReader reader;
    HttpAnswerReader::State state = HttpAnswerReader::State::kMore;
    // The reader stops at kHead once the headers are complete and leaves it to the caller whether
    // the body is wanted. Only a 200 goes on here. When the answer comes whole there is no second
    // Take, so ReadBody also has to deal with the bytes that arrived together with the head.
    const auto take = [&](const char* data, std::size_t size) {
        state = reader.Take(data, size);
        if (state == HttpAnswerReader::State::kHead && reader.Status() == 200) state = reader.ReadBody();
    };
    if (byteByByte) {
        // Stops as soon as the reader has its answer or has failed, so bytes past the announced
        // length are not handed over.
        for (std::size_t i = 0; i < answer.size() && state == HttpAnswerReader::State::kMore; ++i) take(&answer[i], 1);
    } else {
        take(answer.data(), answer.size());
    }
    // The connection's end is reported only to a reader that still waits. It completes a body that
    // has no length and turns a body or head cut short into a failure.
    if (state == HttpAnswerReader::State::kMore) state = reader.End();
    switch (state) {
        case HttpAnswerReader::State::kDone:
            return "body:" + reader.TakeBody();
        case HttpAnswerReader::State::kHead:
            // The dash stands for an answer without a Location, so it is told apart from an empty
            // one.
            return "head:" + std::to_string(reader.Status()) + " " + reader.Location().value_or("-");
        case HttpAnswerReader::State::kFailed:
            return "failed:" + std::to_string(int(reader.Failed()));
        case HttpAnswerReader::State::kMore:
            break;
    }
    // Still waiting after the end of the connection. No case expects this text, so it shows up as
    // a mismatch.
    return "more";
}

// A chunk size as it is sent: hexadecimal without a prefix. A 64-bit size needs sixteen digits and
// the closing NUL, well within the buffer.
std::string Hex(std::size_t n) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "%zx", n);
    return hex;
}

// The same form as Read gives for a failure, so the two can be compared as text.
std::string Failed(Failure failure) { return "failed:" + std::to_string(int(failure)); }

// A chunked body of exactly `size` bytes as sent, of one-byte chunks whose
// long extensions make up nearly all of it; `bytes` tells how many chunks.
std::string ChunksOfExtensions(std::size_t size, std::size_t& bytes) {
    // A chunk with an empty extension is 7 bytes: "1;", a line end, the letter b and a line end.
    // With 1000 characters it is 1007.
    const auto chunk = [](std::size_t extension) { return "1;" + std::string(extension, 'x') + "\r\nb\r\n"; };
    const std::string last = "0\r\n\r\n";
    const std::size_t unit = chunk(1000).size();
    std::size_t count = (size - last.size()) / unit;
    // What remains for one last chunk that brings the total to the exact size.
    std::size_t left = size - last.size() - count * unit;
    // Fewer than 7 bytes cannot hold a chunk, so one full chunk is given back. For a size of 2022,
    // 2017 bytes are left for chunks: two of 1007 and 3 over. That becomes one of 1007 and one of
    // 1010, and 1007 + 1010 + 5 is 2022 again. The size has to be at least 12, or the unsigned
    // subtraction wraps.
    if (left < chunk(0).size()) --count, left += unit;
    std::string body;
    for (std::size_t i = 0; i < count; ++i) body += chunk(1000);
    body += chunk(left - chunk(0).size()) + last;
    // Each chunk carries one byte, so this is also the length of the decoded body.
    bytes = count + 1;
    return body;
}

TEST(HttpAnswer, ReadsWholeOrAByteAtATimeTheSame) {
    const std::string day = "<ValCurs Date=\"25.12.2026\"/>";
    const std::string gzip = Compressed(day, 16 + MAX_WBITS);
    std::string damaged = gzip;
    // Inverts six bytes from a third of the way in. The size stays the same, so the length header
    // is right and the failure has to come from the decoding.
    for (std::size_t i = damaged.size() / 3; i < damaged.size() / 3 + 6; ++i) damaged[i] = char(~damaged[i]);
    // Each header in the argument brings its own line end. The one added here is the empty line
    // that closes the head.
    const auto ok = [](const std::string& headers, const std::string& body) {
        return "HTTP/1.1 200 OK\r\n" + headers + "\r\n" + body;
    };
    const auto length = [](const std::string& body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n"; };
    // One header of this size still fits in a head with its status line, while two go over. The
    // case with an interim answer uses one in each head and fails as well, so the limit covers all
    // the heads of a connection together.
    const std::string padding(kLargestHead - 100, 'p');
    const std::string second = "<Valute ID=\"R01235\"/>";
    // Gzip members may follow each other in one stream, and the decoded body is then their texts
    // joined.
    const std::string twoMembers = gzip + Compressed(second, 16 + MAX_WBITS);
    // An empty member decodes to nothing but still has its header and trailer. However many are
    // sent, the decoded size stays at zero, so only the bound on the body as sent can stop them.
    const std::string emptyMember = Compressed("", 16 + MAX_WBITS);
    std::string emptyMembers;
    while (emptyMembers.size() <= kLargestRawBody) emptyMembers += emptyMember;
    std::size_t chunks = 0;
    // Extensions do not reach the decoded body either, but they count towards the body as sent.
    // This one is exactly at the bound and is read; the next is one byte longer and is refused.
    const std::string chunksAtTheBound = ChunksOfExtensions(kLargestRawBody, chunks);
    std::size_t chunksOver = 0;
    const std::string chunksOverTheBound = ChunksOfExtensions(kLargestRawBody + 1, chunksOver);
    // A head without an end. Filled up to exactly the limit it is only unfinished, so the end of
    // the connection decides and the failure is kConnectionClosed. Past the limit it is
    // kHeadTooLarge.
    const std::string endlessStart = "HTTP/1.1 200 OK\r\nX-Endless: ";
    // The same without an overlong line: each header is complete and short, but the empty line
    // never comes.
    std::string endlessHeaders = "HTTP/1.1 200 OK\r\n";
    while (endlessHeaders.size() <= kLargestHead) endlessHeaders += "X-More: more\r\n";
    struct Case {
        const char* what;
        std::string answer, outcome;
    };
    // Numbers too large to hold must not wrap. 4294967298 is 2^32 + 2 and 18446744073709551618 is
    // 2^64 + 2, so a wrapped length would be 2 and the body would read as "hi"; both are kTooLarge
    // instead. Leading zeros do not count, so a length of twenty digits can still be 2. A repeated
    // Location is refused even when both are alike, and a chunked answer is refused in HTTP/1.0,
    // with or without a length.
    const std::vector<Case> cases = {
        {"a length", ok(length("hello"), "hello and more"), "body:hello"},
        {"to the end of the connection", "HTTP/1.0 200 OK\r\n\r\nhello", "body:hello"},
        {"lines ended by LF alone", "HTTP/1.1 200 OK\nContent-Length: 2\n\nhi", "body:hi"},
        {"no body", ok("Content-Length: 0\r\n", ""), "body:"},
        {"chunks, an extension and a trailer", ok("Transfer-Encoding: chunked\r\n", "5;x=1\r\nhello\r\n1\r\n!\r\n0\r\nT: 1\r\n\r\n"),
         "body:hello!"},
        {"chunks in upper-case hex", ok("Transfer-Encoding: Chunked\r\n", "A\r\n0123456789\r\n0\r\n\r\n"), "body:0123456789"},
        {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\n" + ok(length("hi"), "hi"), "body:hi"},
        {"a redirect", "HTTP/1.1 302 Found\r\nLocation: /other\r\nContent-Length: 3\r\n\r\nabc", "head:302 /other"},
        {"a status other than 200", "HTTP/1.1 503 Busy\r\n\r\n", "head:503 -"},
        {"gzip", ok("Content-Encoding: gzip\r\n" + length(gzip), gzip), "body:" + day},
        {"deflate as a zlib stream", ok("Content-Encoding: deflate\r\n", Compressed(day, MAX_WBITS)), "body:" + day},
        {"deflate raw", ok("Content-Encoding: deflate\r\n", Compressed(day, -MAX_WBITS)), "body:" + day},
        {"gzip in chunks", ok("Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n",
                              "4\r\n" + gzip.substr(0, 4) + "\r\n" + Hex(gzip.size() - 4) + "\r\n" + gzip.substr(4) +
                                  "\r\n0\r\n\r\n"),
         "body:" + day},
        {"a head just under its limit", ok("X-Padding: " + padding + "\r\n" + length("hi"), "hi"), "body:hi"},
        {"damaged gzip", ok("Content-Encoding: gzip\r\n" + length(damaged), damaged), Failed(Failure::kDecoding)},
        {"gzip cut short", ok("Content-Encoding: gzip\r\n" + length(gzip.substr(0, 10)), gzip.substr(0, 10)),
         Failed(Failure::kDecoding)},
        {"an encoding not read", ok("Content-Encoding: br\r\n", "x"), Failed(Failure::kDecoding)},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", Failed(Failure::kNotHttp)},
        {"a status that is no number", "HTTP/1.1 2x0 OK\r\n\r\n", Failed(Failure::kNotHttp)},
        {"a header without a colon", "HTTP/1.1 200 OK\r\nNoColon\r\n\r\n", Failed(Failure::kNotHttp)},
        {"a folded header the program does not use", ok("X-A: b\r\n c\r\n" + length("hi"), "hi"), "body:hi"},
        {"a folded length", ok("Content-Length:\r\n 2\r\n", "hi and more"), "body:hi"},
        {"a location folded twice, each fold a space", "HTTP/1.1 302 Found\r\nLocation: /a\r\n\tb\r\n  c\r\n\r\n",
         "head:302 /a b c"},
        {"a fold before the first header", "HTTP/1.1 200 OK\r\n A: b\r\n" + length("hi") + "\r\nhi",
         Failed(Failure::kNotHttp)},
        {"a blank between a name and its colon", ok("Content-Length : 5\r\n", "hello"), Failed(Failure::kNotHttp)},
        {"a tab between a name and its colon", ok("Content-Length\t: 5\r\n", "hello"), Failed(Failure::kNotHttp)},
        {"a blank inside a name", ok("X A: b\r\n" + length("hi"), "hi"), Failed(Failure::kNotHttp)},
        {"a NUL in a header's value", ok(std::string("X-A: a\0b\r\n", 10) + length("hi"), "hi"), Failed(Failure::kNotHttp)},
        {"a carriage return inside a header line", ok("X-A: a\rb\r\n" + length("hi"), "hi"), Failed(Failure::kNotHttp)},
        {"two locations", "HTTP/1.1 302 Found\r\nLocation: /a\r\nLocation: /b\r\n\r\n", Failed(Failure::kNotHttp)},
        {"two locations alike", "HTTP/1.1 302 Found\r\nLocation: /a\r\nLocation: /a\r\n\r\n", Failed(Failure::kNotHttp)},
        {"HTTP/1.0 chunked", "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         Failed(Failure::kNotHttp)},
        {"HTTP/1.0 chunked with a length too", "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n" + length("hello") + "\r\nhello",
         Failed(Failure::kNotHttp)},
        {"a chunk size with leading zeros", ok("Transfer-Encoding: chunked\r\n", "000000000005\r\nhello\r\n0000000000\r\n\r\n"),
         "body:hello"},
        {"a chunk larger than the body as sent may be", ok("Transfer-Encoding: chunked\r\n", Hex(kLargestRawBody + 1) + "\r\nb"),
         Failed(Failure::kTooLarge)},
        {"a chunk size of 30 digits", ok("Transfer-Encoding: chunked\r\n", std::string(30, 'f') + "\r\nb"),
         Failed(Failure::kTooLarge)},
        {"a length with leading zeros", ok("Content-Length: 00000000000000000002\r\n", "hi and more"), "body:hi"},
        {"a length that wraps 32 bits", ok("Content-Length: 4294967298\r\n", "hi and more"), Failed(Failure::kTooLarge)},
        {"a length that wraps 64 bits", ok("Content-Length: 18446744073709551618\r\n", "hi and more"),
         Failed(Failure::kTooLarge)},
        {"a length of 30 digits", ok("Content-Length: " + std::string(30, '9') + "\r\n", "hi"), Failed(Failure::kTooLarge)},
        {"two gzip members", ok("Content-Encoding: gzip\r\n" + length(twoMembers), twoMembers), "body:" + day + second},
        {"two gzip members to the end", ok("Content-Encoding: gzip\r\n", twoMembers), "body:" + day + second},
        {"two gzip members in chunks that part them", ok("Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n",
                                                         Hex(gzip.size()) + "\r\n" + gzip + "\r\n" + Hex(twoMembers.size() - gzip.size()) +
                                                             "\r\n" + twoMembers.substr(gzip.size()) + "\r\n0\r\n\r\n"),
         "body:" + day + second},
        {"a gzip member, then bytes that are none", ok("Content-Encoding: gzip\r\n", gzip + "garbage"), Failed(Failure::kDecoding)},
        {"a gzip member, then a second cut short", ok("Content-Encoding: gzip\r\n", twoMembers.substr(0, twoMembers.size() - 3)),
         Failed(Failure::kDecoding)},
        {"gzip members over 1 MB together", ok("Content-Encoding: gzip\r\n", Compressed(std::string(kLargestAnswer / 2 + 1, 'b'), 16 + MAX_WBITS) + Compressed(std::string(kLargestAnswer / 2, 'b'), 16 + MAX_WBITS)),
         Failed(Failure::kTooLarge)},
        {"the body as sent at its bound", ok("Transfer-Encoding: chunked\r\n", chunksAtTheBound), "body:" + std::string(chunks, 'b')},
        {"the body as sent over its bound", ok("Transfer-Encoding: chunked\r\n", chunksOverTheBound), Failed(Failure::kTooLarge)},
        {"empty gzip members over the bound on the body as sent", ok("Content-Encoding: gzip\r\n", emptyMembers),
         Failed(Failure::kTooLarge)},
        {"a gzip length over the bound on the body as sent",
         ok("Content-Encoding: gzip\r\nContent-Length: " + std::to_string(kLargestRawBody + 1) + "\r\n", emptyMember),
         Failed(Failure::kTooLarge)},
        {"a head that never ends, at its limit", endlessStart + std::string(kLargestHead - endlessStart.size(), 'x'),
         Failed(Failure::kConnectionClosed)},
        {"a header that never ends", endlessStart + std::string(kLargestHead, 'x'), Failed(Failure::kHeadTooLarge)},
        {"headers that never end", endlessHeaders, Failed(Failure::kHeadTooLarge)},
        {"two lengths", ok("Content-Length: 1\r\nContent-Length: 2\r\n", "ab"), Failed(Failure::kNotHttp)},
        {"a length that is no number", ok("Content-Length: -1\r\n", "ab"), Failed(Failure::kNotHttp)},
        {"a transfer coding not read", ok("Transfer-Encoding: gzip\r\n", "ab"), Failed(Failure::kNotHttp)},
        {"a chunk size that is no number", ok("Transfer-Encoding: chunked\r\n", "z\r\nab\r\n0\r\n\r\n"),
         Failed(Failure::kNotHttp)},
        {"a chunk longer than it said", ok("Transfer-Encoding: chunked\r\n", "1\r\nab\r\n0\r\n\r\n"), Failed(Failure::kNotHttp)},
        {"a head over its limit", ok("X-Padding: " + padding + padding + "\r\n", ""), Failed(Failure::kHeadTooLarge)},
        {"heads over the limit together",
         "HTTP/1.1 100 Continue\r\nX-Padding: " + padding + "\r\n\r\n" + ok("X-Padding: " + padding + "\r\n", ""),
         Failed(Failure::kHeadTooLarge)},
        {"a body of 1 MB", ok(length(std::string(kLargestAnswer, 'b')), std::string(kLargestAnswer, 'b')),
         "body:" + std::string(kLargestAnswer, 'b')},
        {"a length over 1 MB", ok(length(std::string(kLargestAnswer + 1, 'b')), "b"), Failed(Failure::kTooLarge)},
        {"a body to the end over 1 MB", ok("", std::string(kLargestAnswer + 1, 'b')), Failed(Failure::kTooLarge)},
        {"closed before the length", ok(length("hello"), "hel"), Failed(Failure::kConnectionClosed)},
        {"closed before the last chunk", ok("Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n"),
         Failed(Failure::kConnectionClosed)},
        {"closed in the head", "HTTP/1.1 200 OK\r\nA: b", Failed(Failure::kConnectionClosed)},
        {"nothing at all", "", Failed(Failure::kConnectionClosed)},
    };
    for (const Case& c : cases) {
        const std::string whole = Read(c.answer, false);
        // Bodies here run up to 1 MB, so the outcome is checked by its first 200 characters and,
        // on the next line, by its size.
        EXPECT_EQ(whole.substr(0, 200), c.outcome.substr(0, 200)) << c.what;
        EXPECT_EQ(whole.size(), c.outcome.size()) << c.what;
        // Compared in full with the first reading and not with the expected outcome, so any
        // difference that comes from how the bytes were split is caught even past the first 200
        // characters.
        EXPECT_EQ(Read(c.answer, true), whole) << c.what << ", a byte at a time";
    }
}

// 64 MB of zeros in gzip stops at the largest answer; bytes that come
// after the head of a tunnel are seen.
TEST(HttpAnswer, StopsAtTheLargestAnswerAndTellsWhatCameAfterTheHead) {
    // Zeros compress very well, so the body as sent is small and the limit on the decoded answer
    // has to stop it.
    const std::string bomb = Compressed(std::string(64 * 1024 * 1024, '\0'), 16 + MAX_WBITS);
    EXPECT_EQ(Read("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + bomb, false), Failed(Failure::kTooLarge));

    // The answer of a proxy that opens a tunnel. ReadBody is not called, because what follows such
    // a head belongs to the tunnel and is not a body.
    HttpAnswerReader tunnel;
    const std::string established = "HTTP/1.1 200 Connection established\r\n\r\n";
    // Ends the test if the head is not complete, since asking about bytes after it would mean
    // nothing.
    ASSERT_EQ(tunnel.Take(established.data(), established.size()), HttpAnswerReader::State::kHead);
    EXPECT_FALSE(tunnel.BytesAfterHead());
    // A fresh reader, because the first has already taken its head. The extra bytes come in the
    // same Take as the head and must be noticed, not dropped.
    HttpAnswerReader chatty;
    const std::string more = established + "extra";
    ASSERT_EQ(chatty.Take(more.data(), more.size()), HttpAnswerReader::State::kHead);
    EXPECT_TRUE(chatty.BytesAfterHead());

    // A connection closed without a single byte. The table above gives the same kConnectionClosed
    // for this and for a head cut short, so the reader is asked separately whether anything came.
    HttpAnswerReader silent;
    EXPECT_EQ(silent.End(), HttpAnswerReader::State::kFailed);
    EXPECT_TRUE(silent.NothingReceived());
}

}  // namespace
}  // namespace official_rate
