"""Runs the conversion benchmark of the Linux build and the same benchmark
built for Windows under Wine, in turns on this machine (Linux, Windows,
Linux, ...: RUNS pairs), and prints ParseNumber, FormatNumber and
Recalculate of each form for both with the ratio Windows / Linux (figures,
not a test; the target is 1.10 at most), and beside them FormatNumber's
two parts: WriteNumber, its text without the string it is returned in, and
StringOfText, that text made into a std::string and freed.
   compare_conversion.py [--runs RUNS] LINUX_BENCH WINE_RUN WINDOWS_BENCH

Each run gives the fastest of its repetitions; the table gives the fastest
of every run and, in brackets, the lowest and highest ratio of the pairs:
on a shared machine other work only adds time, and comes and goes in
spells that one pair alone could catch on one side only."""

import argparse
import re
import subprocess

NAMES = ["ParseNumber", "FormatNumber", "Recalculate"]
# Not part of the target: FormatNumber's text, and its string.
EXTRA = ["WriteNumber", "StringOfText"]
ARGUMENTS = ["--benchmark_filter=^(" + "|".join(NAMES + EXTRA) + ")/",
             "--benchmark_min_time=0.05"]
# "FormatNumber/short/repeats:9_min   55.8 ns   55.8 ns   9"
LINE = re.compile(r"^(\w+)/(\w+)/repeats:\d+_min\s+([\d.]+) (ns|us)\b")
SCALE = {"ns": 1.0, "us": 1000.0}


def run(command):
    """{(name, form): nanoseconds} of one run: the fastest repetition."""
    output = subprocess.run(command + ARGUMENTS, capture_output=True, text=True, check=True,
                            stdin=subprocess.DEVNULL).stdout
    figures = {}
    for line in output.splitlines():
        found = LINE.match(re.sub(r"\x1b\[[0-9;]*m", "", line))
        if found:
            name, form, time, unit = found.groups()
            figures[(name, form)] = float(time) * SCALE[unit]
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("linux_bench")
    parser.add_argument("wine_run")
    parser.add_argument("windows_bench")
    options = parser.parse_args()
    pairs = [(run([options.linux_bench]), run([options.wine_run, options.windows_bench]))
             for _ in range(options.runs)]
    forms = list(dict.fromkeys(form for (_, form) in pairs[0][0]))
    print(f"{options.runs} pairs of runs; the fastest of all, ratio Windows / Linux of those"
          " [lowest, highest ratio of a pair]")
    print(f"{'form':<16}" + "".join(f"{name:>14} {'Linux':>9} {'Windows':>9} {'ratio':>6} {'of pairs':>12}"
                                    for name in NAMES + EXTRA))
    worst = 0.0
    for form in forms:
        row = f"{form:<16}"
        for name in NAMES + EXTRA:
            linux = min(pair[0][(name, form)] for pair in pairs)
            windows = min(pair[1][(name, form)] for pair in pairs)
            ratios = [pair[1][(name, form)] / pair[0][(name, form)] for pair in pairs]
            if name in NAMES:
                worst = max(worst, windows / linux)
            row += (f"{'':>14} {linux:>7.1f}ns {windows:>7.1f}ns {windows / linux:>5.2f}x"
                    f" [{min(ratios):.2f}, {max(ratios):.2f}]")
        print(row)
    print(f"largest ratio Windows / Linux of {', '.join(NAMES)}: {worst:.2f}x (target: at most 1.10x)")


if __name__ == "__main__":
    main()
