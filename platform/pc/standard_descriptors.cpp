// Keeping the standard descriptors' numbers taken.
#include "platform/pc/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/host/null_device.h"

// Which of 0, 1 and 2 were closed at the start and are held.
static bool held[3] = {false, false, false};

bool standard_descriptor_held(int fd) { return fd >= 0 && fd < 3 && held[fd]; }

void hold_standard_descriptors()
{
    // In order, so that each open takes the lowest free number, the one
    // that is closed.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) >= 0) continue;
        // Without O_CLOEXEC: a child started from here finds the number
        // taken as well.
        const int null = ::open(null_device(), fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
        held[fd] = null >= 0;
    }
}
