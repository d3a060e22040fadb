// What the platform's files use of POSIX that MinGW-w64's C library lacks,
// given in Windows' terms. Included first into every file of the Windows
// build (cmake/windows.cmake), so that shared code stays the same on every
// host. What Windows cannot do at all is said beside each piece.
#pragma once
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <csignal>

// A handle the program opens is not inherited by ffmpeg.
#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif
// Windows' files do not block on open; a named pipe is no file here.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
// A Windows console is no controlling terminal to take.
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef S_ISBLK
#define S_ISBLK(m) 0
#endif

// Windows has no terminal hang-up and no SIGPIPE (a write to a pipe whose
// reader has gone fails with EPIPE or EINVAL): numbers no Windows signal
// uses, which sigaction() accepts and never delivers. A closed console
// window, a log-off or a shutdown arrive as SIGHUP (posix_signals.cpp).
#define SIGHUP 1
#define SIGPIPE 13
#define SIGXFSZ 25

using sigset_t = int;
struct sigaction {
    void (*sa_handler)(int);
    sigset_t sa_mask;
    int sa_flags;
};
#define SA_RESTART 0
inline int sigemptyset(sigset_t* set)
{
    *set = 0;
    return 0;
}
// The handlers of SIGINT (Ctrl+C), SIGBREAK (Ctrl+Break, taken as SIGINT),
// SIGTERM and SIGHUP (the console closed); others are kept but never called.
int sigaction(int signal, const struct sigaction* action, struct sigaction* previous);

inline struct tm* localtime_r(const time_t* t, struct tm* result)
{
    return localtime_s(result, t) == 0 ? result : nullptr;
}

// Windows' C library sees no symbolic links.
inline int lstat(const char* path, struct stat* st) { return stat(path, st); }

// fcntl's F_GETFD (whether a descriptor is open) and F_DUPFD_CLOEXEC (a
// copy not inherited by a child); no other command.
#define F_GETFD 1
#define F_DUPFD_CLOEXEC 1030
int fcntl(int fd, int command, ...);

// A write at `offset` that leaves the file position where it was.
ssize_t pwrite(int fd, const void* data, size_t count, off_t offset);
