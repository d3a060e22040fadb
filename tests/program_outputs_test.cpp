// The program's outputs when something goes wrong: a run refused for one
// output, at its checks or as the outputs open (no descriptor or inode left,
// an interrupt at a FIFO), leaves every file as it was; a failed output ends
// the run with status 1 and one line giving its reason, a snapshot it could
// not finish removed; names with newlines, control bytes and bytes that do
// not print in the locale stay on that line; a closed standard descriptor is
// taken by no output; a stalled ffmpeg does not hold up the end of an
// interrupted run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/options.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/text_lines.h"
#include "support/wav.h"

namespace fs = std::filesystem;

namespace {

// Runs the program headless on the virtual clock in `dir` with `extra`, by
// default with the test data and the keys of a silent pass; past
// `size_limit` bytes (0: none) a write fails as on a full disk.
program_result run_in(const std::string& dir, const std::vector<std::string>& extra, long size_limit = 0)
{
    program_call call;
    const auto given = [&](const char* option) { return std::find(extra.begin(), extra.end(), option) != extra.end(); };
    run_choices choices;
    if (given("--keys")) choices.keys.clear();
    if (given("--data")) choices.data.clear();
    call.args = headless_run(extra, choices);
    call.dir = dir;
    call.file_size_limit = size_limit;
    call.time_limit_s = 120;
    return run_program(call);
}

// The files of a folder and what they hold.
std::map<std::string, std::string> contents(const std::string& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = e.is_directory() ? "(a folder)" : read_file(e.path());
    return files;
}

// Each output in turn names a folder that does not exist, while the others
// name files that hold an earlier run's work: the run is refused before any
// output is opened, and every file is as it was.
TEST(RefusedRun, LeavesEveryFileAsItWas)
{
    const struct {
        const char* option;
        const char* value;  // the output that cannot be made
        const char* name;
    } bad[] = {
        {"--frame-log", "nowhere/f.txt", "nowhere/f.txt"},    {"--snapshot", "100:nowhere/s.png", "nowhere/s.png"},
        {"--snapshot", "100:old.y4m/s.png", "old.y4m/s.png"}, {"--record-audio", "nowhere/a.wav", "nowhere/a.wav"},
        {"--record-video", "nowhere/v.y4m", "nowhere/v.y4m"}, {"--record", "nowhere/r.mkv", "nowhere/r.mkv"},
    };
    const std::vector<std::pair<std::string, std::string>> good = {{"--frame-log", "old.txt"},
                                                                   {"--snapshot", "1:old.png"},
                                                                   {"--record-audio", "old.wav"},
                                                                   {"--record-video", "old.y4m"}};
    for (const auto& b : bad) {
        const scratch_folder scratch("outputs");
        std::vector<std::string> args = {b.option, b.value, "--record-size", "16x16"};
        for (const auto& [option, value] : good) {
            if (option == b.option) continue;
            const std::string file = value.substr(value.find(':') + 1);
            write_file(scratch / file, "an earlier run's " + file + "\n");
            args.insert(args.end(), {option, value});
        }
        const auto before = contents(scratch.path);
        const program_result run = run_in(scratch.path, args);
        EXPECT_EQ(run.status, 1) << b.value;
        // ffmpeg, when it is missing, is what the line names.
        const std::string cause = std::string(b.option) == "--record" && !program_installed("ffmpeg")
                                      ? "--record needs ffmpeg"
                                      : std::string("cannot create '") + b.name + "': ";
        EXPECT_EQ(line_count(run.err), 1u) << run.err;
        EXPECT_NE(run.err.find(cause), std::string::npos) << run.err;
        EXPECT_EQ(contents(scratch.path), before) << b.value;
    }
}

// A log whose last lines do not fit on the disk: status 1 and the reason,
// after a normal end and after an abort (which ends 255 when nothing
// failed). The last lines go out as the log is closed.
TEST(FailedOutput, EndsWithStatus1AndItsReason)
{
    const struct {
        const char* keys;
        int status_without_failure;
    } endings[] = {{"5:enter 6:n", 0}, {"5:enter 6:n 30:alt+esc", 255}};
    const struct {
        const char* option;
        const char* name;
        const char* quoted;
    } logs[] = {{"--frame-log", "f.txt", "'f.txt'"}, {"--text-log", "t\x1b.txt", "'t'$'\\033''.txt'"}};
    for (const auto& e : endings) {
        for (const auto& log : logs) {
            const scratch_folder scratch("outputs");
            const std::vector<std::string> args = {"--keys", e.keys, log.option, log.name};
            const program_result whole = run_in(scratch.path, args);
            ASSERT_EQ(whole.status, e.status_without_failure) << whole.err;
            const long size = static_cast<long>(read_file(scratch / log.name).size());
            const program_result cut = run_in(scratch.path, args, size - 1);
            EXPECT_EQ(cut.status, 1) << e.keys << " " << log.option;
            EXPECT_EQ(cut.err,
                      "velmarik: cannot write " + std::string(log.quoted) + ": " + std::strerror(EFBIG) + "\n");
        }
    }
}

// A snapshot that does not fit on the disk says why and leaves no file.
TEST(FailedOutput, ASnapshotItCouldNotFinishIsRemoved)
{
    const scratch_folder scratch("outputs");
    const program_result run = run_in(scratch.path, {"--snapshot", "1:s.png"}, 200);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "velmarik: cannot write 's.png': " + std::string(std::strerror(EFBIG)) + "\n");
    EXPECT_FALSE(fs::exists(scratch / "s.png"));
}

