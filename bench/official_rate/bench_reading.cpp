// How long the window thread reads the worst answers the exchange lets
// through: the daily document (its strict XML reader and the bank's rules)
// on the most demanding documents of up to 1 MB, and the HTTP answer on a
// 64 KB head and 1 MB bodies (chunked, gzip) arriving a byte at a time. Each is read
// several times and the fastest and slowest runs are printed; a reading
// whose fastest run takes more than 50 ms is named at the end, and the
// program then ends with status 1. The document is read at once; an
// answer's time is that of all its pieces, each of which the window thread
// reads as it comes.

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "official_rate/document/daily_document.h"
#include "official_rate/http/http_answer.h"
#include "official_rate/rules/exchange_limits.h"
#include "official_rate/rules/failure.h"

namespace {

using official_rate::kLargestAnswer;
using official_rate::kLargestHead;

// Held against the fastest of the kRuns runs of each input, not the median or the slowest.
constexpr double kMostMilliseconds = 50;
constexpr int kRuns = 5;

// `unit` repeated between `head` and `tail` as often as the whole stays
// within `limit` bytes.
std::string Filled(const std::string& head, const std::function<std::string(std::size_t)>& unit,
                   const std::string& tail, std::size_t limit = kLargestAnswer) {
    // The size is checked with the tail included before a unit is added, so a unit is never cut.
    // With a limit of 20, a head and a tail of 5 each and units of 4, two units fit and give 18
    // bytes; a third would make 22. If head and tail alone exceed the limit, they are returned as
    // they are. A unit must not stay empty, or the loop would never end.
    std::string text = head;
    for (std::size_t i = 0;; ++i) {
        // The index lets a unit differ from the ones before it, as the attribute names must.
        const std::string next = unit(i);
        if (text.size() + next.size() + tail.size() > limit) break;
        text += next;
    }
    return text + tail;
}

// The filling goes between the letter and the number: Name(7, 5) is "axxx7". Padded names thus
// share a long beginning and differ only in their last characters, so comparing two of them from
// the start runs almost to the end. A name already as long as the width is left whole, and
// different numbers give different names.
std::string Name(std::size_t i, std::size_t width = 0) {
    std::string name = "a" + std::to_string(i);
    if (name.size() < width) name.insert(1, width - name.size(), 'x');
    return name;
}

// A document of today's bank, for comparison.
std::string RealDocument() {
    std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><ValCurs Date=\"25.12.2026\" name=\"Foreign Currency Market\">";
    // Only entry 13 is the dollar. The other IDs run from R01100 to R01139 and the other codes
    // from C10 to C49, so none of them clashes with R01235 or USD.
    for (int i = 0; i < 40; ++i) {
        const std::string id = i == 13 ? "R01235" : "R01" + std::to_string(100 + i);
        const std::string code = i == 13 ? "USD" : "C" + std::to_string(10 + i);
        text += "<Valute ID=\"" + id + "\"><NumCode>840</NumCode><CharCode>" + code +
                "</CharCode><Nominal>1</Nominal><Name>\xC4\xEE\xEB\xEB\xE0\xF0 \xD1\xD8\xC0</Name><Value>78,2000</Value>"
                "<VunitRate>78,2</VunitRate></Valute>";
    }
    return text + "</ValCurs>";
}

// 31 levels here and the root around them make 32. Each unit closes all it opens, so units can
// follow one another at the same depth. One unit takes 31 * 3 + 31 * 4 = 217 bytes.
std::string Nest(std::size_t) {
    std::string text;
    for (int i = 0; i < 31; ++i) text += "<a>";
    for (int i = 0; i < 31; ++i) text += "</a>";
    return text;
}

// `size` bytes that do not compress, in gzip members of stored blocks.
std::string StoredGzip(std::size_t size) {
    std::string data(size, '\0');
    // The fixed start makes the bytes the same in every run of the program, so its figures can be
    // compared. The top byte of the state is used because the low bits of such a generator repeat
    // after short periods.
    std::uint32_t state = 1;
    for (char& c : data) c = char((state = state * 1664525u + 1013904223u) >> 24);
    // Zeroed fields make zlib use its own default allocator.
    z_stream stream{};
    // Level 0 stores the data without compressing it, and adding 16 to the window bits asks for a
    // gzip header and trailer instead of zlib ones.
    deflateInit2(&stream, 0, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound is asked for after deflateInit2, since it depends on the level and wrapper chosen
    // there. A buffer of this size lets the single deflate call with Z_FINISH below write
    // everything.
    std::string out(deflateBound(&stream, uLong(size)), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(data.data());
    stream.avail_in = uInt(size);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // The bound is an upper limit, so the string is cut to the bytes really written.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The text that read returns is printed beside the times, showing whether an input was accepted or
// with which failure it was refused.
struct Reading {
    std::string what;
    std::string input;
    std::function<std::string(const std::string&)> read;  // what it gave
};

std::string Document(const std::string& document) {
    const official_rate::DailyRate rate = official_rate::ReadDailyRate(document);
    return rate.failure == official_rate::Failure::kNone ? "the rate " + rate.rate
                                                         : official_rate::FailureMessage(rate.failure);
}

// Feeds the reader as a connection delivering single bytes would, the most calls an answer of this
// size can cause. The time measured covers them all, including taking the finished body.
std::string AByteAtATime(const std::string& answer) {
    using official_rate::HttpAnswerReader;
    HttpAnswerReader reader;
    HttpAnswerReader::State state = HttpAnswerReader::State::kMore;
    for (std::size_t i = 0; i < answer.size() && state == HttpAnswerReader::State::kMore; ++i) {
        state = reader.Take(&answer[i], 1);
        // Once the head is complete the reader stops at kHead, and ReadBody has to be called
        // before more bytes are given. Its result replaces the state, so the loop goes on only if
        // that is kMore.
        if (state == HttpAnswerReader::State::kHead) state = reader.ReadBody();
    }
    // By HTTP's rules an answer with neither a length nor chunks, such as the gzip one below,
    // lasts until the connection closes. End() tells the reader that no more bytes will come.
    if (state == HttpAnswerReader::State::kMore) state = reader.End();
    if (state == HttpAnswerReader::State::kDone) return "a body of " + std::to_string(reader.TakeBody().size()) + " bytes";
    return official_rate::FailureMessage(reader.Failed());
}

}  // namespace

int main() {
    const std::string root = "<?xml version=\"1.0\"?><ValCurs Date=\"25.12.2026\">";
    // All inputs are built here, before any clock starts, so filling and packing them is not in
    // the times. XML forbids two attributes of the same name in one tag, so a reader must check
    // each name against the others; the attribute inputs vary how many names there are, how alike
    // they are and where a repeated one stands.
    const std::vector<Reading> readings = {
        {"the real document", RealDocument(), Document},
        {"the root with as many attributes as fit",
         Filled("<ValCurs", [](std::size_t i) { return " " + Name(i) + "=''"; }, "/>"), Document},
        {"the root with attributes of long names alike",
         Filled("<ValCurs", [](std::size_t i) { return " " + Name(i, 200) + "=''"; }, "/>"), Document},
        {"attributes with the first one again at the end",
         Filled("<ValCurs", [](std::size_t i) { return " " + Name(i) + "=''"; }, " a0=''/>"), Document},
        {"as many entries of 16 attributes of long names alike as fit",
         Filled(root,
                [](std::size_t) {
                    // One entry is 7 + 16 * 2004 + 2 = 32073 bytes, so about 32 of them fit in 1
                    // MB. Names recur from entry to entry, which XML allows, as they need to
                    // differ only within one tag.
                    std::string entry = "<Valute";
                    for (std::size_t i = 0; i < 16; ++i) entry += " " + Name(i, 2000) + "=''";
                    return entry + "/>";
                },
                "</ValCurs>"),
         Document},
        {"as many entries of 16 attributes as fit",
         Filled(root,
                [](std::size_t) {
                    // With short names an entry is only 111 bytes, so over 9,000 fit: many small
                    // checks in place of a few long ones.
                    std::string entry = "<Valute";
                    for (std::size_t i = 0; i < 16; ++i) entry += " " + Name(i) + "=''";
                    return entry + "/>";
                },
                "</ValCurs>"),
         Document},
        {"as many empty entries as fit", Filled(root, [](std::size_t) { return std::string("<Valute/>"); }, "</ValCurs>"),
         Document},
        {"as many dollars as fit",
         Filled(root, [](std::size_t) { return std::string("<Valute ID=\"R01235\"><CharCode>USD</CharCode></Valute>"); },
                "</ValCurs>"),
         Document},
        {"elements nested 32 deep, over and over", Filled("<ValCurs>", Nest, "</ValCurs>"), Document},
        {"comments", Filled("<ValCurs>", [](std::size_t) { return std::string("<!---->"); }, "</ValCurs>"), Document},
        {"references, and an entity at the end",
         Filled("<ValCurs>", [](std::size_t) { return std::string("&amp;&#x41;"); }, "&x;</ValCurs>"), Document},
        {"an entity declared and used",
         Filled("<!DOCTYPE ValCurs [<!ENTITY x \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\">]><ValCurs>",
                [](std::size_t) { return std::string("&x;"); }, "</ValCurs>"),
         Document},
        {"an HTTP head of 64 KB of short headers, a byte at a time",
         Filled("HTTP/1.1 200 OK\r\n", [](std::size_t) { return std::string("X-A: b\r\n"); }, "Content-Length: 0\r\n\r\n",
                kLargestHead),
         AByteAtATime},
        {"an HTTP head of one 64 KB header, a byte at a time",
         Filled("HTTP/1.1 200 OK\r\nX-A: ", [](std::size_t) { return std::string("b"); }, "\r\nContent-Length: 0\r\n\r\n",
                kLargestHead),
         AByteAtATime},
        {"an HTTP body of as many one-byte chunks as fit, a byte at a time",
         Filled("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", [](std::size_t) { return std::string("1\r\nb\r\n"); },
                "0\r\n\r\n", kLargestAnswer + 64 * 1024),
         AByteAtATime},
        {"an HTTP body of 1 MB in gzip that does not compress, a byte at a time",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + StoredGzip(kLargestAnswer), AByteAtATime},
    };
    std::vector<std::string> slow;
    std::printf("Reading on the window thread, fastest and slowest of %d runs (at most %.0f ms):\n", kRuns, kMostMilliseconds);
    for (const Reading& reading : readings) {
        std::vector<double> times;
        std::string outcome;
        for (int run = 0; run < kRuns; ++run) {
            // steady_clock is not moved by changes to the system's time.
            const auto start = std::chrono::steady_clock::now();
            outcome = reading.read(reading.input);
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        std::printf("  %s, %zu bytes: %.2f ms to %.2f ms (%s)\n", reading.what.c_str(), reading.input.size(), times.front(),
                    times.back(), outcome.c_str());
        // Other work on the machine can only lengthen a run, so the fastest one decides. Runs of
        // 48, 49, 51, 70 and 90 ms pass, as 48 is within 50.
        if (times.front() > kMostMilliseconds) slow.push_back(reading.what);
    }
    for (const std::string& what : slow) std::printf("Over %.0f ms: %s\n", kMostMilliseconds, what.c_str());
    return slow.empty() ? 0 : 1;
}
