#include "official_rate/http/http_answer.h"

#include <zlib.h>

#include <algorithm>
#include <string_view>

#include "text/ascii.h"

namespace official_rate {
namespace {

// One line of chunked framing.
constexpr std::size_t kLargestChunkLine = 1024;

using ascii::Lowered;

// A line of the head or of the framing without the blanks around it and
// the carriage return of its line end.
std::string Trimmed(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && ascii::IsBlank(text[begin])) ++begin;
    while (end > begin && (ascii::IsBlank(text[end - 1]) || text[end - 1] == '\r')) --end;
    return std::string(text.substr(begin, end - begin));
}

std::optional<std::size_t> Digits(const std::string& text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + std::size_t(c - '0');
    }
    return value;
}

// The end of the head in `bytes`: the index after its empty line.
std::optional<std::size_t> HeadEnd(const std::string& bytes) {
    for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1)) {
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') return i + 2;
        if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n') return i + 3;
    }
    return std::nullopt;
}

// Whether `bytes`, so far, can begin an HTTP/1 status line.
bool CanBeHttp(const std::string& bytes) {
    constexpr std::string_view kStart = "HTTP/1.";
    const std::size_t n = std::min(bytes.size(), kStart.size());
    return bytes.compare(0, n, kStart.substr(0, n)) == 0;
}

}  // namespace

struct HttpAnswerReader::Inflater {
    z_stream stream{};
    bool started = false, ended = false;
    // "deflate" means a zlib stream, but some servers send raw deflate
    // data: the first byte tells.
    bool deflate = false;
    int windowBits = 0;

    ~Inflater() {
        if (started) inflateEnd(&stream);
    }
};

HttpAnswerReader::HttpAnswerReader() = default;
HttpAnswerReader::~HttpAnswerReader() = default;

HttpAnswerReader::State HttpAnswerReader::Fail(Failure failure) {
    failure_ = failure;
    body_.clear();
    head_.clear();
    rest_.clear();
    inflater_.reset();
    return state_ = State::kFailed;
}

HttpAnswerReader::State HttpAnswerReader::Take(const char* data, std::size_t size) {
    if (state_ == State::kFailed || state_ == State::kDone || size == 0) return state_;
    anything_ = true;
    if (state_ == State::kHead) {
        if (rest_.size() + size > kLargestRawBody) return Fail(Failure::kTooLarge);
        rest_.append(data, size);
        return state_;
    }
    if (inBody_) return TakeBody(data, size);
    head_.append(data, size);
    return TakeHead();
}

HttpAnswerReader::State HttpAnswerReader::TakeHead() {
    while (true) {
        if (!CanBeHttp(head_)) return Fail(Failure::kNotHttp);
        const std::optional<std::size_t> end = HeadEnd(head_);
        if (!end) {
            if (headBytes_ + head_.size() > kLargestHead) return Fail(Failure::kHeadTooLarge);
            return state_;
        }
        headBytes_ += *end;
        if (headBytes_ > kLargestHead) return Fail(Failure::kHeadTooLarge);
        const std::string_view text = std::string_view(head_).substr(0, *end);
        // "HTTP/1.x NNN reason", then "Name: value" lines.
        status_ = 0;
        location_.reset();
        contentLength_.reset();
        transferEncoding_.reset();
        contentEncoding_.reset();
        twoLengths_ = false;
        std::size_t start = 0;
        bool first = true;
        while (start < text.size()) {
            std::size_t lineEnd = text.find('\n', start);
            if (lineEnd == std::string_view::npos) lineEnd = text.size();
            const std::string_view line = text.substr(start, lineEnd - start);
            start = lineEnd + 1;
            if (first) {
                first = false;
                if (line.size() < 12 || line[8] != ' ') return Fail(Failure::kNotHttp);
                for (int i = 9; i < 12; ++i)
                    if (line[i] < '0' || line[i] > '9') return Fail(Failure::kNotHttp);
                if (line.size() > 12 && line[12] != ' ' && line[12] != '\r') return Fail(Failure::kNotHttp);
                status_ = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
                continue;
            }
            if (line.empty() || line == "\r") continue;
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos || colon == 0 || line[0] == ' ' || line[0] == '\t')
                return Fail(Failure::kNotHttp);
            const std::string name = Lowered(line.substr(0, colon));
            std::string value = Trimmed(line.substr(colon + 1));
            if (name == "content-length") {
                if (contentLength_ && *contentLength_ != value) twoLengths_ = true;
                contentLength_ = std::move(value);
            } else if (name == "transfer-encoding") {
                transferEncoding_ = transferEncoding_ ? *transferEncoding_ + "," + value : value;
            } else if (name == "content-encoding") {
                contentEncoding_ = contentEncoding_ ? *contentEncoding_ + "," + value : value;
            } else if (name == "location") {
                location_ = std::move(value);
            }
        }
        std::string rest = head_.substr(*end);
        head_.clear();
        // An interim answer (100 Continue and the like) before the one.
        if (status_ >= 100 && status_ <= 199 && status_ != 101) {
            head_ = std::move(rest);
            if (head_.empty()) return state_;
            continue;
        }
        head_.shrink_to_fit();
        rest_ = std::move(rest);
        return state_ = State::kHead;
    }
}