// A name with a newline, control bytes or quotes is quoted as GNU tools
// quote it: every message stays one line that a shell reads back. Each name
// is a PNG file in a folder that does not exist at first.
TEST(Messages, NamesWithControlBytesStayOnOneLine)
{
    const struct {
        const char* name;
        const char* quoted;
    } names[] = {
        {"a\nb/s.png", "'a'$'\\n''b/s.png'"},
        {"\x1b[2J\r/s.png", "''$'\\033''[2J'$'\\r''/s.png'"},
        {"it's/s.png", "\"it's/s.png\""},
        {"it's\t$x/s.png", "'it'\\''s'$'\\t''$x/s.png'"},
    };
    for (const auto& n : names) {
        const scratch_folder scratch("outputs");
        const std::string name = n.name;
        const std::string quoted = n.quoted;
        const struct {
            std::vector<std::string> args;
            std::string line;  // the whole of standard error, or the usage error's first line
            bool usage;
        } cases[] = {
            {{"--frame-log", name}, "velmarik: cannot create " + quoted + ": No such file or directory", false},
            {{"--frame-log", name, "--snapshot", "1:" + name},
             "velmarik: --frame-log " + quoted + " and --snapshot " + quoted + " name the same file",
             true},
            {{"--data", name}, "velmarik: bad value for --data: " + quoted + " (no such folder)", true},
            {{"1", name}, "velmarik: unexpected argument " + quoted, true},
            {{"--snapshot", "999:" + name},
             "velmarik: no snapshot " + quoted + ": the run ended before 999.000 s",
             false},
        };
        for (const auto& c : cases) {
            // The last case needs the folder.
            if (&c == &cases[4]) fs::create_directories(scratch / fs::path(name).parent_path().string());
            const program_result run = run_in(scratch.path, c.args);
            const std::string first = run.err.substr(0, run.err.find('\n'));
            EXPECT_EQ(first, c.line);
            if (c.usage)
                EXPECT_EQ(run.err.substr(first.size() + 1), usage_text());
            else
                EXPECT_EQ(line_count(run.err), 1u) << run.err;
        }
    }
}

// The children of process `pid`.
std::vector<pid_t> children_of(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<pid_t> pids;
    for (pid_t child = 0; in >> child;) pids.push_back(child);
    return pids;
}

