// One heap block of the size of a written number's string (23 bytes, the
// longest text of a double and its terminator), taken and given back, by
// each way a Windows program has to the heap: the C runtime's malloc and
// free (what operator new and std::string use), HeapAlloc on the process
// heap, on a heap of the program's own with the low-fragmentation heap
// asked for, and on one without serialization. The figures show whether a
// way other than the C runtime's would make the conversion's one block
// cheaper (under Wine it would not: each way ends in the same
// RtlAllocateHeap). Figures, not a test: run by run-windows-bench.sh.

#include <benchmark/benchmark.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t kBlock = 23;

void CRuntime(benchmark::State& state) {
    for (auto _ : state) {
        void* block = std::malloc(kBlock);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}

void OnHeap(benchmark::State& state, HANDLE heap) {
    for (auto _ : state) {
        void* block = HeapAlloc(heap, 0, kBlock);
        benchmark::DoNotOptimize(block);
        HeapFree(heap, 0, block);
    }
}

}  // namespace

int main(int argc, char** argv) {
    HANDLE lowFragmentation = HeapCreate(0, 0, 0);
    ULONG kind = 2;  // the low-fragmentation heap
    const bool lowFragmentationSet =
        HeapSetInformation(lowFragmentation, HeapCompatibilityInformation, &kind, sizeof kind) != FALSE;
    HANDLE unserialized = HeapCreate(HEAP_NO_SERIALIZE, 0, 0);
    const auto fastest = [](const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); };
    for (auto* registered : {
             benchmark::RegisterBenchmark("malloc_free", CRuntime),
             benchmark::RegisterBenchmark("HeapAlloc/process_heap", OnHeap, GetProcessHeap()),
             benchmark::RegisterBenchmark(lowFragmentationSet ? "HeapAlloc/low_fragmentation_heap"
                                                              : "HeapAlloc/own_heap_low_fragmentation_refused",
                                          OnHeap, lowFragmentation),
             benchmark::RegisterBenchmark("HeapAlloc/own_heap_no_serialize", OnHeap, unserialized),
         }) {
        registered->Repetitions(9)->ComputeStatistics("min", fastest)->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    // The console reporter made here: the one the library chooses itself
    // prints nothing but the machine's description under Wine.
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    HeapDestroy(unserialized);
    HeapDestroy(lowFragmentation);
    return 0;
}
