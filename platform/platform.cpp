// Starting, running and ending the emulated PC.
#include "platform/platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "platform/command_line_checks.h"
#include "platform/pc/backend.h"
#include "platform/pc/c_library.h"
#include "platform/pc/clock.h"
#include "platform/pc/clock_internal.h"
#include "platform/pc/exit.h"
#include "platform/pc/files_internal.h"
#include "platform/pc/followers.h"
#include "platform/pc/interrupt.h"
#include "platform/pc/keyboard_internal.h"
#include "platform/pc/machine.h"
#include "platform/pc/pacing_internal.h"
#include "platform/pc/show_internal.h"
#include "platform/pc/sound.h"
#include "platform/pc/sound_internal.h"
#include "platform/pc/textcon.h"
#include "platform/record/audio_recording.h"
#include "platform/record/frame_log.h"
#include "platform/record/output_creation.h"
#include "platform/record/output_files.h"
#include "platform/record/recording.h"
#include "platform/record/snapshot.h"
#include "platform/record/text_log.h"

// The signals that interrupt a run: Ctrl+C, SIGTERM and a closed terminal
// (SIGHUP); and how the caller had them, put back when the run is over.
static constexpr int INTERRUPTS[] = {SIGINT, SIGTERM, SIGHUP};
static struct sigaction callers_actions[std::size(INTERRUPTS)];
// SIGXFSZ is ignored for the run, so that a file-size limit fails the write
// (EFBIG) as a full disk does, said in one line, instead of killing the
// program without a word; and how the caller had it.
static struct sigaction callers_sigxfsz;
// False when an output is written to standard output itself: the text
// screen would land inside it (after a pipe's stream, over a file's start).
static bool text_screen_on_stdout = true;

// --seed, when given.
static std::optional<uint32_t> fixed_seed(const platform_config& config)
{
    return config.has_seed ? std::optional<uint32_t>(config.seed) : std::nullopt;
}

// The run's followers, which the PC calls without naming them: the frame log
// at each frame; the sound's recordings, the WAV file before ffmpeg; the
// clock's, the video frames (through the waits too) before the text log and
// the snapshots.
static void follow_the_run(const platform_config& config)
{
    if (!config.frame_log.empty()) follow_frames(frame_log_write);
    if (!config.record_audio.empty()) follow_sound(audio_recording_take);
    if (!config.record.empty()) follow_sound(recording_add_sound);
    if (recording_video()) follow_clock(recording_take_frames, true);
    if (!config.text_log.empty()) follow_clock(text_log_follow, false);
    if (!config.snapshots.empty()) follow_clock(snapshots_take_due, false);
}

// Everything back to power-on, on the settings' clock. False with a message
// when an output file cannot be created.
static bool reset_machine(const platform_config& config, std::string& error)
{
    show_reset(config);
    clock_reset(config.clock, config.from_ns.has_value());
    followers_reset();
    pacing_reset(config.fps, config.clock);
    keyboard_reset(config.keys);
    sound_reset();
    snapshots_reset(config.snapshots);
    files_reset(config.data_dir);
    machine_reset();
    c_library_reset(fixed_seed(config));
    const std::string stdout_key = standard_output_key();
    text_screen_on_stdout = true;
    for (const named_output& o : output_options(config))
        if (!stdout_key.empty() && output_file_key(o.path) == stdout_key) text_screen_on_stdout = false;
    // Every output is checked before any is created or truncated, so that a
    // run refused for one of them leaves every file as it was; then the
    // recordings, so that a missing ffmpeg leaves no files behind either.
    // Then the outputs of the run's start are opened, all or none (the
    // snapshots are made at their time).
    for (const named_output& o : output_options(config))
        if (!output_creatable(o.path, error)) return false;
    if (!recording_possible(config, error)) return false;
    std::vector<output_to_create> files = {
        {config.frame_log}, {config.text_log}, {config.record_audio}, {config.record_video}, {config.record, false}};
    if (!create_outputs(files, error)) return false;
    // Recording first: a pipe's reader that has gone is an error from then on.
    const bool started = recording_reset(config, take_output(files[3]), error) &&
                         frame_log_open(config.frame_log, take_output(files[0]), error) &&
                         text_log_open(config.text_log, take_output(files[1]), error) &&
                         audio_recording_open(config.record_audio, take_output(files[2]), error);
    close_outputs(files);
    if (started) follow_the_run(config);
    return started;
}

void platform_reset_for_tests(const platform_config& config)
{
    platform_config c = config;
    c.headless = true;
    c.clock = clock_kind::virtual_clock;
    active_backend = &headless_backend();
    interrupt_reset();
    std::string error;
    if (!reset_machine(c, error)) throw std::invalid_argument(error);
}

static void on_interrupt(int) { run_interrupted = true; }

// The interrupts without SA_RESTART, so that a signal also breaks off a
// blocking call; one the caller ignores (nohup, a background job) stays
// ignored. And SIGXFSZ ignored.
static void catch_signals()
{
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(INTERRUPTS); ++i) {
        sigaction(INTERRUPTS[i], nullptr, &callers_actions[i]);
        if (callers_actions[i].sa_handler != SIG_IGN) sigaction(INTERRUPTS[i], &action, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &callers_sigxfsz);
}