// Waits up to `seconds` for `pid` to end; its wait status, or -1 when it
// is still running.
int wait_for(pid_t pid, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int raw = 0;
        if (::waitpid(pid, &raw, WNOHANG) == pid) return raw;
        if (std::chrono::steady_clock::now() > until) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Bytes that are not printable characters in the user's locale are
// escaped, whatever locale the program runs in itself: in the C locale
// every byte from 0x80 on, in UTF-8 invalid sequences and characters that
// do not print (U+009B, the terminal's CSI), each byte as an octal escape.
TEST(Messages, BytesThatDoNotPrintInTheLocaleAreEscaped)
{
    const struct {
        const char* locale;
        const char* value;
        const char* quoted;
    } cases[] = {
        {"C",
         "a\xc2\x9b"
         "2J",
         "'a'$'\\302\\233''2J'"},
        {"C.UTF-8",
         "a\xc2\x9b"
         "2J",
         "'a'$'\\302\\233''2J'"},
        {"C", "caf\xc3\xa9", "'caf'$'\\303\\251'"},
        {"C.UTF-8", "caf\xc3\xa9", "'caf\xc3\xa9'"},
        {"C.UTF-8",
         "\xff\xfe"
         "x",
         "''$'\\377\\376''x'"},
        {"C.UTF-8", "a\xc3", "'a'$'\\303'"},
        {"C.UTF-8", "it's \xc3\xa9", "\"it's \xc3\xa9\""},
    };
    for (const auto& c : cases) {
        program_call call;
        call.args = {"--fps", c.value};
        call.env = {std::string("LC_ALL=") + c.locale};
        const program_result run = run_program(call);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
                  std::string("velmarik: bad value for --fps: ") + c.quoted + " (0 to 100000)")
            << c.locale;
    }
}

// A copy of the test data without VELMARIK.12, whose absence the run warns
// about on standard error.
void copy_data_but_one(const std::string& to)
{
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(VELMARIK_TEST_DATA_DIR))
        if (e.path().filename() != "VELMARIK.12") fs::copy_file(e.path(), to + "/" + e.path().filename().string());
}

// With a standard descriptor closed (`2>&-`, `>&-`, `<&-`), the first file
// the program opens would take its number and get what is written there:
// the warnings, the text screen. Every output holds what it holds with the
// descriptor open; the warnings are lost with standard error, and the text
// screen fails as a write to a closed standard output does.
TEST(ClosedStandardDescriptor, NoOutputTakesItsPlace)
{
    const std::vector<std::string> outputs = {"f.txt", "t.txt", "a.wav", "v.y4m"};
    const auto run_closing = [&](std::vector<int> closed) {
        const scratch_folder scratch("outputs");
        copy_data_but_one(scratch / "data");
        program_call call;
        call.args = headless_run({"--frame-log", "f.txt", "--text-log", "t.txt", "--record-audio", "a.wav",
                                  "--record-video", "v.y4m", "--record-size", "16x16"},
                                 {.data = "data"});
        call.dir = scratch.path;
        call.closed = closed;
        call.time_limit_s = 120;
        const program_result run = run_program(call);
        std::map<std::string, std::string> files;
        for (const std::string& o : outputs) files[o] = read_file(scratch / o);
        return std::make_pair(run, files);
    };
    const auto [open_run, open_files] = run_closing({});
    ASSERT_EQ(open_run.status, 0) << open_run.err;
    ASSERT_NE(open_run.err.find("VELMARIK.12"), std::string::npos) << open_run.err;
    const struct {
        int fd;
        int status;
        std::string err;
    } cases[] = {
        {0, 0, open_run.err},
        {1, 1,
         open_run.err + "velmarik: cannot write the text screen to standard output: " + std::strerror(EBADF) + "\n"},
        {2, 0, ""},
    };
    for (const auto& c : cases) {
        const auto [run, files] = run_closing({c.fd});
        EXPECT_EQ(run.status, c.status) << "descriptor " << c.fd << " closed: " << run.err;
        EXPECT_EQ(run.err, c.err) << "descriptor " << c.fd << " closed";
        for (const std::string& o : outputs)
            EXPECT_TRUE(files.at(o) == open_files.at(o)) << o << " differs with descriptor " << c.fd << " closed";
    }
}