HttpAnswerReader::State HttpAnswerReader::ReadBody() {
    if (state_ != State::kHead) return state_;
    if (twoLengths_) return Fail(Failure::kNotHttp);
    if (transferEncoding_) {
        if (Lowered(Trimmed(*transferEncoding_)) != "chunked") return Fail(Failure::kNotHttp);
        framing_ = Framing::kChunked;
    } else if (contentLength_) {
        const std::optional<std::size_t> length = Digits(*contentLength_);
        if (!length) return Fail(Failure::kNotHttp);
        framing_ = Framing::kLength;
        left_ = *length;
    } else {
        framing_ = Framing::kToClose;
    }
    const std::string encoding = Lowered(Trimmed(contentEncoding_.value_or(std::string())));
    if (!encoding.empty() && encoding != "identity") {
        inflater_ = std::make_unique<Inflater>();
        if (encoding == "gzip" || encoding == "x-gzip") inflater_->windowBits = 16 + MAX_WBITS;
        else if (encoding == "deflate") inflater_->windowBits = MAX_WBITS, inflater_->deflate = true;
        else return Fail(Failure::kDecoding);
        if (inflateInit2(&inflater_->stream, inflater_->windowBits) != Z_OK) return Fail(Failure::kDecoding);
        inflater_->started = true;
    }
    if (framing_ == Framing::kLength && left_ > (inflater_ ? kLargestRawBody : kLargestAnswer))
        return Fail(Failure::kTooLarge);
    // A body of known length is held once, at its size.
    if (framing_ == Framing::kLength && !inflater_) body_.reserve(left_);
    inBody_ = true;
    state_ = State::kMore;
    if (framing_ == Framing::kLength && left_ == 0) return Complete();
    const std::string rest = std::move(rest_);
    rest_.clear();
    return rest.empty() ? state_ : TakeBody(rest.data(), rest.size());
}

HttpAnswerReader::State HttpAnswerReader::TakeBody(const char* data, std::size_t size) {
    rawBytes_ += size;
    if (rawBytes_ > kLargestRawBody) return Fail(Failure::kTooLarge);
    switch (framing_) {
        case Framing::kToClose:
            return Decode(data, size);
        case Framing::kLength: {
            const std::size_t taken = std::min(size, left_);
            left_ -= taken;
            if (Decode(data, taken) == State::kFailed) return state_;
            return left_ == 0 ? Complete() : state_;
        }
        case Framing::kChunked:
            return TakeChunked(data, size);
    }
    return state_;
}

HttpAnswerReader::State HttpAnswerReader::TakeChunked(const char* data, std::size_t size) {
    std::size_t at = 0;
    while (at < size && state_ == State::kMore) {
        if (chunkPart_ == ChunkPart::kData) {
            const std::size_t taken = std::min(size - at, left_);
            if (Decode(data + at, taken) == State::kFailed) return state_;
            at += taken;
            left_ -= taken;
            if (left_ == 0) chunkPart_ = ChunkPart::kDataEnd;
            continue;
        }
        // A line: a chunk's size, the end of its data, or a trailer.
        const char c = data[at++];
        if (c != '\n') {
            if (chunkLine_.size() >= kLargestChunkLine) return Fail(Failure::kNotHttp);
            chunkLine_ += c;
            continue;
        }
        const std::string line = Trimmed(chunkLine_);
        chunkLine_.clear();
        switch (chunkPart_) {
            case ChunkPart::kSize: {
                const std::string digits = Trimmed(line.substr(0, line.find(';')));
                if (digits.empty() || digits.size() > 8) return Fail(Failure::kNotHttp);
                std::size_t length = 0;
                for (char d : digits) {
                    const int value = ascii::HexValue(d);
                    if (value < 0) return Fail(Failure::kNotHttp);
                    length = length * 16 + std::size_t(value);
                }
                left_ = length;
                chunkPart_ = length == 0 ? ChunkPart::kTrailer : ChunkPart::kData;
                break;
            }
            case ChunkPart::kDataEnd:
                if (!line.empty()) return Fail(Failure::kNotHttp);
                chunkPart_ = ChunkPart::kSize;
                break;
            case ChunkPart::kTrailer:
                if (line.empty()) return Complete();
                break;
            case ChunkPart::kData:
                break;
        }
    }
    return state_;
}

HttpAnswerReader::State HttpAnswerReader::Decode(const char* data, std::size_t size) {
    if (size == 0) return state_;
    if (!inflater_) {
        if (body_.size() + size > kLargestAnswer) return Fail(Failure::kTooLarge);
        body_.append(data, size);
        return state_;
    }
    Inflater& inflater = *inflater_;
    if (inflater.ended) return state_;
    z_stream& stream = inflater.stream;
    if (inflater.deflate && stream.total_in == 0 && (static_cast<unsigned char>(data[0]) & 0x0F) != Z_DEFLATED) {
        inflateEnd(&stream);
        inflater.started = false;
        stream = z_stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return Fail(Failure::kDecoding);
        inflater.started = true;
        inflater.deflate = false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = static_cast<uInt>(size);
    char out[16 * 1024];
    // Until the input is used up and zlib holds no output back.
    while (stream.avail_in > 0 || stream.avail_out == 0) {
        stream.next_out = reinterpret_cast<Bytef*>(out);
        stream.avail_out = sizeof out;
        const int status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof out - stream.avail_out;
        if (status == Z_BUF_ERROR && produced == 0 && stream.avail_in == 0) return state_;
        if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && produced > 0))
            return Fail(Failure::kDecoding);
        if (body_.size() + produced > kLargestAnswer) return Fail(Failure::kTooLarge);
        body_.append(out, produced);
        if (status == Z_STREAM_END) {
            inflater.ended = true;
            return state_;
        }
    }
    return state_;
}

HttpAnswerReader::State HttpAnswerReader::Complete() {
    if (inflater_ && !inflater_->ended) return Fail(Failure::kDecoding);
    inflater_.reset();
    return state_ = State::kDone;
}

HttpAnswerReader::State HttpAnswerReader::End() {
    if (state_ == State::kFailed || state_ == State::kDone) return state_;
    if (inBody_ && framing_ == Framing::kToClose) return Complete();
    return Fail(Failure::kConnectionClosed);
}

}  // namespace official_rate
