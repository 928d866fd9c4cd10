// The HTTP answer's reader on any bytes, taken whole and in pieces of
// sizes the input's first byte chooses: it ends, never reads past its
// input, reads the same whichever way the bytes come, and keeps within its
// bounds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "official_rate/http/http_answer.h"

namespace {

std::string Read(const char* data, std::size_t size, std::size_t piece) {
    using official_rate::HttpAnswerReader;
    HttpAnswerReader reader;
    HttpAnswerReader::State state = HttpAnswerReader::State::kMore;
    for (std::size_t at = 0; at < size && state == HttpAnswerReader::State::kMore; at += piece) {
        const std::size_t length = size - at < piece ? size - at : piece;
        state = reader.Take(data + at, length);
        if (state == HttpAnswerReader::State::kHead && reader.Status() == 200) state = reader.ReadBody();
    }
    if (state == HttpAnswerReader::State::kMore) state = reader.End();
    if (state == HttpAnswerReader::State::kDone) {
        std::string body = reader.TakeBody();
        if (body.size() > official_rate::kLargestAnswer) std::abort();
        return "body:" + body;
    }
    if (state == HttpAnswerReader::State::kHead) return "head:" + std::to_string(reader.Status());
    return "failed:" + std::to_string(int(reader.Failed()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 16;
    const char* answer = reinterpret_cast<const char*>(data + 1);
    if (Read(answer, size - 1, size) != Read(answer, size - 1, piece)) std::abort();
    return 0;
}