// An output named after the closed descriptor (/dev/stdout with standard
// output closed) is refused, as it is without the descriptor, rather than
// written where nothing keeps it.
TEST(ClosedStandardDescriptor, AnOutputNamedAfterItIsRefused)
{
    const scratch_folder scratch("outputs");
    fs::create_symlink("/dev/fd/1", scratch / "out");
    for (const char* name : {"/dev/stdout", "/proc/self/fd/1", "out"}) {
        program_call call;
        call.args = headless_run({"--frame-log", name});
        call.dir = scratch.path;
        call.closed = {1};
        const program_result run = run_program(call);
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_EQ(run.err, "velmarik: cannot create '" + std::string(name) + "': " + std::strerror(EBADF) + "\n");
    }
}

// What a refused run must leave: every file of the folder as it was before.
void expect_as_before(const std::map<std::string, std::string>& before, const std::string& dir)
{
    const auto now = contents(dir);
    EXPECT_EQ(now.size(), before.size());
    for (const auto& [name, content] : before) {
        ASSERT_TRUE(now.count(name)) << name << " is gone";
        EXPECT_TRUE(now.at(name) == content) << name << " changed";
    }
    for (const auto& entry : now) EXPECT_TRUE(before.count(entry.first)) << entry.first << " was made";
}

// The outputs of the creation tests: some hold an earlier run's work, one is
// new.
const std::vector<std::string> earlier_outputs = {"--frame-log",    "f.txt",   "--text-log",     "old-t.txt",
                                                  "--record-audio", "old.wav", "--record-video", "old.y4m",
                                                  "--record-size",  "16x16"};

std::map<std::string, std::string> write_earlier_work(const scratch_folder& scratch)
{
    for (const char* file : {"old-t.txt", "old.wav", "old.y4m"})
        write_file(scratch / file, std::string("an earlier run's ") + file + "\n");
    return contents(scratch.path);
}