static void restore_signals()
{
    for (size_t i = 0; i < std::size(INTERRUPTS); ++i) sigaction(INTERRUPTS[i], &callers_actions[i], nullptr);
    sigaction(SIGXFSZ, &callers_sigxfsz, nullptr);
}

static int run_program(const platform_config& config, dos_entry entry, int argc, char** argv);

int platform_run(const platform_config& config, dos_entry entry, int argc, char** argv)
{
    // Caught before the outputs open: opening a FIFO waits for its reader.
    interrupt_reset();
    catch_signals();
    std::string error;
    active_backend = &headless_backend();
    int status = 0;
    if (!reset_machine(config, error)) {
        // An interrupt that broke off an open is no failure of that output.
        status = run_interrupted.load() ? 130 : 1;
        if (status == 1) std::fprintf(stderr, "%s\n", error.c_str());
    } else {
        const program_run run = [&] { return run_program(config, entry, argc, argv); };
        status = config.headless ? run_headless(config, run) : run_viewer(config, run);
    }
    active_backend = &headless_backend();
    restore_signals();
    return status;
}

// A terminal shows the final text screen in its colours, unless the user
// asks for none (NO_COLOR set and not empty) or the terminal has none
// (TERM=dumb). Where the C library takes every standard stream for a
// terminal but cannot look at it (fstat fails), it gets plain text, as a
// file or pipe would.
static bool colours_on_standard_output()
{
    const char* no_color = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    if ((no_color && *no_color) || (term && std::strcmp(term, "dumb") == 0)) return false;
    struct stat st {};
    return ::isatty(STDOUT_FILENO) == 1 && ::fstat(STDOUT_FILENO, &st) == 0 && S_ISCHR(st.st_mode);
}

// A failed output fails the run, whatever else ended it (an abort's 255, a
// used-up key script's 3), but for an interrupt, even one that came as the
// run was finishing: that run ends 130 as asked, and the output's own line
// says what was lost.
static int with_failed_output(int status) { return status == 130 || run_interrupted.load() ? 130 : 1; }

static bool finish_text_log(std::string& error) { return text_log_close(clock_now_ns(), error); }

// The end of every run: the last sound, frames and snapshots up to the final
// time, the end snapshots, the recordings and logs closed, the final text
// screen on standard output unless an output is there.
static int finish_run(int status)
{
    // A run its viewer's failure cut short has failed, in one line.
    if (const char* failure = run_failure.load(); failure && status == 130) {
        std::fprintf(stderr, "%s\n", failure);
        status = 1;
    }
    try {
        platform_catch_up();
        snapshots_take_end(clock_now_ns());
    } catch (const platform_ended& e) {
        if (!e.message.empty()) std::fprintf(stderr, "%s\n", e.message.c_str());
        if (e.status != 130) status = with_failed_output(status);
    }
    sound_set_source(nullptr, nullptr);
    snapshots_report_missed();
    // Each output is finished whatever became of the others.
    for (bool (*finish)(std::string&) : {audio_recording_close, frame_log_close, finish_text_log, recording_finish}) {
        std::string error;
        if (finish(error)) continue;
        std::fprintf(stderr, "%s\n", error.c_str());
        status = with_failed_output(status);
    }
    if (!text_screen_on_stdout) return status;
    // With SIGPIPE ignored, a reader that has gone shows here, as a failed
    // write; it fails a run that had not failed already.
    const std::string dump = colours_on_standard_output() ? text_dump_ansi() : text_dump();
    const bool written = std::fwrite(dump.data(), 1, dump.size(), stdout) == dump.size();
    if ((std::fflush(stdout) != 0 || !written) && status == 0) {
        std::fprintf(stderr, "velmarik: cannot write the text screen to standard output: %s\n", std::strerror(errno));
        status = 1;
    }
    return status;
}

// The program starts again for a seek, in the same process: the machine as
// at switch-on, keeping the run's settings, the random start it picked and
// the answers the setup screen took; the backend, its viewer and sound
// device go on.
static void restart_for(const platform_config& config, const seek_request& seek)
{
    const int64_t run_ns = clock_now_ns();
    const std::optional<uint32_t> seed = c_library_seed();
    sound_restart();
    show_restart_for(seek);
    clock_restart(config.clock);
    keyboard_restart(run_ns);
    files_reset(config.data_dir);
    machine_reset();
    c_library_reset(seed ? seed : fixed_seed(config));
    active_backend->restarted();
}

// The entry, run again after each seek.
static int run_entry(const platform_config& config, dos_entry entry, int argc, char** argv)
{
    for (;;) {
        try {
            return entry(argc, argv);
        } catch (const show_restart&) {
            restart_for(config, show_take_seek());
        }
    }
}

// Runs the DOS program and finishes the run: returns the exit status, after
// the final text screen has gone to standard output.
static int run_program(const platform_config& config, dos_entry entry, int argc, char** argv)
{
    int status = 0;
    try {
        status = run_entry(config, entry, argc, argv);
    } catch (const platform_ended& e) {
        // An output that an interrupt left incomplete (its reader took no
        // more within the grace) says so; the run ends as interrupted.
        if (!e.message.empty()) std::fprintf(stderr, "%s\n", e.message.c_str());
        status = run_interrupted.load() ? 130 : e.status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmarik: %s\n", e.what());
        status = 1;
    }
    show_program_ends();
    return finish_run(status);
}
