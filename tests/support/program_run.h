// Running a program as a child process (the built velmarik, a tool, or this
// test executable again) and collecting its exit status and what it printed.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// How the child's standard output is read.
enum class output_reader {
    file,        // all of it, through a file
    first_line,  // a pipe whose reader leaves after the first line, like `| head -1`
    gone,        // a pipe whose reader left before the program started
    full,        // /dev/full: every write fails as on a full disk
};

// One child to run. Standard input is /dev/null unless it runs on a
// terminal; SIGINT, SIGTERM, SIGPIPE and SIGXFSZ are as a shell leaves them for a
// foreground command, and no signal is blocked.
struct program_call {
    std::vector<std::string> args;  // after the program's name
    std::string program;            // a path, or a name looked up on PATH; empty: the built velmarik
    std::string dir;                // the working folder; empty: this process's
    std::vector<std::string> env;   // "NAME=value" set, "NAME" removed, over this process's environment
    bool ignore_sigpipe = false;    // as under some shells and services
    // Bytes (0: none), as `ulimit -f` sets it: SIGXFSZ comes as a shell
    // leaves it (its default kills), and a write past the limit fails
    // (EFBIG) where it is ignored.
    long file_size_limit = 0;
    long open_files_limit = 0;  // descriptors the child may hold at once (RLIMIT_NOFILE); 0: as this process
    std::vector<int> closed;    // standard descriptors (0, 1, 2) the child starts with closed, as `2>&-` does
    // For run_program: how standard output is read, whether standard error
    // goes with it, and after how long the child is killed, with every
    // process it started.
    output_reader out = output_reader::file;
    bool err_into_out = false;
    int time_limit_s = 300;
};

struct program_result {
    int status = -1;  // its exit status, 128 + the signal that ended it, or TIMED_OUT
    std::string out;  // standard output (with standard error when err_into_out)
    std::string err;
};

// The status of a child killed at its time limit.
constexpr int TIMED_OUT = -2;

// Runs `call` to its end.
program_result run_program(const program_call& call);

// Starts `call` with standard output and error on the open descriptors
// `out` and `err`; standard input is /dev/null, or with `on_terminal` `out`
// is a pseudo-terminal that the child also reads and has as the controlling
// terminal of a session of its own, as a shell starts a command. The child
// leads a process group of its own. Its pid, or -1.
pid_t start_program(const program_call& call, int out, int err, bool on_terminal = false);

// A waitpid status as program_result gives it: the exit status, or 128 +
// the signal.
int exit_status(int wait_status);

// A failure for every AddressSanitizer, LeakSanitizer or
// UndefinedBehaviorSanitizer report in a child's standard error.
void expect_no_sanitizer_report(const std::string& err);

// The ASAN_OPTIONS entry of a child's environment: this process's options
// followed by `more` (e.g. "detect_leaks=0").
std::string asan_options_with(const std::string& more);

// Whether a program of that name is on PATH (tests that need a tool skip
// without it).
bool program_installed(const std::string& name);

// The path of this test executable.
std::string this_executable();
