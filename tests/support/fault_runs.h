// Ending a run from outside, in a phase of it: what the fault tests share.
// Each case is a real velmarik process on the real clock, on a
// pseudo-terminal of its own. The test watches the run reach the phase,
// ends it there, and checks that it was gone within half a second with its
// documented status, its sound stopped cleanly and its terminal left as it
// found it. A run starved of processor time arrives late, since its fades
// and parts move a step per drawn frame: the ending waits until the run is
// seen in its phase, so that a slow machine makes the test slower, not red.
//
// The runs record their picture, small, and headless runs their sound too.
// The recordings follow the run's clock whatever the program does, so they
// must end where the run did, sound and picture of one length; and the
// picture tells where the run was: it stands still while the program sleeps
// through a wait and changes while it draws. That tells the test when a wait
// has come, and afterwards where the run really was.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "support/display_refresh.h"
#include "support/program_run.h"

// The documented ending of an interrupted run.
constexpr int INTERRUPTED = 130;
// How long a run may take to end once told to.
constexpr double PROMPT_SECONDS = 0.5;
// The sound recording: 48000 stereo frames of 4 bytes a second after a
// 44-byte header.
constexpr double SOUND_BYTES_PER_SECOND = 48000.0 * 4;
// The picture's recording: 64x40 frames (4:2:0 planes after "FRAME\n")
// after a header line, small enough to read as it grows.
constexpr const char* VIDEO_SIZE = "64x40";
constexpr size_t FRAME_BYTES = 6 + 64 * 40 * 3 / 2;
// The screen repeats itself after 32 refreshes when nothing changes but the
// blinking (the cursor's period is 16 refreshes, blinking text's 32).
constexpr size_t BLINK_PERIOD = 32;

// Setup: the spacebar three times (Sound Blaster, normal quality), Enter,
// and N to the loop question; the first card then fades in at 4.6 s.
constexpr const char* SETUP_KEYS = "4.2:space 4.3:space 4.4:space 4.5:enter 4.6:n";
// The same, and a key each second from 34 s: the credits drop the keys
// waiting when they begin, so the first that comes after ends them, however
// late a starved run gets there. The rest wait unread in the keyboard
// buffer (it holds 15).
constexpr const char* SETUP_AND_END_CREDITS =
    "4.2:space 4.3:space 4.4:space 4.5:enter 4.6:n 34:x 35:x 36:x 37:x 38:x 39:x 40:x 41:x 42:x 43:x 44:x";
// The music plays from 16.1 s until the program ends.
constexpr double MUSIC_FROM = 16.1;
// How much later than the table says a run may come to its phase before
// the test gives up on it.
constexpr double LATE_LIMIT = 60;
// A still picture that stands this long is a wait (the blinking period not
// counted: the first and third slides stand 0.6 s, every other wait longer).
constexpr double WAIT_SECONDS = 1.2;

// One phase of a run, on the run's own clock (seconds from its start) as an
// unhurried run lives it. The pass, with music: the greeting until 4 s; the
// setup screen until its keys; three quote cards (each a 0.9 s fade in, 2 s,
// a fade out) until 16.1 s, when the first module starts; the three opening
// slides, the second held from 19.8 s to 22.8 s; then, from 26.6 s, the space
// trip (START 1) or the music credit card and from 32.4 s the credits (START
// 8). A key at 34 s ends the credits: picture 22 for 2 s, then the
// advertisement card held from 36.9 s to 41.9 s, and the end of the program
// at 42.9 s. The ending is sent once the run is seen in its phase: in a
// wait, once the picture has stood still for signal_at - from (longer than
// any wait before it that could be taken for it, once the music plays);
// else once its picture moves; and in the part named, when one is.
struct phase {
    const char* name;
    const char* start = "";  // the START argument, "" for none
    const char* keys = SETUP_KEYS;
    double signal_at = 0;  // the ending is sent no earlier, nor sooner into the phase
    double from = 0;       // the phase's span
    double to = 0;
    bool wait = false;                  // the program sleeps through it, making no platform call
    const char* part = nullptr;         // the timed part of the frame log's last frame (reached before it)
    int course = 0;                     // that part's frames when nothing cuts it short
    const char* screen = nullptr;       // text on the screen; none: graphics
    bool after_end = false;             // the program has ended; only the window stays
    const char* window_keys = nullptr;  // the window's keys, when they differ
    int waits_before = 0;               // after the music has begun, the waits that come before it
};

// The phase of that name in the table; std::invalid_argument for none.
const phase& phase_named(const std::string& name);

