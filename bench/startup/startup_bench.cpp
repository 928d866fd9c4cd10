// Start-up figures of programs side by side, on the X display in DISPLAY:
//   startup_bench [--runs N] [--idle-runs M] [--settle SECONDS] [--idle SECONDS] NAME=PROGRAM...
// Runs every program N times (30), alternating, the order turned round each
// time, and for each run measures
//   start-up: from just before exec to the first painted window: a mapped
//             window with the program's _NET_WM_PID whose client pixel (8, 8)
//             reads the window colour 192, 220, 192 (polled every millisecond);
//   start CPU: the program's user + system time at that moment;
//   RSS:       VmRSS from /proc/PID/status once the paint has settled;
//   idle CPU:  in the first M runs (3) only, user + system time spent over
//              the idle period that follows, from /proc/PID/stat (clock ticks
//              of 10 ms) and, finer, from the run time of every thread in
//              /proc/PID/task/*/schedstat. Start-up times vary from run to run
//              on a busy machine and want many runs; idle time hardly varies
//              and each run of it takes seconds.
// Prints the medians of each program and the ratios of each to the last one
// (the floor).
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::uint32_t kWindowColour = 0xC0DCC0;  // red 192, green 220, blue 192
constexpr int kProbeX = 8, kProbeY = 8;
constexpr auto kStartTimeout = 30s;

struct Program {
    std::string name, path;
};

struct Sample {
    double startup_ms, start_cpu_ms, rss_mib;
    bool idle_measured;
    double idle_cpu_ms, idle_sched_ms;
};

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

