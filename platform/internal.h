// The platform's internal joints: what its files call of one another. Not
// for the DOS program.
#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/keyscript.h"
#include "platform/platform.h"

// --- pc/clock.cpp -----------------------------------------------------------

// Restarts the active clock at 0: virtual (time moves only through waits)
// or real (the host's steady clock).
void clock_reset(clock_kind kind);
// Host steady-clock nanoseconds at which the active clock reads `ns`.
int64_t clock_host_deadline_ns(int64_t ns);
// Lets the active clock reach `ns`: the virtual clock jumps there, the real
// one sleeps until then (or until what the ports owe is paid, when later).
// Runs the advance hooks (platform_poll) afterwards.
void clock_wait_until(int64_t ns);
// Called at every platform call: ends the run when it was interrupted, runs
// what is due at the present time (scripted keys, headless sound, snapshots)
// and lets the window backend show the machine.
void platform_poll();
// The end of a run, interrupted or not: what is due at the present time but
// the scripted keys, so that the recordings end where the run did.
void platform_catch_up();
// What follows the clock up to `now_ns`: the sound where it is rendered
// along the clock, and the recorded video frames. platform_poll runs it, and
// every wait of the program on the real clock at least every 10 ms while
// anything takes it (a recording, a viewer that plays the sound rendered
// along the clock).
void recorders_follow_clock(int64_t now_ns);
// When a wait until the host steady-clock time `deadline_ns` (none: for
// ever) wakes, so that the recorders follow the clock meanwhile.
std::optional<int64_t> follow_wake_ns(std::optional<int64_t> deadline_ns);
// Refresh k of the mode-13h display starts at k * 14368000000 / 1007 ns.
int64_t refresh_start(int64_t k);
// The first refresh start strictly after `ns`, and the refresh holding `ns`.
int64_t next_refresh_after(int64_t ns);
int64_t refresh_index(int64_t ns);
// True while the vertical retrace that opens each refresh runs.
bool refresh_in_retrace(int64_t ns);
// The machine spends `ns` (port accesses): the virtual clock moves on by
// it and polls when that passes a refresh start; the real one owes it and
// sleeps it off once it owes a millisecond, or at the next wait, so the
// host never busy-waits for it.
void clock_spend(int64_t ns);
// The real clock stood still for the last `ns` of host time (a hidden page
// holds the machine): it reads now what it read then.
void clock_hold(int64_t ns);
// floor(a * b / c) without overflow, for non-negative a, b and positive c.
int64_t mul_div_floor(int64_t a, int64_t b, int64_t c);

// Set by SIGINT, SIGTERM or SIGHUP (caught by platform_run for the whole
// run) or the window's close button: the next platform call unwinds the
// program with status 130, and waits return early.
extern std::atomic<bool> run_interrupted;
// Set when the run is cut short because its viewer failed (the display's
// connection broke): the line the run then ends with, and status 1 instead
// of 130.
extern std::atomic<const char*> run_failure;
// Ends the run as failed with `message` at the next platform call, as an
// interrupt does (any thread).
void fail_run(const char* message);

// --- pc/keyboard.cpp --------------------------------------------------------

// Empties the keyboard and installs the key script, in time order.
void keyboard_reset(std::vector<scripted_key> script);
// Puts one keystroke into the BIOS buffer (from the window's thread too);
// false when the buffer was full and the key was dropped.
bool keyboard_push(uint8_t ascii, uint8_t scan);
// Moves the scripted keys whose time has come into the buffer.
void keyboard_release_due(int64_t now_ns);
// True when a code is waiting (any thread).
bool keyboard_has_code();
// The time of the next scripted key still to come.
std::optional<int64_t> keyboard_next_script_time();

// --- pc/sound.cpp -----------------------------------------------------------

// No source, nothing rendered yet, no recording.
void sound_reset();
// Fills `frames` stereo frames from the installed source, or with silence.
// The caller holds the audio lock (the device callback does).
void sound_pull(int16_t* out, int frames);
// True while a source is installed: the sound rendered along the clock is
// more than silence.
bool sound_has_source();
// Headless: renders the samples between the last position and `now_ns`
// (sample n lies at n / 48000 s), into the recording when there is one.
// Throws platform_ended when the recording cannot be written.
void sound_render_until(int64_t now_ns);
// Starts recording the headless sound to a WAV file; false with a message.
bool sound_start_recording(const std::string& path, std::string& error);
// Completes the recording (the header gets its sizes); false with a message.
bool sound_finish_recording(std::string& error);

// --- record/snapshot.cpp ----------------------------------------------------

void snapshots_reset(const std::vector<snapshot_request>& requests);
// Writes every snapshot whose time has come and that is not written yet.
// Throws platform_ended when a file cannot be written.
void snapshots_take_due(int64_t now_ns);
// Warns about snapshots whose time the run never reached.
void snapshots_report_missed();

// --- record/recording.cpp ---------------------------------------------------

// Ends any earlier recording, then opens the --record-video file and checks
// that --record's ffmpeg exists; false with a message.
bool recording_reset(const platform_config& config, std::string& error);
// True when the sound is recorded (--record-audio or --record): it is then
// rendered along the clock in both backends, and the window plays that.
bool recording_sound();
// True when video frames are recorded (--record-video or --record).
bool recording_video();
// Writes a frame for every refresh that started by `now_ns` and has none
// yet. Throws platform_ended when an output cannot be written.
void recording_take_frames(int64_t now_ns);
// Hands rendered sound to --record's ffmpeg. Throws platform_ended when it
// stopped reading.
void recording_add_sound(const int16_t* samples, int frames);
// Closes the outputs, waiting for ffmpeg; false with a message.
bool recording_finish(std::string& error);

// --- record/frame_log.cpp ---------------------------------------------------

// Opens the frame log (an empty path: none); false with a message.
bool frame_log_open(const std::string& path, std::string& error);
// Writes the line of the frame on the screen now, when there is a log.
// Throws platform_ended when it cannot be written.
void frame_log_write(const char* part, int frame, int64_t d_frames);
// Closes it; false with a message when its writing failed.
bool frame_log_close(std::string& error);

// --- pc/files.cpp -----------------------------------------------------------

// Chooses the data folder: `option` (--data) when given, else the first of
// the current directory, <executable's folder>/data, the installed data
// folder as seen from the executable's folder (../share/velmarik) and the
// installed data folder that holds VELMARIK.10. When none does, the first
// failed file_open names them all. Closes every open file.
void files_reset(const std::string& option);
// The folder files_reset chooses for `option`, chosen alike without
// touching the files of the run.
std::string data_folder_for(const std::string& option);

// --- pc/program_folder.cpp -------------------------------------------------

// The running program's folder, or "" when it is unknown.
std::string program_folder();

// --- platform.cpp -----------------------------------------------------------

// Runs the DOS program and finishes the run: returns the exit status, after
// the final text screen has gone to standard output.
int platform_run_entry(dos_entry entry, int argc, char** argv);