// Seconds on a steady clock.
double now_s();
// The file's size, or -1 when there is none.
long file_size(const std::string& path);

// A recording as the run left it: a WAV file whose header gives the sizes
// it really has.
struct wav_check {
    std::string problem;  // empty when the file is complete and valid
    double seconds = 0;
    bool sound_at_end = false;  // a sample other than 0 in its last quarter second
};

// Whether the samples from byte `from` on hold one other than 0.
bool any_sound(const std::string& samples, size_t from);
wav_check check_wav(const std::string& path);

// The whole frames of a video recording, each without its "FRAME\n".
std::vector<std::string> recorded_frames(const std::string& path);

enum class ending { ctrl_c, sigterm, close_button, display_lost };

const char* ending_name(ending e);

// One velmarik process on a pseudo-terminal, and what the test saw of it.
struct run {
    std::string label;
    ending how = ending::sigterm;
    std::string dir;
    std::string clock_file;  // created when the run's clock starts
    std::string video;       // the picture's recording
    std::string sound;       // the sound's recording, or what the sound device played
    long sound_start = 0;    // where its samples begin
    pid_t pid = -1;
    int master = -1;
    int slave = -1;  // kept open, so the terminal's settings can be read after the end
    termios before{};
    termios after{};
    std::string out;  // what reached the terminal
    double t_zero = -1;
    double t_ready = -1;
    double t_signal = -1;
    double t_exit = -1;
    double signal_clock = -1;  // the run's clock when the ending was sent
    double late = 0;           // how much later than the table the run was seen in its phase
    int status = -1;
    std::string failure;
    // The recordings read as they grow, so that watching a run costs little
    // however long it has run.
    size_t frames_read = 0;
    std::vector<std::string> period = std::vector<std::string>(BLINK_PERIOD);  // the last frames, by number
    size_t still_frames = 0;    // the frames at the end that equal the one a blinking period before
    std::vector<double> waits;  // when each still picture of WAIT_SECONDS or more began, on the run's clock
    long sound_read = 0;
    double music_from = -1;  // when the sound began, on the run's clock

    ~run();

    double clock(double t) const { return t - t_zero; }
    double still() const { return static_cast<double>(still_frames) * REFRESH_SECONDS; }
    // When the picture last changed: before the blinking period the
    // stillness is measured against.
    double wait_from() const
    {
        return static_cast<double>(frames_read - still_frames - BLINK_PERIOD) * REFRESH_SECONDS;
    }
    // Its standard error.
    std::string err() const;
};

// Starts velmarik with `args` on a new terminal whose controlling process it
// is, as a shell starts a command; standard error goes to a file. `env` adds
// to or replaces variables of this process's environment.
bool start(run& r, const std::vector<std::string>& args, const std::vector<std::string>& env);

// Whether the run is seen in phase `p` at time `t`, and so to be ended;
// then also how late it came there.
bool seen_in_phase(run& r, const phase& p, double t);

// Watches the runs side by side: sends each its ending once `ready` says
// its phase has come, and collects its end. Runs that never get there, or do
// not end, are killed and marked failed.
void watch(std::vector<run*>& runs, const phase& p, const std::function<bool(run&, double)>& ready,
           const std::function<bool(run&)>& send);

// Ctrl+C typed on the run's terminal, or SIGTERM.
bool send_signal(run& r);

// `extra`, then the phase's run: seed 1, `keys`, the test data, and its
// START argument.
std::vector<std::string> run_args(const phase& p, const char* keys, const std::vector<std::string>& extra);

// What every ending must leave: the status, the time it took, the terminal,
// what the screen showed, and no sanitizer report. False when the run did
// not get as far as its ending.
bool check_common(const run& r, const phase& p, int expected_status);

// An output whose reader has stopped: a FIFO that the test holds open for
// reading and never reads (with `fill`, filled first, for outputs too small
// to fill it themselves), or that nobody opens for reading (`reader`
// false). The run writes into it, and is sent `signal` once it has filled
// the pipe (or a second after its start).
struct stalled_output {
    std::string fifo;  // created by the test
    bool reader = true;
    bool fill = false;
    int signal = SIGTERM;
};

struct stalled_end {
    int status = -1;      // exit status, or 128 + the signal that killed it; -1: still running 10 s on
    std::string err;      // its standard error
    double seconds = -1;  // from the signal to the end
};

// Runs `call` against `output`, ends it with the signal and collects its
// end; a run still going 10 s later is killed.
stalled_end end_with_stalled_output(const program_call& call, const stalled_output& output);
