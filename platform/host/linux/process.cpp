// A child process fed through pipes, in POSIX terms: started without a shell
// (posix_spawnp with an argument vector), its pipes dup'ed to descriptors 3
// and on, in a process group of its own so that Ctrl+C reaches only us, the
// signals the program handles or ignores back at their defaults, its
// standard error into an anonymous file.
#include "platform/host/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

extern char** environ;

// The most pipes a child gets.
static constexpr int MAX_PIPES = 4;

struct child_process {
    pid_t pid = -1;
    int pipe_count = 0;
    int pipes[MAX_PIPES] = {-1, -1, -1, -1};
    // An anonymous file holding the child's standard error, or -1 (then it
    // shares ours).
    int errors = -1;
    // Readable once the child has ended, where the kernel has them; -1
    // otherwise, and the wait looks again every little while.
    int ended = -1;
};

bool program_on_path(const char* name)
{
    const char* env = std::getenv("PATH");
    const std::string path = env ? env : "/usr/bin:/bin";
    size_t from = 0;
    for (;;) {
        const size_t colon = path.find(':', from);
        const std::string dir = path.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
        // An empty entry is the current directory.
        const std::string file = (dir.empty() ? std::string(".") : dir) + "/" + name;
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) return false;
        from = colon + 1;
    }
}

// A pipe whose ends sit above the descriptors the child is given, closed on
// exec; the write end does not block.
static bool make_pipe(int& read_end, int& write_end)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read_end = ::fcntl(fds[0], F_DUPFD_CLOEXEC, 10);
    write_end = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    ::close(fds[0]);
    ::close(fds[1]);
    if (read_end < 0 || write_end < 0 || ::fcntl(write_end, F_SETFL, O_NONBLOCK) != 0) {
        if (read_end >= 0) ::close(read_end);
        if (write_end >= 0) ::close(write_end);
        read_end = write_end = -1;
        return false;
    }
    return true;
}

// An anonymous file for the child's standard error, above the descriptors
// the child is given too; -1 when there is none.
static int make_errors_file()
{
    const int fd = ::memfd_create("child-errors", MFD_CLOEXEC);
    if (fd < 0) return -1;
    const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return high;
}

child_process* child_start(const std::vector<std::string>& args, int pipes, std::string& error)
{
    auto* c = new child_process;
    c->pipe_count = pipes;
    c->errors = make_errors_file();
    int read_ends[MAX_PIPES] = {-1, -1, -1, -1};
    bool made = pipes <= MAX_PIPES;
    for (int i = 0; made && i < pipes; ++i) made = make_pipe(read_ends[i], c->pipes[i]);
    if (!made) {
        error = std::string("cannot make the pipes to ") + args[0] + ": " + std::strerror(errno);
        for (int fd : read_ends)
            if (fd >= 0) ::close(fd);
        child_free(c);
        return nullptr;
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    for (int i = 0; i < pipes; ++i) posix_spawn_file_actions_adddup2(&actions, read_ends[i], 3 + i);
    if (c->errors >= 0) posix_spawn_file_actions_adddup2(&actions, c->errors, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // SIGXFSZ too: the program ignores it for itself, and the child meets a
    // file-size limit as it would under the shell.
    for (const int s : {SIGPIPE, SIGINT, SIGTERM, SIGXFSZ}) sigaddset(&defaults, s);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const int spawned = posix_spawnp(&c->pid, args[0].c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < pipes; ++i) ::close(read_ends[i]);
    if (spawned != 0) {
        c->pid = -1;
        error = "cannot start " + args[0] + ": " + std::strerror(spawned);
        child_free(c);
        return nullptr;
    }
    c->ended = static_cast<int>(::syscall(SYS_pidfd_open, c->pid, 0));
    return c;
}

pipe_state child_write(child_process* c, int i, const uint8_t* data, size_t size, size_t& sent)
{
    const int fd = c->pipes[i];
    if (fd < 0) return pipe_state::closed;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            sent += done;
            return n < 0 && errno == EAGAIN ? pipe_state::open : pipe_state::closed;
        }
    }
    sent += done;
    return pipe_state::open;
}

void child_wait_writable(child_process* c, unsigned pipes, int ms)
{
    pollfd fds[MAX_PIPES];
    nfds_t n = 0;
    for (int i = 0; i < c->pipe_count; ++i)
        if (pipes >> i & 1 && c->pipes[i] >= 0) fds[n++] = {c->pipes[i], POLLOUT, 0};
    ::poll(fds, n, ms);
}

void child_close_pipe(child_process* c, int i)
{
    if (c->pipes[i] >= 0) ::close(c->pipes[i]);
    c->pipes[i] = -1;
}

static std::string ending_of(int status)
{
    if (WIFSIGNALED(status))
        return "it was killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    if (WEXITSTATUS(status) != 0) return "it exited with status " + std::to_string(WEXITSTATUS(status));
    return "";
}

bool child_wait(child_process* c, int ms, std::string& ending)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(c->pid, &status, WNOHANG);
        if (r == c->pid) {
            c->pid = -1;
            ending = ending_of(status);
            return true;
        }
        if (r < 0 && errno != EINTR) {
            ending = std::string("it could not be waited for: ") + std::strerror(errno);
            c->pid = -1;
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd fd{c->ended, POLLIN, 0};
        ::poll(&fd, c->ended >= 0 ? 1 : 0, static_cast<int>(c->ended >= 0 ? left : std::min<long long>(left, 50)));
    }
}

void child_kill(child_process* c)
{
    if (c->pid <= 0) return;
    // SIGKILL also ends a stopped process.
    ::kill(c->pid, SIGKILL);
    int status = 0;
    while (::waitpid(c->pid, &status, 0) < 0 && errno == EINTR) {}
    c->pid = -1;
}

std::string child_errors(const child_process* c)
{
    char said[1024];
    const ssize_t n = c->errors >= 0 ? ::pread(c->errors, said, sizeof said, 0) : 0;
    return std::string(said, n > 0 ? static_cast<size_t>(n) : 0);
}

void child_free(child_process* c)
{
    for (int i = 0; i < MAX_PIPES; ++i) child_close_pipe(c, i);
    if (c->errors >= 0) ::close(c->errors);
    if (c->ended >= 0) ::close(c->ended);
    delete c;
}
