// The fuzz targets' machine and data folder.
#include "fuzz_machine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/platform.h"

// The data files written so far, removed at exit with the folder.
static std::set<std::string> written;

static void remove_folder()
{
    // rmdir removes only an empty folder, so the recorded files have to go first.
    for (const std::string& name : written) ::unlink((fuzz_data_folder() + "/" + name).c_str());
    ::rmdir(fuzz_data_folder().c_str());
}

// A harness that cannot set up its input has nothing to report but that.
[[noreturn]] static void give_up(const char* what, const std::string& path)
{
    std::perror((std::string(what) + " " + path).c_str());
    std::abort();
}

const std::string& fuzz_data_folder()
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmarik-fuzz-XXXXXX";
        // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) give_up("cannot make", pattern);
        return pattern;
    }();
    // Registered after folder is built: exit handlers and static destructors run in reverse order,
    // so remove_folder still finds the string alive.
    static const bool cleanup = std::atexit(remove_folder) == 0;
    (void)cleanup;
    return folder;
}

void write_fuzz_data_file(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = fuzz_data_folder() + "/" + name;
    // A set, so a name written again for each input is recorded once.
    written.insert(name);
    // O_TRUNC keeps the tail of a longer earlier input out of a shorter new one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) give_up("cannot write", path);
    // write may accept fewer bytes than asked, so the loop continues from done; size 0 leaves an
    // empty file.
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) give_up("cannot write", path);
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

void fresh_fuzz_machine(const std::vector<scripted_key>& keys)
{
    platform_config config;
    config.headless = true;
    config.clock = clock_kind::virtual_clock;
    config.keys = keys;
    config.data_dir = fuzz_data_folder();
    platform_reset_for_tests(config);
}
