// Decoding the photograph at the first paint, beside the floor: the same
// bytes decoded by the library with the same options, in a plain loop into
// one reused buffer. Prints the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "components/picture/picture.h"
#include "ui/jpeg_image.h"
#include "ui/picture_kinds.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The file is read on the first call only; later calls return the same bytes, so neither benchmark
// times the disk.
const Bytes& Photograph() {
    static const Bytes bytes = [] {
        std::ifstream in(RUBLEMER_PHOTOGRAPH, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// Builds the stream form that ReadPictureData takes: a length byte, the class name, a four-byte
// size and the JPEG itself. The ten-letter name puts the JPEG at offset 1 + 10 + 4 = 15.
Bytes PhotographRecord() {
    const Bytes& jpeg = Photograph();
    const std::string name = "TJPEGImage";
    Bytes record{static_cast<unsigned char>(name.size())};
    record.insert(record.end(), name.begin(), name.end());
    const auto count = static_cast<std::uint32_t>(jpeg.size());
    // Lowest byte first: a count of 0x00012345 is stored as 45 23 01 00.
    for (int shift = 0; shift < 32; shift += 8) record.push_back(static_cast<unsigned char>(count >> shift));
    record.insert(record.end(), jpeg.begin(), jpeg.end());
    return record;
}

void BM_DecodeJpeg(benchmark::State& state) {
    ui::RegisterPictureKinds();
    const Bytes record = PhotographRecord();
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh picture each time, so that no decoded pixels carry over from the iteration
        // before.
        auto picture = std::make_unique<components::TPicture>();
        components::ReadPictureData(*picture, record);
        auto& image = dynamic_cast<ui::TJPEGImage&>(*picture->Graphic());
        state.ResumeTiming();
        benchmark::DoNotOptimize(image.DecodeJpeg().ScanLine(0));
        // Freeing the picture stays off the clock too. The timer must run again before the
        // iteration ends, because the next one begins by pausing it.
        state.PauseTiming();
        picture.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

void BM_LibraryFloor(benchmark::State& state) {
    const Bytes& jpeg = Photograph();
    // 921600 bytes, allocated once outside the timed loop; the decoded rows must fit in them.
    std::vector<unsigned char> rows(640 * 480 * 3);
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        // Set before the decompressor is created, since creation already reports its errors
        // through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&info, TRUE);
        // Must stand between the header, whose reading resets the options to defaults, and the
        // start, which fixes the output size from them.
        ui::ApplyDecodeOptions(info, ui::TJPEGPixelFormat::jf24Bit);
        jpeg_start_decompress(&info);
        const std::size_t stride = info.output_width * 3;
        while (info.output_scanline < info.output_height) {
            // The library advances output_scanline with each row read; at a width of 640, row 2
            // starts at byte 3840.
            JSAMPROW row = rows.data() + info.output_scanline * stride;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_LibraryFloor)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Aggregates such as means are left out; with repetitions, the last one's time stays.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto decode = reporter.times.find("BM_DecodeJpeg");
    const auto floor = reporter.times.find("BM_LibraryFloor");
    // A filter on the command line can leave out either benchmark, and then no ratio is printed.
    // Both times are in milliseconds, so 5.5 over 5.0 prints 1.100.
    if (decode != reporter.times.end() && floor != reporter.times.end() && floor->second > 0)
        std::printf("DecodeJpeg / library floor = %.3f (target at most 1.10)\n", decode->second / floor->second);
    benchmark::Shutdown();
    return 0;
}