// An output that cannot be opened once the checks have passed (here: one
// descriptor too few for the four) still leaves every file as it was: the
// outputs are opened without being emptied, and emptied only once all are
// open; a file made on the way is removed.
TEST(OutputCreation, AFailureLeavesEveryFileAsItWas)
{
    const scratch_folder scratch("outputs");
    const auto before = write_earlier_work(scratch);
    program_call call;
    call.args = headless_run(earlier_outputs);
    call.dir = scratch.path;
    call.open_files_limit = 3 + 3;
    call.time_limit_s = 120;
    const program_result run = run_program(call);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(line_count(run.err), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("velmarik: cannot create '", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(std::string("': ") + std::strerror(EMFILE) + "\n"), std::string::npos) << run.err;
    expect_as_before(before, scratch.path);
}

// The same when the run is interrupted while a FIFO's open waits for its
// reader: status 130, every other file as it was.
TEST(OutputCreation, AnInterruptWhileOpeningLeavesEveryFileAsItWas)
{
    const scratch_folder scratch("outputs");
    const auto before = write_earlier_work(scratch);
    ASSERT_EQ(::mkfifo((scratch / "p.wav").c_str(), 0644), 0);
    std::vector<std::string> args = earlier_outputs;
    *std::find(args.begin(), args.end(), "old.wav") = "p.wav";
    program_call call;
    call.args = headless_run(args);
    call.dir = scratch.path;
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = start_program(call, null, null);
    ::close(null);
    ASSERT_GT(pid, 0);
    // Blocked in the open of p.wav: the only open that waits.
    const std::string blocked_in_open = std::to_string(SYS_openat) + " ";
    bool blocked = false;
    for (int i = 0; i < 1000 && !blocked; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        blocked = read_file("/proc/" + std::to_string(pid) + "/syscall").rfind(blocked_in_open, 0) == 0;
    }
    EXPECT_TRUE(blocked) << "never waited in an open";
    ::kill(pid, SIGINT);
    const int raw = wait_for(pid, 10);
    if (raw < 0) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        FAIL() << "still running 10 s after SIGINT";
    }
    EXPECT_EQ(exit_status(raw), 130);
    // p.wav is a FIFO, which `contents` cannot read: compared apart.
    struct stat st {};
    EXPECT_TRUE(::lstat((scratch / "p.wav").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    ::unlink((scratch / "p.wav").c_str());
    expect_as_before(before, scratch.path);
}

// A disk without a free inode, a tmpfs mounted with nr_inodes=2 and filled
// (this needs root; elsewhere the test is skipped): the output that cannot be
// created is named with the reason, and every other file is as it was.
TEST(OutputCreation, AFullDiskLeavesEveryFileAsItWas)
{
    const scratch_folder scratch("outputs");
    const std::string disk = scratch / "noino";
    fs::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "nr_inodes=2") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    struct unmount {
        std::string at;
        ~unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmounted_at_end{disk};
    // What inodes are left (one, on some kernels) go to files of ours.
    for (int i = 0; i < 10; ++i) {
        const int fd = ::open((disk + "/filler-" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) break;
        ::close(fd);
    }
    const auto disk_before = contents(disk);
    std::vector<std::string> targets = {"--record-audio", "--record-video"};
    if (program_installed("ffmpeg")) targets.push_back("--record");
    for (const std::string& target : targets) {
        const std::string file = target == "--record" ? "noino/n.mkv" : "noino/n.wav";
        const auto before = write_earlier_work(scratch);
        std::vector<std::string> args = earlier_outputs;
        if (target == "--record")
            args.insert(args.end(), {"--record", file});
        else
            *(std::find(args.begin(), args.end(), target) + 1) = file;
        program_call call;
        call.args = headless_run(args);
        call.dir = scratch.path;
        call.time_limit_s = 120;
        const program_result run = run_program(call);
        EXPECT_EQ(run.status, 1) << target;
        EXPECT_EQ(run.err, "velmarik: cannot create '" + file + "': " + std::strerror(ENOSPC) + "\n");
        expect_as_before(before, scratch.path);
        expect_as_before(disk_before, disk);
    }
}

// ffmpeg stopped (SIGSTOP) while it is sent a full-size recording: the
// program waits for it, as it must for a slow encoder, but SIGTERM still
// ends the run at once with 130. The WAV is finished, and one line says the
// video is incomplete. (The promise is half a second; a hang is what this
// catches.)
TEST(StalledFfmpeg, DoesNotHoldUpAnInterruptedRun)
{
    if (!program_installed("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    const scratch_folder scratch("outputs");
    program_call call;
    call.args = headless_run({"--record", "r.mkv", "--record-audio", "a.wav"}, {.clock = "real"});
    call.dir = scratch.path;
    const std::string err_path = scratch / "err.txt";
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = start_program(call, null, err);
    ::close(null);
    ::close(err);
    ASSERT_GT(pid, 0);
    // ffmpeg once it has begun the file.
    pid_t ffmpeg = -1;
    for (int i = 0; i < 1000 && ffmpeg < 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::vector<pid_t> children = children_of(pid);
        if (!children.empty() && fs::exists(scratch / "r.mkv") && fs::file_size(scratch / "r.mkv") > 0)
            ffmpeg = children[0];
    }
    ASSERT_GT(ffmpeg, 0) << read_file(err_path);
    ::kill(ffmpeg, SIGSTOP);
    // A second of frames fills the pipes and the backlog the program keeps.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ::kill(pid, SIGTERM);
    const int raw = wait_for(pid, 10);
    if (raw < 0) {
        ::kill(-pid, SIGKILL);
        ::kill(ffmpeg, SIGKILL);
        ::kill(ffmpeg, SIGCONT);
        ::waitpid(pid, nullptr, 0);
        FAIL() << "still running 10 s after SIGTERM";
    }
    EXPECT_EQ(exit_status(raw), 130);
    EXPECT_EQ(read_file(err_path),
              "velmarik: the video file 'r.mkv' is incomplete: ffmpeg did not take the rest of the recording within "
              "250 ms of the interrupt\n");
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(ffmpeg))) << "ffmpeg left behind";
    const wav_file wav = parse_wav(read_file(scratch / "a.wav"));
    ASSERT_EQ(wav.problem, "");
    ASSERT_GT(wav.data_bytes, 0u);
    EXPECT_EQ(wav.data_size, wav.data_bytes) << "the WAV was not finished";
}

}  // namespace
