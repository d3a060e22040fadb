// Ending a window run from outside, in every phase: Ctrl+C typed on its
// terminal, SIGTERM and the close button, and the X server going away. The
// cases re-run this executable under Xvfb (skipped where it is missing),
// three windows at a time.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/fault_runs.h"
#include "support/files.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/wav.h"
#include "support/xvfb.h"

// Last: Xlib's macros (None, Bool, True) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The statistics are written when the program ends; the window then shows
// its last screen until it is closed.
constexpr const char* PROGRAM_ENDED = "Thank you for viewing Velmarik.";

// The top-level window of process `pid` among the root's children, or 0.
Window window_in_tree(Display* display, pid_t pid)
{
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", True);
    if (pid_atom == None) return 0;
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &left,
                               &data) == Success &&
            data) {
            if (type == XA_CARDINAL && format == 32 && items == 1 &&
                *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid))
                found = children[i];
            XFree(data);
        }
    }
    if (children) XFree(children);
    return found;
}

int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// The top-level window of process `pid`, or 0.
Window window_of(Display* display, pid_t pid)
{
    // Another run's window may go while the tree is read: asking about it
    // then is no fault.
    XSync(display, False);
    const XErrorHandler before = XSetErrorHandler(ignore_x_error);
    const Window found = window_in_tree(display, pid);
    XSync(display, False);
    XSetErrorHandler(before);
    return found;
}

// What a window manager sends when the user clicks the close button.
bool request_close(Display* display, Window window)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, window, False, NoEventMask, &e) != 0;
    XFlush(display);
    return sent;
}

// Ctrl+C, SIGTERM and the close button, each in a window of its own, side
// by side; run in a child of this executable under Xvfb.
void end_window_run_in(const phase& p)
{
    if (!in_xvfb_child()) {
        if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
        const ::testing::TestInfo* me = ::testing::UnitTest::GetInstance()->current_test_info();
        expect_passing_under_xvfb(std::string(me->test_suite_name()) + "." + me->name(), 1, {}, 300);
        return;
    }

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    scratch_folder tmp("faults");
    ASSERT_FALSE(tmp.path.empty());
    std::vector<run> storage(3);
    std::vector<run*> runs;
    for (size_t i = 0; i < storage.size(); ++i) {
        run& r = storage[i];
        r.how = static_cast<ending>(i);
        r.label = std::string(p.name) + ", window, " + ending_name(r.how);
        r.dir = tmp.path + "/" + std::to_string(i);
        std::filesystem::create_directory(r.dir);
        r.clock_file = r.dir + "/frames.txt";
        r.video = r.dir + "/video.y4m";
        r.sound = r.dir + "/device.raw";
        // The disk driver plays into a file at the device's pace. Leaks are
        // not looked for: the software OpenGL driver keeps allocations past
        // exit in libraries that suppressions cannot name.
        const char* asan = std::getenv("ASAN_OPTIONS");
        ASSERT_TRUE(
            start(r,
                  run_args(p, p.window_keys ? p.window_keys : p.keys,
                           {"--frame-log", r.clock_file, "--record-video", r.video, "--record-size", VIDEO_SIZE}),
                  {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + r.dir + "/device.raw",
                   "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"}))
            << std::strerror(errno);
        runs.push_back(&r);
    }

    auto ready = [&p](run& r, double t) {
        if (p.after_end) {
            if (r.t_ready < 0 && r.out.find(PROGRAM_ENDED) != std::string::npos) r.t_ready = t;
            return r.t_ready >= 0 && t - r.t_ready >= 0.5;
        }
        return seen_in_phase(r, p, t);
    };
    auto send = [display](run& r) {
        if (r.how != ending::close_button) return send_signal(r);
        const Window w = window_of(display, r.pid);
        return w != 0 && request_close(display, w);
    };
    watch(runs, p, ready, send);
    XCloseDisplay(display);

    for (const run& r : storage) {
        // Once the program has ended, ending the window ends nothing more:
        // the run keeps its own status.
        if (!check_common(r, p, p.after_end ? 0 : INTERRUPTED)) continue;
        SCOPED_TRACE(r.label);
        const std::string device = read_file(r.dir + "/device.raw");
        EXPECT_GT(device.size(), 0u) << "no sound device was open";
        if (p.from > MUSIC_FROM && !p.after_end) {
            const size_t quarter = static_cast<size_t>(SOUND_BYTES_PER_SECOND / 4);
            EXPECT_TRUE(any_sound(device, device.size() > quarter ? device.size() - quarter : 0));
        }
    }
}

