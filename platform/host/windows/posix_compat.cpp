// The POSIX pieces of posix/ in Windows' terms.
#include <windows.h>

#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <sys/uio.h>

#include "platform/host/windows/console.h"

// Before main: the parent's console, then every file the program opens, and
// its standard output and error, in binary mode, as on POSIX. msvcrt's
// default text mode would end a data file at its first 0x1A byte and write
// newlines as CR LF, so the logs, the recordings and the final text screen
// would differ from every other build's. (The console takes a bare LF as a
// new line.) Here, since this file is always linked in.
static bool posix_streams()
{
    attach_console();
    _fmode = _O_BINARY;
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}
static const bool streams = posix_streams();

ssize_t pwrite(int fd, const void* data, size_t count, off_t offset)
{
    const __int64 position = _lseeki64(fd, 0, SEEK_CUR);
    if (position < 0 || _lseeki64(fd, offset, SEEK_SET) < 0) return -1;
    const int n = _write(fd, data, static_cast<unsigned>(count));
    const int saved = errno;
    _lseeki64(fd, position, SEEK_SET);
    errno = saved;
    return n;
}

int fcntl(int fd, int command, ...)
{
    const intptr_t handle = _get_osfhandle(fd);
    if (handle == -1) {
        errno = EBADF;
        return -1;
    }
    if (command == F_GETFD) return 0;
    if (command != F_DUPFD_CLOEXEC) {
        errno = EINVAL;
        return -1;
    }
    const int copy = _dup(fd);
    if (copy >= 0) SetHandleInformation(reinterpret_cast<HANDLE>(_get_osfhandle(copy)), HANDLE_FLAG_INHERIT, 0);
    return copy;
}

ssize_t writev(int fd, const struct iovec* parts, int count)
{
    ssize_t total = 0;
    for (int i = 0; i < count; ++i) {
        const int n = _write(fd, parts[i].iov_base, static_cast<unsigned>(parts[i].iov_len));
        if (n < 0) return total > 0 ? total : -1;
        total += n;
        if (static_cast<size_t>(n) < parts[i].iov_len) break;
    }
    return total;
}

// The handlers sigaction() was given, by signal number.
static constexpr int SIGNALS = 32;
static void (*handlers[SIGNALS])(int) = {};
// Whether the console's events are routed to them yet.
static bool console_routed = false;

static void call(int signal)
{
    void (*handler)(int) = handlers[signal];
    if (handler != SIG_DFL && handler != SIG_IGN && handler) handler(signal);
}

// Runs on a thread of its own. Ctrl+C and Ctrl+Break are SIGINT; a closed
// console, a log-off or a shutdown SIGHUP, after which Windows ends the
// process once this returns (within a few seconds), so it waits for the
// program to finish its files and exit by itself.
static BOOL WINAPI on_console_event(DWORD event)
{
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        if (handlers[SIGINT] == SIG_DFL || !handlers[SIGINT]) return FALSE;
        call(SIGINT);
        return TRUE;
    }
    if (handlers[SIGHUP] == SIG_DFL || !handlers[SIGHUP]) return FALSE;
    call(SIGHUP);
    Sleep(INFINITE);
    return TRUE;
}

int sigaction(int signal, const struct sigaction* action, struct sigaction* previous)
{
    if (signal <= 0 || signal >= SIGNALS) {
        errno = EINVAL;
        return -1;
    }
    if (previous) *previous = {handlers[signal] ? handlers[signal] : SIG_DFL, 0, 0};
    if (!action) return 0;
    handlers[signal] = action->sa_handler;
    if (signal == SIGTERM) std::signal(SIGTERM, action->sa_handler);
    if ((signal == SIGINT || signal == SIGHUP) && !console_routed) {
        SetConsoleCtrlHandler(on_console_event, TRUE);
        console_routed = true;
    }
    return 0;
}