class Display {
public:
    Display() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) throw std::runtime_error("cannot connect to DISPLAY");
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        pid_atom_ = Intern("_NET_WM_PID");
    }
    ~Display() { xcb_disconnect(c_); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // A painted window of the process: mapped, and showing the window colour.
    bool Painted(pid_t pid) { return Search(screen_->root, pid, 0); }

private:
    xcb_atom_t Intern(const char* name) {
        auto reply = Own(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    bool Search(xcb_window_t window, pid_t pid, int depth) {
        if (depth > 0 && Viewable(window) && OwnedBy(window, pid) && ShowsWindowColour(window))
            return true;
        if (depth == 3) return false;
        auto tree = Own(xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr));
        if (!tree) return false;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            if (Search(children[i], pid, depth + 1)) return true;
        return false;
    }

    bool Viewable(xcb_window_t window) {
        auto attributes = Own(xcb_get_window_attributes_reply(
            c_, xcb_get_window_attributes(c_, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    bool OwnedBy(xcb_window_t window, pid_t pid) {
        auto property = Own(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, pid_atom_, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!property || xcb_get_property_value_length(property.get()) < 4) return false;
        std::uint32_t value;
        std::memcpy(&value, xcb_get_property_value(property.get()), sizeof value);
        return value == static_cast<std::uint32_t>(pid);
    }

    bool ShowsWindowColour(xcb_window_t window) {
        auto image = Own(xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, kProbeX, kProbeY, 1, 1,
                              ~0u),
            nullptr));
        if (!image || image->depth < 24 || xcb_get_image_data_length(image.get()) < 4)
            return false;
        std::uint32_t pixel;
        std::memcpy(&pixel, xcb_get_image_data(image.get()), sizeof pixel);
        return (pixel & 0xFFFFFF) == kWindowColour;  // TrueColor, 8 bits a channel
    }

    xcb_connection_t* c_;
    xcb_screen_t* screen_;
    xcb_atom_t pid_atom_;
};

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// utime + stime of a process in milliseconds.
double CpuMs(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold blanks.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Time on a CPU of all the process's threads, in milliseconds.
double ScheduledMs(pid_t pid) {
    double total_ns = 0;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream file(task.path() / "schedstat");
        double ns = 0;
        if (file >> ns) total_ns += ns;
    }
    return total_ns / 1e6;
}

double RssMib(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(file, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::optional<Sample> Measure(Display& display, const Program& program, Clock::duration settle,
                              Clock::duration idle) {
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
        std::perror(program.path.c_str());
        _exit(127);
    }
    Sample sample{};
    while (!display.Painted(pid)) {
        if (Clock::now() - start > kStartTimeout || waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "%s: no painted window\n", program.name.c_str());
            Stop(pid);
            return std::nullopt;
        }
        std::this_thread::sleep_for(1ms);
    }
    sample.startup_ms = Milliseconds(Clock::now() - start);
    sample.start_cpu_ms = CpuMs(pid);
    std::this_thread::sleep_for(settle);
    sample.rss_mib = RssMib(pid);
    sample.idle_measured = idle > Clock::duration::zero();
    const double before = CpuMs(pid), sched_before = ScheduledMs(pid);
    std::this_thread::sleep_for(idle);
    sample.idle_cpu_ms = CpuMs(pid) - before;
    sample.idle_sched_ms = ScheduledMs(pid) - sched_before;
    Stop(pid);
    return sample;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

struct Summary {
    double startup_ms, start_cpu_ms, rss_mib, idle_cpu_ms, idle_sched_ms, min_ms, max_ms;
    std::size_t runs;
};

Summary Summarise(const std::vector<Sample>& samples) {
    std::vector<double> startup, start_cpu, rss, idle, idle_sched;
    for (const Sample& s : samples) {
        startup.push_back(s.startup_ms);
        start_cpu.push_back(s.start_cpu_ms);
        rss.push_back(s.rss_mib);
        if (!s.idle_measured) continue;
        idle.push_back(s.idle_cpu_ms);
        idle_sched.push_back(s.idle_sched_ms);
    }
    const auto [lo, hi] = std::minmax_element(startup.begin(), startup.end());
    return {Median(startup), Median(start_cpu), Median(rss), Median(idle), Median(idle_sched),
            samples.empty() ? 0.0 : *lo, samples.empty() ? 0.0 : *hi, samples.size()};
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

void Print(const std::vector<Program>& programs, const std::vector<Summary>& summaries,
           double idle_seconds, int idle_runs) {
    std::printf("%-10s %4s %12s %14s %12s %8s %12s %14s\n", "program", "runs", "start-up ms",
                "(min..max)", "start CPU ms", "RSS MiB", "idle CPU ms", "(sched) ms");
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const Summary& s = summaries[i];
        char range[32];
        std::snprintf(range, sizeof range, "(%.1f..%.1f)", s.min_ms, s.max_ms);
        std::printf("%-10s %4zu %12.1f %14s %12.1f %8.1f %12.1f %14.3f\n",
                    programs[i].name.c_str(), s.runs, s.startup_ms, range, s.start_cpu_ms,
                    s.rss_mib, s.idle_cpu_ms, s.idle_sched_ms);
    }
    const Summary& floor = summaries.back();
    for (std::size_t i = 0; i + 1 < programs.size(); ++i) {
        const Summary& s = summaries[i];
        std::printf("%s/%s: start-up %.2fx, start CPU %.2fx, RSS %.2fx, idle CPU %.3f vs %.3f ms"
                    " in %.0f s (%d runs)\n",
                    programs[i].name.c_str(), programs.back().name.c_str(),
                    Ratio(s.startup_ms, floor.startup_ms), Ratio(s.start_cpu_ms, floor.start_cpu_ms),
                    Ratio(s.rss_mib, floor.rss_mib), s.idle_sched_ms, floor.idle_sched_ms,
                    idle_seconds, idle_runs);
    }
}

[[noreturn]] void Usage() {
    std::fprintf(stderr,
                 "usage: startup_bench [--runs N] [--idle-runs M] [--settle SECONDS] "
                 "[--idle SECONDS] NAME=PROGRAM...\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 30, idle_runs = 3;
    double settle = 1.0, idle = 10.0;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (arg == "--idle-runs" && i + 1 < argc) {
            idle_runs = std::atoi(argv[++i]);
        } else if (arg == "--settle" && i + 1 < argc) {
            settle = std::atof(argv[++i]);
        } else if (arg == "--idle" && i + 1 < argc) {
            idle = std::atof(argv[++i]);
        } else if (const auto eq = arg.find('='); eq != std::string::npos && eq > 0) {
            programs.push_back({arg.substr(0, eq), arg.substr(eq + 1)});
        } else {
            Usage();
        }
    }
    if (programs.empty() || runs < 1 || idle_runs < 0 || settle < 0 || idle < 0) Usage();

    try {
        Display display;
        const auto to_duration = [](double s) {
            return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
        };
        std::vector<std::vector<Sample>> samples(programs.size());
        // The order turns round every run, so that no program always starts
        // while the one before it is still being torn down by the X server.
        for (int run = 0; run < runs; ++run)
            for (std::size_t i = 0; i < programs.size(); ++i) {
                const std::size_t p = run % 2 == 0 ? i : programs.size() - 1 - i;
                if (auto s = Measure(display, programs[p], to_duration(settle),
                                     to_duration(run < idle_runs ? idle : 0)))
                    samples[p].push_back(*s);
            }
        std::vector<Summary> summaries;
        for (const auto& s : samples) summaries.push_back(Summarise(s));
        Print(programs, summaries, idle, std::min(runs, idle_runs));
        for (const auto& s : samples)
            if (s.empty()) return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
