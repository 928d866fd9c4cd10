"""Runs the conversion benchmark of the Linux build and the same benchmark
built for Windows under Wine, one after the other on this machine, and
prints ParseNumber, FormatNumber and Recalculate of each form for both with
the ratio Windows / Linux (figures, not a test; the target is 1.10 at most).
   compare_conversion.py LINUX_BENCH WINE_RUN WINDOWS_BENCH"""

import subprocess
import sys

ARGUMENTS = ["--benchmark_filter=^(ParseNumber|FormatNumber|Recalculate)/",
             "--benchmark_min_time=0.05"]
COLUMNS = {"ParseNumber": 1, "FormatNumber": 4, "Recalculate": 7}


def summary(command):
    """{form: {column: nanoseconds}} from the benchmark's summary table."""
    output = subprocess.run(command + ARGUMENTS, capture_output=True, text=True, check=True,
                            stdin=subprocess.DEVNULL).stdout
    lines = output.splitlines()
    start = next(i for i, line in enumerate(lines) if line.split()[:2] == ["form", "ParseNumber"])
    table = {}
    for line in lines[start + 1:]:
        fields = line.split()
        if len(fields) != 8:
            break
        table[fields[0]] = {name: float(fields[column].rstrip("ns"))
                            for name, column in COLUMNS.items()}
    return table


def main():
    linux_bench, wine_run, windows_bench = sys.argv[1:4]
    linux = summary([linux_bench])
    windows = summary([wine_run, windows_bench])
    print(f"{'form':<16}" + "".join(f"{name:>14} {'Linux':>9} {'Windows':>9} {'ratio':>6}"
                                    for name in COLUMNS))
    worst = 0.0
    for form, figures in linux.items():
        row = f"{form:<16}"
        for name in COLUMNS:
            ratio = windows[form][name] / figures[name]
            worst = max(worst, ratio)
            row += f"{'':>14} {figures[name]:>7.1f}ns {windows[form][name]:>7.1f}ns {ratio:>5.2f}x"
        print(row)
    print(f"largest ratio Windows / Linux: {worst:.2f}x (target: at most 1.10x)")


if __name__ == "__main__":
    main()
