// Opening the run's outputs all or none.
#include "platform/record/output_creation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/host/file_identity.h"
#include "platform/pc/interrupt.h"
#include "platform/pc/quoted_name.h"
#include "platform/record/output_files.h"

// A file the run made: its name, and its identity, so that a file put in
// its place meanwhile is not the one removed.
struct made_file {
    std::string path;
    std::string identity;
};

static void remove_made(const made_file& m)
{
    std::string now;
    if (file_identity(m.path, now) == file_found::file && now == m.identity) ::unlink(m.path.c_str());
}

// Opens an existing output as it is, or creates it; false with errno.
static bool open_output(output_to_create& o, std::vector<made_file>& made)
{
    // A file made or removed by another between the two tries is tried
    // again, a few times.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // An interrupt between two opens ends the run as one during an
        // open does.
        if (run_interrupted.load()) {
            errno = EINTR;
            return false;
        }
        struct stat st {};
        if (o.keep_open) {
            o.fd = ::open(o.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (o.fd >= 0) return true;
        } else if (::stat(o.path.c_str(), &st) == 0) {
            return true;
        }
        if (errno != ENOENT) return false;
        const std::string name = creation_name(o.path);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            std::string identity;
            file_identity(name, identity);
            made.push_back({name, identity});
            if (o.keep_open)
                o.fd = fd;
            else
                ::close(fd);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool create_outputs(std::vector<output_to_create>& outputs, std::string& error)
{
    std::vector<made_file> made;
    const output_to_create* failed = nullptr;
    int cause = 0;
    for (output_to_create& o : outputs) {
        if (o.path.empty() || open_output(o, made)) continue;
        failed = &o;
        cause = errno;
        break;
    }
    // All are open: the files that held something are emptied.
    for (output_to_create& o : outputs) {
        struct stat st {};
        if (failed || o.fd < 0 || ::fstat(o.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) continue;
        if (::ftruncate(o.fd, 0) == 0) continue;
        failed = &o;
        cause = errno;
    }
    if (!failed) return true;
    error = "velmarik: cannot create " + quoted_name(failed->path) + ": " + std::strerror(cause);
    close_outputs(outputs);
    for (const made_file& m : made) remove_made(m);
    return false;
}

int take_output(output_to_create& output) { return std::exchange(output.fd, -1); }

void close_outputs(std::vector<output_to_create>& outputs)
{
    for (output_to_create& o : outputs)
        if (o.fd >= 0) ::close(take_output(o));
}
