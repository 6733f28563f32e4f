// Start-up benchmark: starts the tutorial and a bare QMainWindow program in
// turn and measures, for each start, the time from just before the process is
// created to its main window's first completed paint, and its peak resident
// memory. Prints the medians and the ratios against the targets.
// Usage: voxtra-bench-startup [rounds]   (the platform is QT_QPA_PLATFORM's)
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Start to first paint against the bare window: the target holds under X,
// where people run the program; offscreen the ratio is shown for comparison.
constexpr double StartupRatioTargetX11 = 2.2;
constexpr double ExtraMemoryTargetMiB = 8.0;

struct Sample {
    double milliseconds;
    double peakMiB;
};

long long monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// One start of program in folder; nothing when it did not report a first paint
// or did not end normally.
std::optional<Sample> startOnce(const char *program, const char *folder)
{
    int out[2];
    if (pipe(out) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addchdir_np(&actions, folder);
    char *argv[] = {const_cast<char *>(program), nullptr};

    const long long started = monotonicNow();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", program, std::strerror(spawned));
        return std::nullopt;
    }

    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        output.append(buffer, std::size_t(n));
    }
    close(out[0]);

    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const std::size_t at = output.find("first-paint ");
    if (at == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not report a first paint (status %d)\n", program, status);
        return std::nullopt;
    }
    const long long painted = std::atoll(output.c_str() + at + 12);
    return Sample{double(painted - started) / 1e6, double(usage.ru_maxrss) / 1024.0};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Summary {
    double milliseconds;
    double peakMiB;
};

Summary summarise(const std::vector<Sample> &samples)
{
    std::vector<double> times, peaks;
    for (const Sample &s : samples) {
        times.push_back(s.milliseconds);
        peaks.push_back(s.peakMiB);
    }
    return {median(times), median(peaks)};
}

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    const char *tutorial = VOXTRA_BENCH_TUTORIAL;
    const char *bare = VOXTRA_BENCH_BARE;
    // Both run in the sample SDK, the tutorial's working directory.
    const char *folder = VOXTRA_SDK_DIR;

    // One start of each first, so that both find their files in the page cache.
    if (!startOnce(tutorial, folder) || !startOnce(bare, folder))
        return 2;
    std::vector<Sample> tutorialSamples, bareSamples;
    for (int round = 0; round < rounds; ++round) {
        // Alternating, and in turn which goes first, so drift hits both alike.
        for (int i = 0; i < 2; ++i) {
            const bool tutorialTurn = (round + i) % 2 == 0;
            const std::optional<Sample> sample = startOnce(tutorialTurn ? tutorial : bare, folder);
            if (!sample)
                return 2;
            (tutorialTurn ? tutorialSamples : bareSamples).push_back(*sample);
        }
    }

    const Summary t = summarise(tutorialSamples);
    const Summary b = summarise(bareSamples);
    const double ratio = t.milliseconds / b.milliseconds;
    const double extra = t.peakMiB - b.peakMiB;
    const bool underX = platform && std::strcmp(platform, "xcb") == 0;
    const bool timeMet = !underX || ratio <= StartupRatioTargetX11;
    const bool memoryMet = extra <= ExtraMemoryTargetMiB;
    std::printf("start to first paint, platform %s, medians of %d starts each\n",
                platform ? platform : "(default)", rounds);
    std::printf("  bare QMainWindow  %7.1f ms   peak RSS %6.1f MiB\n", b.milliseconds, b.peakMiB);
    std::printf("  tutorial          %7.1f ms   peak RSS %6.1f MiB\n", t.milliseconds, t.peakMiB);
    if (underX)
        std::printf("  start-up ratio    %7.2f      (target <= %.1f: %s)\n", ratio,
                    StartupRatioTargetX11, timeMet ? "met" : "MISSED");
    else
        std::printf("  start-up ratio    %7.2f      (the target is for X)\n", ratio);
    std::printf("  extra memory      %+7.1f MiB  (target <= +%.0f MiB: %s)\n", extra,
                ExtraMemoryTargetMiB, memoryMet ? "met" : "MISSED");
    return timeMet && memoryMet ? 0 : 1;
}
