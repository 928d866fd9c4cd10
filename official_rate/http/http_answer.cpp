#include "official_rate/http/http_answer.h"

#include <zlib.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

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

// A number in decimal (base 10) or hexadecimal (base 16) digits, leading
// zeros and all; a value above `bound` reads as bound + 1, however many
// digits it has, so that no length wraps around.
std::optional<std::size_t> BoundedNumber(std::string_view text, unsigned base, std::size_t bound) {
    if (text.empty()) return std::nullopt;
    std::size_t value = 0;
    for (char c : text) {
        const int digit = base == 16 ? ascii::HexValue(c) : ascii::IsDigit(c) ? c - '0' : -1;
        if (digit < 0) return std::nullopt;
        if (value <= bound) value = value * base + std::size_t(digit);
        if (value > bound) value = bound + 1;
    }
    return value;
}

// The end of the head in `bytes`: the index after its empty line. The
// search goes on from `from`, and leaves there where the next one is to
// begin, so that a head arriving in pieces is read once.
std::optional<std::size_t> HeadEnd(const std::string& bytes, std::size_t& from) {
    for (std::size_t i = bytes.find('\n', from); i != std::string::npos; i = bytes.find('\n', i + 1)) {
        from = i;
        if (i + 1 == bytes.size()) return std::nullopt;
        if (bytes[i + 1] == '\n') return i + 2;
        if (bytes[i + 1] == '\r') {
            if (i + 2 == bytes.size()) return std::nullopt;
            if (bytes[i + 2] == '\n') return i + 3;
        }
    }
    from = bytes.size();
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
    // gzip: one member has ended and no byte of another has come.
    bool gzip = false, betweenMembers = false;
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
        const std::optional<std::size_t> end = HeadEnd(head_, headScanned_);
        if (!end) {
            if (headBytes_ + head_.size() > kLargestHead) return Fail(Failure::kHeadTooLarge);
            return state_;
        }
        headBytes_ += *end;
        if (headBytes_ > kLargestHead) return Fail(Failure::kHeadTooLarge);
        if (!ReadHead(std::string_view(head_).substr(0, *end))) return Fail(Failure::kNotHttp);
        std::string rest = head_.substr(*end);
        head_.clear();
        headScanned_ = 0;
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

// "HTTP/1.x NNN reason", then "Name: value" lines, as RFC 9112 reads them:
// a line folded onto the next (obs-fold) is one line, the fold a space; a
// NUL or a carriage return inside a line, blanks in a name or before its
// colon, a fold before the first header, two Location headers and two
// Content-Length headers of different values are not HTTP.
bool HttpAnswerReader::ReadHead(std::string_view text) {
    status_ = 0;
    http10_ = false;
    location_.reset();
    contentLength_.reset();
    transferEncoding_.reset();
    contentEncoding_.reset();
    twoLengths_ = false;
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        std::size_t lineEnd = text.find('\n', start);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::string_view line = text.substr(start, lineEnd - start);
        start = lineEnd + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_of(std::string_view("\0\r", 2)) != std::string_view::npos) return false;
        if (first) {
            first = false;
            if (line.size() < 12 || !ascii::IsDigit(line[7]) || line[8] != ' ') return false;
            for (int i = 9; i < 12; ++i)
                if (!ascii::IsDigit(line[i])) return false;
            if (line.size() > 12 && line[12] != ' ') return false;
            status_ = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
            http10_ = line[7] == '0';
            continue;
        }
        if (line.empty()) continue;
        if (ascii::IsBlank(line[0])) {
            if (fields.empty()) return false;
            fields.back().second += ' ';
            fields.back().second += Trimmed(line);
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return false;
        for (char c : line.substr(0, colon))
            if (ascii::IsBlank(c) || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
        fields.emplace_back(Lowered(line.substr(0, colon)), Trimmed(line.substr(colon + 1)));
    }
    for (auto& [name, folded] : fields) {
        std::string value = Trimmed(folded);
        if (name == "content-length") {
            if (contentLength_ && *contentLength_ != value) twoLengths_ = true;
            contentLength_ = std::move(value);
        } else if (name == "transfer-encoding") {
            transferEncoding_ = transferEncoding_ ? *transferEncoding_ + "," + value : value;
        } else if (name == "content-encoding") {
            contentEncoding_ = contentEncoding_ ? *contentEncoding_ + "," + value : value;
        } else if (name == "location") {
            if (location_) return false;
            location_ = std::move(value);
        }
    }
    return true;
}

HttpAnswerReader::State HttpAnswerReader::ReadBody() {
    if (state_ != State::kHead) return state_;
    if (twoLengths_) return Fail(Failure::kNotHttp);
    // An HTTP/1.0 answer cannot be chunked: its framing is faulty.
    if (transferEncoding_ && http10_) return Fail(Failure::kNotHttp);
    if (transferEncoding_) {
        if (Lowered(Trimmed(*transferEncoding_)) != "chunked") return Fail(Failure::kNotHttp);
        framing_ = Framing::kChunked;
    } else if (contentLength_) {
        const std::optional<std::size_t> length = BoundedNumber(*contentLength_, 10, kLargestRawBody);
        if (!length) return Fail(Failure::kNotHttp);
        framing_ = Framing::kLength;
        left_ = *length;
    } else {
        framing_ = Framing::kToClose;
    }
    const std::string encoding = Lowered(Trimmed(contentEncoding_.value_or(std::string())));
    if (!encoding.empty() && encoding != "identity") {
        inflater_ = std::make_unique<Inflater>();
        if (encoding == "gzip" || encoding == "x-gzip") inflater_->windowBits = 16 + MAX_WBITS, inflater_->gzip = true;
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
                const std::optional<std::size_t> length =
                    BoundedNumber(Trimmed(line.substr(0, line.find(';'))), 16, kLargestRawBody);
                if (!length) return Fail(Failure::kNotHttp);
                if (*length > kLargestRawBody) return Fail(Failure::kTooLarge);
                left_ = *length;
                chunkPart_ = left_ == 0 ? ChunkPart::kTrailer : ChunkPart::kData;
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
    if (inflater.betweenMembers) {
        if (inflateReset(&stream) != Z_OK) return Fail(Failure::kDecoding);
        inflater.betweenMembers = false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = static_cast<uInt>(size);
    char out[16 * 1024];
    // Until the input is used up and zlib holds no output back.
    while (true) {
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
            // What follows a zlib stream is not read; gzip members follow
            // one another, each decoded in turn, as gzip itself does.
            if (!inflater.gzip) {
                inflater.ended = true;
                return state_;
            }
            if (stream.avail_in == 0) {
                inflater.betweenMembers = true;
                return state_;
            }
            if (inflateReset(&stream) != Z_OK) return Fail(Failure::kDecoding);
            continue;
        }
        if (stream.avail_in == 0 && stream.avail_out != 0) return state_;
    }
}

HttpAnswerReader::State HttpAnswerReader::Complete() {
    if (inflater_ && !inflater_->ended && !inflater_->betweenMembers) return Fail(Failure::kDecoding);
    inflater_.reset();
    return state_ = State::kDone;
}

HttpAnswerReader::State HttpAnswerReader::End() {
    if (state_ == State::kFailed || state_ == State::kDone) return state_;
    if (inBody_ && framing_ == Framing::kToClose) return Complete();
    return Fail(Failure::kConnectionClosed);
}

}  // namespace official_rate
