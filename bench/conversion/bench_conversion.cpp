// Reading and writing numbers against the C library on the same inputs,
// and one recalculation end to end, over texts of every form. After the
// runs a summary gives, for each form, how many times faster ParseNumber
// is than strtold and FormatNumber than snprintf("%.15Lg"), and how much
// longer a recalculation of the software type takes with the portable
// 128-bit integers than with the compiler's. Each is run
// several times, the runs of all of them in random order, and the summary
// takes the fastest run of each: on a busy machine other work only ever
// adds time, and comes and goes in spells that would otherwise fall on one
// side of a comparison.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "conversion/extended_arithmetic.h"

// The recalculation of the software type with the compiler's 128-bit
// integers (conversion_soft, or `conversion` itself where it is the
// software type) and with the portable ones (conversion_portable), which
// every 32-bit processor uses: what the portable integers cost.
namespace conversion::software {
std::string Recalculate(std::string_view rateText, std::string_view priceText);
void SetDecimalSeparator(std::string_view character);
}  // namespace conversion::software
namespace conversion::portable {
std::string Recalculate(std::string_view rateText, std::string_view priceText);
void SetDecimalSeparator(std::string_view character);
}  // namespace conversion::portable

namespace {

// Enough texts that the branch predictor cannot learn each one's way
// through the reading, as it could a few hundred taken over and over; a
// text typed into the window is read once.
constexpr std::size_t kInputsPerForm = 4096;
static_assert((kInputsPerForm & (kInputsPerForm - 1)) == 0, "a mask takes the inputs in turn");

// The next input's index, by a mask: a division here would cost as much as
// a short reading.
std::size_t Next(std::size_t& i) { return i++ & (kInputsPerForm - 1); }

struct Form {
    const char* name;
    // digits before and after the full stop, and the range of the exponent
    int integerDigits, fractionDigits, minExponent, maxExponent;
};

const Form kForms[] = {
    {"short", 2, 2, 0, 0},           {"19_digits", 9, 10, 0, 0},
    {"40_digits", 20, 20, 0, 0},     {"large_exponent", 1, 15, 250, 300},
    {"small_exponent", 1, 15, -300, -250}, {"denormal", 1, 16, -323, -310},
};

const Form& kFortyDigits = kForms[2];

std::vector<std::string> Texts(const Form& form) {
    std::mt19937_64 random(42);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < kInputsPerForm; ++i) {
        std::string text(1, static_cast<char>('1' + random() % 9));
        for (int d = 1; d < form.integerDigits; ++d) text += static_cast<char>('0' + random() % 10);
        if (form.fractionDigits > 0) text += '.';
        for (int d = 0; d < form.fractionDigits; ++d) text += static_cast<char>('0' + random() % 10);
        if (form.maxExponent != 0) {
            const int span = form.maxExponent - form.minExponent + 1;
            text += "e" + std::to_string(form.minExponent + static_cast<int>(random() % span));
        }
        texts.push_back(text);
    }
    return texts;
}

std::vector<double> Values(const std::vector<std::string>& texts) {
    std::vector<double> values;
    for (const std::string& text : texts) {
        double value = 0;
        conversion::StoreDouble(value, conversion::ParseNumber(text));
        values.push_back(value);
    }
    return values;
}

// Each benchmark's loop starts from the program's floating-point
// environment with no exception flag pending. A flag left pending by the
// benchmark before (a denormal double widened to long double outside the
// conversion raises one, as may the C library's printing of the figures)
// makes the conversion's scopes restore the flags the slow way, and with
// the benchmarks in random order each run, and each system, would measure
// another mix of the two ways.
void StartLoop() { conversion::SetFloatingPointEnvironment(); }

void ParseNumber(benchmark::State& state, const Form& form) {
    const auto texts = Texts(form);
    std::size_t i = 0;
    StartLoop();
    for (auto _ : state) {
        benchmark::DoNotOptimize(conversion::ParseNumber(texts[Next(i)]));
    }
}

void Strtold(benchmark::State& state, const Form& form) {
    const auto texts = Texts(form);
    std::size_t i = 0;
    StartLoop();
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::strtold(texts[Next(i)].c_str(), nullptr));
    }
}

void FormatNumber(benchmark::State& state, const Form& form) {
    const auto values = Values(Texts(form));
    std::size_t i = 0;
    StartLoop();
    for (auto _ : state) {
        benchmark::DoNotOptimize(conversion::FormatNumber(values[Next(i)]));
    }
}

// FormatNumber's text without the string it is returned in: the writing
// alone, with no memory taken from the heap.
void WriteNumber(benchmark::State& state, const Form& form) {
    const auto values = Values(Texts(form));
    std::size_t i = 0;
    char text[conversion::kLongestNumberText];
    StartLoop();
    for (auto _ : state) {
        benchmark::DoNotOptimize(conversion::WriteNumber(values[Next(i)], text));
    }
}

// What FormatNumber adds to WriteNumber: its text made into the string it
// returns, with the heap block of a text longer than the 15 bytes a
// std::string holds in itself (every form but the short one), and freed.
void StringOfText(benchmark::State& state, const Form& form) {
    std::vector<std::string> texts;
    for (double value : Values(Texts(form))) texts.push_back(conversion::FormatNumber(value));
    std::size_t i = 0;
    StartLoop();
    for (auto _ : state) {
        const std::string& text = texts[Next(i)];
        benchmark::DoNotOptimize(std::string(text.data(), text.size()));
    }
}

