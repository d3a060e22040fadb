#include "support/program_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "support/files.h"
#include "support/scratch_folder.h"

extern char** environ;

namespace {

// The path of a program named without a folder, from PATH; empty when it
// is not there.
std::string on_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (size_t from = 0; from <= dirs.size();) {
        size_t to = dirs.find(':', from);
        if (to == std::string::npos) to = dirs.size();
        const std::string candidate = (to > from ? dirs.substr(from, to - from) : ".") + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        from = to + 1;
    }
    return "";
}

// The program to exec: a path as given, a name from PATH.
std::string program_path(const std::string& program)
{
    if (program.empty()) return VELMARIK_BINARY;
    if (program.find('/') != std::string::npos) return program;
    const std::string found = on_path(program);
    return found.empty() ? program : found;
}

std::string name_of(const std::string& variable) { return variable.substr(0, variable.find('=')); }

std::vector<std::string> environment_with(const std::vector<std::string>& changes)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        bool changed = false;
        for (const std::string& c : changes) changed = changed || name_of(c) == name_of(*e);
        if (!changed) env.push_back(*e);
    }
    for (const std::string& c : changes)
        if (c.find('=') != std::string::npos) env.push_back(c);
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

void set_signal(int sig, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
}

}  // namespace

pid_t start_program(const program_call& call, int out, int err, bool on_terminal)
{
    std::vector<std::string> args = call.args;
    args.insert(args.begin(), program_path(call.program));
    std::vector<std::string> env = environment_with(call.env);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid > 0 && !on_terminal) ::setpgid(pid, pid);  // as the child does: whichever comes first
    if (pid != 0) return pid;
    // The child: only async-signal-safe calls from here to the exec.
    // It dies with the test, so that no run outlives a crashed test.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(126);
    if (on_terminal) {
        ::setsid();
        ::ioctl(out, TIOCSCTTY, 0);
        ::dup2(out, STDIN_FILENO);
    } else {
        ::setpgid(0, 0);
        const int none = ::open("/dev/null", O_RDONLY);
        ::dup2(none, STDIN_FILENO);
    }
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::close_range(3, ~0U, 0);
    for (const int fd : call.closed) ::close(fd);
    set_signal(SIGINT, SIG_DFL);
    set_signal(SIGTERM, SIG_DFL);
    set_signal(SIGPIPE, call.ignore_sigpipe ? SIG_IGN : SIG_DFL);
    set_signal(SIGXFSZ, SIG_DFL);
    if (call.file_size_limit > 0) {
        const rlimit limit{static_cast<rlim_t>(call.file_size_limit), static_cast<rlim_t>(call.file_size_limit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (call.open_files_limit > 0) {
        const rlimit limit{static_cast<rlim_t>(call.open_files_limit), static_cast<rlim_t>(call.open_files_limit)};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!call.dir.empty() && ::chdir(call.dir.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

int exit_status(int wait_status)
{
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return -1;
}

program_result run_program(const program_call& call)
{
    program_result result;
    const scratch_folder scratch("run");
    if (scratch.path.empty()) return result;
    const std::string out_file = scratch.path + "/stdout";
    const std::string err_file = scratch.path + "/stderr";
    int pipe_ends[2] = {-1, -1};
    int out = -1;
    if (call.out == output_reader::file) {
        out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } else if (call.out == output_reader::full) {
        out = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    } else if (::pipe2(pipe_ends, O_CLOEXEC) == 0) {
        out = pipe_ends[1];
        if (call.out == output_reader::gone) ::close(pipe_ends[0]);
    }
    const int err = call.err_into_out ? out : ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = out >= 0 && err >= 0 ? start_program(call, out, err) : -1;
    ::close(out);
    if (err != out) ::close(err);
    if (pid < 0) return result;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(call.time_limit_s);
    auto left_ms = [&] {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<int64_t>(left.count(), 0));
    };
    if (call.out == output_reader::first_line) {
        for (char c = 0; c != '\n';) {
            pollfd p{pipe_ends[0], POLLIN, 0};
            if (::poll(&p, 1, left_ms()) <= 0 || ::read(pipe_ends[0], &c, 1) != 1) break;
            result.out += c;
        }
        ::close(pipe_ends[0]);
    }
    int raw = 0;
    while (::waitpid(pid, &raw, WNOHANG) == 0) {
        if (left_ms() == 0) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
            result.status = TIMED_OUT;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (result.status != TIMED_OUT) result.status = exit_status(raw);
    if (call.out == output_reader::file) result.out = read_file(out_file);
    if (!call.err_into_out) result.err = read_file(err_file);
    return result;
}

bool program_installed(const std::string& name) { return !on_path(name).empty(); }

void expect_no_sanitizer_report(const std::string& err)
{
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error"})
        EXPECT_EQ(err.find(report), std::string::npos) << err;
}

std::string asan_options_with(const std::string& more)
{
    const char* now = std::getenv("ASAN_OPTIONS");
    return "ASAN_OPTIONS=" + (now && *now ? std::string(now) + ":" : std::string()) + more;
}

std::string this_executable()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}
