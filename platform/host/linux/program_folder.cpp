// The running program's folder, from Linux's /proc. A build whose program
// is run by another (node runs the WebAssembly one) has its own file.
#include <unistd.h>

#include <climits>

#include "platform/host/program_folder.h"

std::string program_folder()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    path.resize(slash);
    return path;
}
