// See Image benchmark: the time from a click on See Image in the running
// tutorial to the screenshot's pixels in the viewer window on the X server,
// beside the time from starting feh on the same file to its pixels on the
// screen, for a 1024 x 768 and a 4000 x 3000 screenshot; with the tutorial's
// own steps in between. Run under X with a window manager and a session bus
// (bench/seeimage.sh).
// Usage: voxtra-bench-seeimage [rounds] [--targets-only]
//
// The click is a real one, through the XTEST extension. "On the screen" is
// what the X server holds: the driver watches the viewer's window (or feh's)
// with the DAMAGE extension and reads a few rows of it after every change;
// the time is that of the first change after which those rows are as they
// finally stay.
#include "support/jpegfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Ours against feh's, at both sizes.
constexpr double RatioTarget = 0.6;
// The pixels stay as they are this long once the program has drawn them.
constexpr long long QuietNs = 500'000'000;
constexpr long long DeadlineNs = 20'000'000'000;

long long monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double ms(long long ns)
{
    return double(ns) / 1e6;
}

struct Child {
    pid_t pid = -1;
    int out = -1; // its standard output, or -1
    std::string pending;

    ~Child() { stop(); }
    void stop()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            pid = -1;
        }
        if (out >= 0)
            close(out);
        out = -1;
    }
    // One line of its output, or nothing when none came before the deadline.
    std::optional<std::string> line(long long deadline)
    {
        for (;;) {
            const std::size_t end = pending.find('\n');
            if (end != std::string::npos) {
                std::string text = pending.substr(0, end);
                pending.erase(0, end + 1);
                return text;
            }
            const long long left = deadline - monotonicNow();
            if (left <= 0 || out < 0)
                return std::nullopt;
            pollfd fd{out, POLLIN, 0};
            if (poll(&fd, 1, int(left / 1000000) + 1) <= 0)
                continue;
            char buffer[512];
            const ssize_t n = read(out, buffer, sizeof buffer);
            if (n <= 0) {
                close(out);
                out = -1;
            } else {
                pending.append(buffer, std::size_t(n));
            }
        }
    }
};

bool start(Child &child, std::vector<std::string> arguments, const char *folder, bool readOutput)
{
    int pipeEnds[2] = {-1, -1};
    if (readOutput && pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (readOutput) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addchdir_np(&actions, folder);
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (readOutput) {
        close(pipeEnds[1]);
        child.out = pipeEnds[0];
    }
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
        child.pid = -1;
        return false;
    }
    return true;
}

