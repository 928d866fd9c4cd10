#pragma once
// Reading one HTTP/1.1 answer (or a proxy's answer to CONNECT) as its
// bytes arrive, every byte bounded: the status line and headers, interim
// answers included, at kLargestHead; the body as sent (its chunked framing
// included) at kLargestRawBody; the body after decompression (gzip or
// deflate) at kLargestAnswer. Plain C++ over zlib.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "official_rate/rules/exchange_limits.h"
#include "official_rate/rules/failure.h"

namespace official_rate {

// The body as sent: the largest answer and some room for its framing.
inline constexpr std::size_t kLargestRawBody = kLargestAnswer + 64 * 1024;

class HttpAnswerReader {
public:
    enum class State {
        kMore,    // more bytes wanted
        kHead,    // the answer's head is read: Status() and Location() tell
        kDone,    // the body is read: Body()
        kFailed,  // Failed() tells why
    };

    HttpAnswerReader();
    ~HttpAnswerReader();
    HttpAnswerReader(const HttpAnswerReader&) = delete;
    HttpAnswerReader& operator=(const HttpAnswerReader&) = delete;

    // The next bytes of the connection.
    State Take(const char* data, std::size_t size);
    // After kHead: the body follows (with the bytes already taken after
    // the head); only an answer that has one is read on.
    State ReadBody();
    // The connection has ended.
    State End();

    State Now() const { return state_; }
    Failure Failed() const { return failure_; }
    int Status() const { return status_; }
    const std::optional<std::string>& Location() const { return location_; }
    // No byte came before the connection ended or failed.
    bool NothingReceived() const { return !anything_; }
    // Bytes came after the head (a proxy's tunnel wants none).
    bool BytesAfterHead() const { return !rest_.empty(); }
    std::string TakeBody() { return std::move(body_); }

private:
    enum class Framing { kLength, kChunked, kToClose };
    enum class ChunkPart { kSize, kData, kDataEnd, kTrailer };
    struct Inflater;

    State Fail(Failure failure);
    State TakeHead();
    bool ReadHead(std::string_view text);
    State TakeBody(const char* data, std::size_t size);
    State TakeChunked(const char* data, std::size_t size);
    State Decode(const char* data, std::size_t size);
    State Complete();

    State state_ = State::kMore;
    Failure failure_ = Failure::kNone;
    bool anything_ = false;
    bool inBody_ = false;

    std::string head_;  // a head not yet whole
    std::size_t headScanned_ = 0;  // where the search for its end goes on
    std::size_t headBytes_ = 0;
    int status_ = 0;
    bool http10_ = false;
    std::optional<std::string> location_, contentLength_, transferEncoding_, contentEncoding_;
    bool twoLengths_ = false;
    std::string rest_;  // taken after the head, before ReadBody

    Framing framing_ = Framing::kToClose;
    ChunkPart chunkPart_ = ChunkPart::kSize;
    std::string chunkLine_;
    std::size_t left_ = 0;
    std::size_t rawBytes_ = 0;
    std::unique_ptr<Inflater> inflater_;
    std::string body_;
};

}  // namespace official_rate