void Snprintf(benchmark::State& state, const Form& form) {
    const auto values = Values(Texts(form));
    std::size_t i = 0;
    char text[64];
    StartLoop();
    for (auto _ : state) {
        std::snprintf(text, sizeof text, "%.15Lg", static_cast<long double>(values[Next(i)]));
        benchmark::DoNotOptimize(text);
    }
}

template <std::string (*recalculate)(std::string_view, std::string_view)>
void Recalculate(benchmark::State& state, const Form& form) {
    const auto texts = Texts(form);
    std::size_t i = 0;
    StartLoop();
    for (auto _ : state) {
        benchmark::DoNotOptimize(recalculate("1.5", texts[Next(i)]));
    }
}

// What reading a 40-digit text cannot do without: its first 19 digits make
// an exact integer, and each of the 21 digits after them is a
// multiplication by ten rounded to 64 bits, each waiting for the one before
// (past the first two the digit no longer changes the value, but each step
// still rounds it). Here are those steps alone, from the same texts.
constexpr int kStepsOf40Digits = 21;

void TenfoldSteps(benchmark::State& state, const Form& form) {
    std::vector<conversion::ExtendedParts> starts;
    for (const std::string& text : Texts(form)) {
        starts.push_back(conversion::FromInteger(std::stoull(text.substr(0, 19))));
    }
    std::size_t i = 0;
    StartLoop();
    for (auto _ : state) {
        conversion::ExtendedParts value = starts[Next(i)];
        for (int step = 0; step < kStepsOf40Digits; ++step) value = conversion::MultiplyByTen(value);
        benchmark::DoNotOptimize(value);
    }
}

constexpr int kRepetitions = 9;

// Collects the fastest time per iteration of each benchmark for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (run.run_type != Run::RT_Iteration && !fastest) continue;
            const std::string name = run.run_name.function_name;
            const double time = run.GetAdjustedRealTime();
            const auto found = nanoseconds_.find(name);
            if (found == nanoseconds_.end() || time < found->second) nanoseconds_[name] = time;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintSummary() const {
        std::printf("\n%-16s %12s %12s %7s %14s %12s %7s %14s\n", "form", "ParseNumber",
                    "strtold", "ratio", "FormatNumber", "snprintf", "ratio", "Recalculate");
        for (const Form& form : kForms) {
            const double parse = Time("ParseNumber", form), strtold = Time("strtold", form);
            const double format = Time("FormatNumber", form), snprintf = Time("snprintf", form);
            std::printf("%-16s %10.1fns %10.1fns %6.1fx %12.1fns %10.1fns %6.1fx %12.1fns\n",
                        form.name, parse, strtold, strtold / parse, format, snprintf,
                        snprintf / format, Time("Recalculate", form));
        }
        std::printf("\nRecalculate with the software type: with the compiler's 128-bit integers and with the"
                    " portable ones\n%-16s %14s %14s %7s\n",
                    "form", "__int128", "portable", "ratio");
        for (const Form& form : kForms) {
            const double native = Time("RecalculateSoftware", form), portable = Time("RecalculatePortable", form);
            std::printf("%-16s %12.1fns %12.1fns %6.2fx\n", form.name, native, portable, portable / native);
        }
        const double steps = Time("TenfoldSteps", kFortyDigits);
        std::printf("\n%s: its %d rounded steps of ten alone take %.1fns, %.0f%% of the time of"
                    " a reading four times as fast as strtold\n",
                    kFortyDigits.name, kStepsOf40Digits, steps,
                    100 * steps / (Time("strtold", kFortyDigits) / 4));
    }

private:
    double Time(const std::string& function, const Form& form) const {
        const auto found = nanoseconds_.find(function + "/" + form.name);
        return found == nanoseconds_.end() ? 0 : found->second;
    }

    std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
    conversion::SetFloatingPointEnvironment();
    conversion::SetDecimalSeparator(".");
    conversion::software::SetDecimalSeparator(".");
    conversion::portable::SetDecimalSeparator(".");
    for (const Form& form : kForms) {
        const std::string name = form.name;
        for (auto* registered :
             {benchmark::RegisterBenchmark(("ParseNumber/" + name).c_str(), ParseNumber, form),
              benchmark::RegisterBenchmark(("strtold/" + name).c_str(), Strtold, form),
              benchmark::RegisterBenchmark(("FormatNumber/" + name).c_str(), FormatNumber, form),
              benchmark::RegisterBenchmark(("WriteNumber/" + name).c_str(), WriteNumber, form),
              benchmark::RegisterBenchmark(("StringOfText/" + name).c_str(), StringOfText, form),
              benchmark::RegisterBenchmark(("snprintf/" + name).c_str(), Snprintf, form),
              benchmark::RegisterBenchmark(("Recalculate/" + name).c_str(), Recalculate<conversion::Recalculate>, form),
              benchmark::RegisterBenchmark(("RecalculateSoftware/" + name).c_str(),
                                           Recalculate<conversion::software::Recalculate>, form),
              benchmark::RegisterBenchmark(("RecalculatePortable/" + name).c_str(),
                                           Recalculate<conversion::portable::Recalculate>, form),
              &form == &kFortyDigits ? benchmark::RegisterBenchmark(("TenfoldSteps/" + name).c_str(),
                                                                    TenfoldSteps, form)
                                     : nullptr}) {
            if (registered == nullptr) continue;
            registered->Repetitions(kRepetitions)->ComputeStatistics("min", [](const std::vector<double>& times) {
                return *std::min_element(times.begin(), times.end());
            });
        }
    }
    // Random interleaving unless the command line says otherwise (later flags win).
    std::vector<char*> arguments(argv, argv + argc);
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleaving);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