class Display {
public:
    bool open()
    {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c)) {
            std::fprintf(stderr, "no X display\n");
            return false;
        }
        const xcb_setup_t *setup = xcb_get_setup(m_c);
        m_root = xcb_setup_roots_iterator(setup).data->root;
        m_mask = setup->resource_id_mask;
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_c, &xcb_damage_id);
        const xcb_query_extension_reply_t *test = xcb_get_extension_data(m_c, &xcb_test_id);
        if (!damage || !damage->present || !test || !test->present) {
            std::fprintf(stderr, "the X server lacks DAMAGE or XTEST\n");
            return false;
        }
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(m_c, xcb_damage_query_version(m_c, 1, 1), nullptr));
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &events);
        m_windowManager = clientOf(supportingWindow());
        sync();
        return true;
    }
    ~Display()
    {
        if (m_c)
            xcb_disconnect(m_c);
    }

    uint32_t clientOf(xcb_window_t window) const { return window & ~m_mask; }

    // Where a point of a window's client area is on the screen.
    std::optional<std::pair<int, int>> onScreen(xcb_window_t window, int x, int y)
    {
        xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
            m_c, xcb_translate_coordinates(m_c, window, m_root, int16_t(x), int16_t(y)), nullptr);
        if (!reply)
            return std::nullopt;
        const std::pair<int, int> point{reply->dst_x, reply->dst_y};
        free(reply);
        return point;
    }

    // Forgets the windows made so far: only those made from now on count.
    void forgetEvents()
    {
        sync();
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_c))
            free(event);
    }

    // Moves the pointer there and presses the first button; the returned
    // moment is just before the release is sent, which is when a click ends.
    long long click(int x, int y)
    {
        xcb_test_fake_input(m_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, int16_t(x),
                            int16_t(y), 0);
        sync();
        pause(100);
        xcb_test_fake_input(m_c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        sync();
        pause(60);
        forgetEvents();
        const long long at = monotonicNow();
        xcb_test_fake_input(m_c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
        xcb_flush(m_c);
        return at;
    }

    // The first window created on the root by a client that is not the
    // window manager nor this driver (or, with client set, by that client),
    // larger than a pixel; its changes are watched from then on.
    std::optional<xcb_window_t> newWindow(std::optional<uint32_t> client, long long deadline)
    {
        const uint32_t self = clientOf(xcb_generate_id(m_c));
        while (xcb_generic_event_t *event = next(deadline)) {
            if ((event->response_type & 0x7f) == XCB_CREATE_NOTIFY) {
                const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
                const uint32_t owner = clientOf(created->window);
                const bool wanted =
                    client ? owner == *client : owner != m_windowManager && owner != self;
                if (wanted && created->width > 1 && created->height > 1 &&
                    !created->override_redirect) {
                    const xcb_window_t window = created->window;
                    free(event);
                    watch(window);
                    return window;
                }
            }
            free(event);
        }
        return std::nullopt;
    }

    // Watches the window's changes from now on.
    void watch(xcb_window_t window)
    {
        m_damage = xcb_generate_id(m_c);
        xcb_damage_create(m_c, m_damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(m_c);
    }

    // The moment the watched window's rows first took the content they keep.
    std::optional<long long> settledPixels(xcb_window_t window, long long deadline)
    {
        struct Change {
            long long at;
            std::string rows;
        };
        std::vector<Change> changes;
        long long last = 0;
        for (;;) {
            const long long quietUntil = last ? std::min(deadline, last + QuietNs) : deadline;
            xcb_generic_event_t *event = next(quietUntil);
            if (!event)
                break;
            if (event->response_type == m_damageEvent) {
                const long long at = monotonicNow();
                xcb_damage_subtract(m_c, m_damage, XCB_NONE, XCB_NONE);
                if (std::optional<std::string> rows = sample(window)) {
                    changes.push_back({at, std::move(*rows)});
                    last = at;
                }
            }
            free(event);
        }
        xcb_damage_destroy(m_c, m_damage);
        xcb_flush(m_c);
        if (changes.empty())
            return std::nullopt;
        const std::string &final = changes.back().rows;
        for (const Change &change : changes) {
            if (change.rows == final)
                return change.at;
        }
        return std::nullopt;
    }

private:
    xcb_window_t supportingWindow()
    {
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t *atom =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 1, sizeof name - 1, name), nullptr);
        xcb_window_t window = XCB_NONE;
        if (atom) {
            xcb_get_property_reply_t *reply = xcb_get_property_reply(
                m_c, xcb_get_property(m_c, 0, m_root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            if (reply && xcb_get_property_value_length(reply) == 4)
                window = *static_cast<xcb_window_t *>(xcb_get_property_value(reply));
            free(reply);
            free(atom);
        }
        return window;
    }

    void sync() { free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

    // A pause between the pointer's steps, as a hand makes; not a wait for
    // anything to happen.
    static void pause(int milliseconds) { usleep(useconds_t(milliseconds) * 1000); }

    xcb_generic_event_t *next(long long deadline)
    {
        for (;;) {
            if (xcb_generic_event_t *event = xcb_poll_for_event(m_c))
                return event;
            const long long left = deadline - monotonicNow();
            if (left <= 0 || xcb_connection_has_error(m_c))
                return nullptr;
            pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
            poll(&fd, 1, int(left / 1000000) + 1);
        }
    }

    // Nine rows across the window, as the X server holds them now.
    std::optional<std::string> sample(xcb_window_t window)
    {
        xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr);
        if (!geometry)
            return std::nullopt;
        const int width = geometry->width, height = geometry->height;
        free(geometry);
        std::vector<xcb_get_image_cookie_t> cookies;
        for (int i = 1; i <= 9; ++i)
            cookies.push_back(xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0,
                                            int16_t(height * i / 10), uint16_t(width), 1, ~0u));
        std::string rows;
        bool complete = true;
        for (const xcb_get_image_cookie_t cookie : cookies) {
            xcb_get_image_reply_t *image = xcb_get_image_reply(m_c, cookie, nullptr);
            if (!image) {
                complete = false;
                continue;
            }
            rows.append(reinterpret_cast<const char *>(xcb_get_image_data(image)),
                        std::size_t(xcb_get_image_data_length(image)));
            free(image);
        }
        if (!complete)
            return std::nullopt;
        return rows;
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = XCB_NONE;
    uint32_t m_mask = 0;
    uint32_t m_windowManager = 0;
    uint8_t m_damageEvent = 0;
    xcb_damage_damage_t m_damage = 0;
};

// One See Image in a freshly started tutorial: the milliseconds from the
// click to the pixels, and the tutorial's steps (name to milliseconds after
// the click), or nothing.
struct Round {
    double total;
    std::map<std::string, double> phases;
};

std::optional<Round> seeImage(Display &x, const char *folder)
{
    Child tutorial;
    if (!start(tutorial, {VOXTRA_BENCH_SEEIMAGE_TUTORIAL}, folder, true))
        return std::nullopt;
    const long long deadline = monotonicNow() + DeadlineNs;
    std::optional<std::string> ready = tutorial.line(deadline);
    unsigned long long mainWindow = 0, viewerWindow = 0;
    int bx = 0, by = 0;
    if (!ready || std::sscanf(ready->c_str(), "ready %llu %d %d %llu", &mainWindow, &bx, &by,
                              &viewerWindow) != 4) {
        std::fprintf(stderr, "the tutorial did not say where See Image is\n");
        return std::nullopt;
    }
    const auto point = x.onScreen(xcb_window_t(mainWindow), bx, by);
    if (!point)
        return std::nullopt;
    if (viewerWindow)
        x.watch(xcb_window_t(viewerWindow));
    const long long clicked = x.click(point->first, point->second);
    const std::optional<xcb_window_t> viewer =
        viewerWindow ? std::optional<xcb_window_t>(xcb_window_t(viewerWindow))
                     : x.newWindow(x.clientOf(xcb_window_t(mainWindow)), deadline);
    if (!viewer) {
        std::fprintf(stderr, "no viewer window appeared\n");
        return std::nullopt;
    }
    const std::optional<long long> shown = x.settledPixels(*viewer, deadline);
    if (!shown) {
        std::fprintf(stderr, "the viewer showed nothing\n");
        return std::nullopt;
    }
    Round round{ms(*shown - clicked), {}};
    while (std::optional<std::string> line = tutorial.line(deadline)) {
        char name[32];
        long long at = 0;
        if (std::sscanf(line->c_str(), "phase %31s %lld", name, &at) == 2)
            round.phases[name] = ms(at - clicked);
        if (line->rfind("phase flushed", 0) == 0)
            break;
    }
    return round;
}

// feh started on the file: the milliseconds from just before its start to
// its pixels on the screen.
std::optional<double> feh(Display &x, const QString &file, const char *folder)
{
    Child viewer;
    x.forgetEvents();
    const long long started = monotonicNow();
    if (!start(viewer, {"feh", file.toStdString()}, folder, false))
        return std::nullopt;
    const long long deadline = started + DeadlineNs;
    const std::optional<xcb_window_t> window = x.newWindow(std::nullopt, deadline);
    if (!window)
        return std::nullopt;
    const std::optional<long long> shown = x.settledPixels(*window, deadline);
    if (!shown)
        return std::nullopt;
    return ms(*shown - started);
}

struct Spread {
    double median, min, max;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

void printSpread(const char *label, const std::vector<double> &values, const char *unit)
{
    const Spread s = spread(values);
    std::printf("    %-42s %8.2f %s  (%.2f to %.2f)\n", label, s.median, unit, s.min, s.max);
}

// The tutorial's steps, each from one mark to the next.
struct Step {
    const char *label;
    const char *from; // a phase, or "" for the click
    const char *to;   // a phase, or "" for the pixels on the screen
};
constexpr Step Steps[] = {
    {"click to the button's handler", "", "click"},
    {"look-up and load (window made if not yet)", "click", "show"},
    {"FormShow (centring, frame asked for)", "show", "shown"},
    {"rest of the show and the handler", "shown", "handled"},
    {"window manager maps, expose arrives", "handled", "expose"},
    {"expose to the paint", "expose", "paint"},
    {"paint of Image1 (decode and draw)", "paint", "painted"},
    {"rest of the repaint and flush", "painted", "flushed"},
    {"flush to pixels on the screen", "flushed", ""},
};

} // namespace

int main(int argc, char *argv[])
{
    int rounds = 11;
    bool targetsOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--targets-only") == 0)
            targetsOnly = true;
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    Display x;
    if (!x.open())
        return 2;

    QTemporaryDir sdk;
    if (!sdk.isValid() || !QDir(sdk.path()).mkdir(QStringLiteral("bmps")))
        return 2;
    const QByteArray folderName = QFile::encodeName(sdk.path());
    const char *folder = folderName.constData();
    const QString file = sdk.path() + QStringLiteral("/bmps/quake3_1.jpg");

    bool met = true;
    std::printf("See Image to pixels on the screen against feh started on the same file,\n"
                "medians of %d rounds (range)\n",
                rounds);
    for (const QSize size : {QSize(1024, 768), QSize(4000, 3000)}) {
        if (!fixture::writeFile(
                file, fixture::encodeJpeg(fixture::screenshotPattern(size.width(), size.height()))))
            return 2;
        // One of each first, so that both find their files in the page cache.
        if (!seeImage(x, folder) || !feh(x, file, folder))
            return 2;
        std::vector<double> ours, theirs, ratios;
        std::map<std::string, std::vector<double>> steps;
        for (int round = 0; round < rounds; ++round) {
            std::optional<Round> a;
            std::optional<double> b;
            // In turn which goes first, so that drift hits both alike.
            if (round % 2 == 0) {
                a = seeImage(x, folder);
                b = feh(x, file, folder);
            } else {
                b = feh(x, file, folder);
                a = seeImage(x, folder);
            }
            if (!a || !b)
                return 2;
            ours.push_back(a->total);
            theirs.push_back(*b);
            ratios.push_back(a->total / *b);
            for (const Step &step : Steps) {
                const double from = *step.from ? a->phases[step.from] : 0.0;
                const double to = *step.to ? a->phases[step.to] : a->total;
                steps[step.label].push_back(to - from);
            }
        }
        const double ratio = spread(ours).median / spread(theirs).median;
        const bool ok = ratio <= RatioTarget;
        met = met && ok;
        std::printf("  %dx%d  tutorial %7.2f ms  feh %7.2f ms  ratio %5.2f  (target <= %.2f: %s)\n",
                    size.width(), size.height(), spread(ours).median, spread(theirs).median, ratio,
                    RatioTarget, ok ? "met" : "MISSED");
        if (!targetsOnly) {
            printSpread("tutorial, click to pixels", ours, "ms");
            printSpread("feh, start to pixels", theirs, "ms");
            printSpread("ratio of each round", ratios, "");
            for (const Step &step : Steps)
                printSpread(step.label, steps[step.label], "ms");
        }
    }
    return met ? 0 : 1;
}