// The X server goes away, while the program sleeps through the greeting
// and while it draws a fade: the run ends as failed, in one line, with
// every recording finished up to its end. Each run has a server of its own,
// which the test ends.
TEST(WindowFaults, DisplayLost)
{
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    for (const char* name : {"greeting", "fade"}) {
        const phase& p = phase_named(name);
        scratch_folder tmp("faults");
        ASSERT_FALSE(tmp.path.empty());
        std::optional<xvfb_server> server(std::in_place);
        ASSERT_EQ(server->problem(), "");
        run r;
        r.how = ending::display_lost;
        r.label = std::string(p.name) + ", window, " + ending_name(r.how);
        r.dir = tmp.path;
        r.clock_file = r.dir + "/frames.txt";
        r.video = r.dir + "/video.y4m";
        const std::string sound = r.dir + "/sound.wav";
        r.sound = sound;
        r.sound_start = WAV_HEADER_BYTES;
        ASSERT_TRUE(start(r,
                          run_args(p, p.keys,
                                   {"--frame-log", r.clock_file, "--record-video", r.video, "--record-size", VIDEO_SIZE,
                                    "--record-audio", sound}),
                          {"DISPLAY=" + server->display(), "XAUTHORITY=/dev/null", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                           "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + r.dir + "/device.raw",
                           asan_options_with("detect_leaks=0")}))
            << std::strerror(errno);
        std::vector<run*> runs{&r};
        auto ready = [&p](run& r, double t) { return seen_in_phase(r, p, t); };
        watch(runs, p, ready, [&server](run&) {
            server.reset();
            return true;
        });
        if (!check_common(r, p, 1)) continue;
        SCOPED_TRACE(r.label);
        const wav_check wav = check_wav(sound);
        EXPECT_EQ(wav.problem, "");
        EXPECT_GE(wav.seconds, r.signal_clock) << "the sound's recording stops short of the end";
        EXPECT_NEAR(static_cast<double>(recorded_frames(r.video).size()) * REFRESH_SECONDS, wav.seconds,
                    REFRESH_SECONDS);
    }
}

// A recording into a pipe whose reader has stopped: the program's thread
// waits in its write while the signal comes to the window's, and still gives
// way within the grace, one line saying the video is incomplete, instead of
// being left behind.
TEST(WindowFaults, AStalledReaderGivesWayToTheInterrupt)
{
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    xvfb_server server;
    ASSERT_EQ(server.problem(), "");
    scratch_folder tmp("faults");
    stalled_output output{.fifo = tmp / "video.y4m", .signal = SIGTERM};
    program_call call;
    call.args = {"--seed", "1", "--keys", SETUP_KEYS, "--data", VELMARIK_TEST_DATA_DIR, "--record-video", output.fifo};
    call.env = {"DISPLAY=" + server.display(),
                "XAUTHORITY=/dev/null",
                "WAYLAND_DISPLAY",
                "SDL_VIDEODRIVER",
                "SDL_AUDIODRIVER=dummy",
                asan_options_with("detect_leaks=0")};
    const stalled_end end = end_with_stalled_output(call, output);
    EXPECT_EQ(end.status, INTERRUPTED);
    EXPECT_EQ(end.err, "velmarik: the video file '" + output.fifo +
                           "' is incomplete: its reader did not take the rest within 250 ms of the interrupt\n");
}

TEST(WindowFaults, Greeting) { end_window_run_in(phase_named("greeting")); }
TEST(WindowFaults, SetupScreen) { end_window_run_in(phase_named("setup_screen")); }
TEST(WindowFaults, Fade) { end_window_run_in(phase_named("fade")); }
TEST(WindowFaults, SlideWait) { end_window_run_in(phase_named("slide_wait")); }
TEST(WindowFaults, TimedPart) { end_window_run_in(phase_named("timed_part")); }
TEST(WindowFaults, Credits) { end_window_run_in(phase_named("credits")); }
TEST(WindowFaults, LastCard) { end_window_run_in(phase_named("last_card")); }
TEST(WindowFaults, EndScreen) { end_window_run_in(phase_named("end_screen")); }

}  // namespace
