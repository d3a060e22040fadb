// The data files: the data folder's choice and DOS-like handles on host
// file descriptors, read-only.
#include "platform/pc/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "platform/host/program_folder.h"
#include "platform/pc/files_internal.h"
#include "platform/pc/quoted_name.h"

#ifndef VELMARIK_DATADIR
#define VELMARIK_DATADIR "/usr/share/velmarik"
#endif
// The installed data folder seen from the installed program's folder, so
// that a staged (DESTDIR) or moved installation finds its data too.
#ifndef VELMARIK_DATADIR_FROM_BINDIR
#define VELMARIK_DATADIR_FROM_BINDIR "../share/velmarik"
#endif

// The folder the data files are read from.
static std::string data_dir = ".";
// Open handles and their descriptors. Handles start at 5, after DOS's
// standard devices, and are never host descriptors themselves, so a wrong
// handle cannot reach another file.
static std::map<int, int> open_files;
// The next handle to give out.
static int next_handle = 5;
// The folders searched in vain when none held the data (empty otherwise),
// and whether a failed open has said so yet.
static std::string searched;
static bool search_reported = false;
// The data files warned about in this run.
static std::set<std::string> warned;

static bool is_file(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The data folder for --data `option`, and the folders searched in vain
// when none held the data (empty otherwise).
static std::string choose_data_folder(const std::string& option, std::string& searched_in_vain)
{
    searched_in_vain.clear();
    if (!option.empty()) return option;
    // The current directory, data/ beside the program (a build), the
    // installed folder beside the program, the installed folder.
    std::vector<std::string> candidates = {"."};
    if (const std::string dir = program_folder(); !dir.empty()) {
        candidates.push_back(dir + "/data");
        candidates.push_back(dir + "/" VELMARIK_DATADIR_FROM_BINDIR);
    }
    // A build installed nowhere (the Windows zip) has no installed folder.
    const std::string installed = *VELMARIK_DATADIR ? VELMARIK_DATADIR : ".";
    if (*VELMARIK_DATADIR) candidates.push_back(installed);
    for (const std::string& c : candidates) {
        if (is_file(c + "/VELMARIK.10")) {
            searched_in_vain.clear();
            return c;
        }
        searched_in_vain +=
            (searched_in_vain.empty() ? "" : ", ") + (c == "." ? "the current directory" : quoted_name(c));
    }
    return installed;
}

std::string data_folder_for(const std::string& option)
{
    std::string ignored;
    return choose_data_folder(option, ignored);
}

void files_reset(const std::string& option)
{
    for (const auto& [handle, fd] : open_files) ::close(fd);
    open_files.clear();
    next_handle = 5;
    search_reported = false;
    warned.clear();
    data_dir = choose_data_folder(option, searched);
}

std::string data_file_path(const char* name) { return data_dir + "/" + name; }

void data_file_warning(const char* name, const std::string& text)
{
    if (warned.insert(name).second) std::fprintf(stderr, "velmarik: %s\n", text.c_str());
}

int file_open(const char* name)
{
    // O_NONBLOCK: a FIFO in a file's place must not hang the open (regular
    // files ignore the flag).
    const int fd = ::open(data_file_path(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (!searched.empty() && !search_reported) {
            std::fprintf(stderr, "velmarik: no data files found; looked in %s (--data DIR names the folder)\n",
                         searched.c_str());
            search_reported = true;
        }
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    const int handle = next_handle++;
    open_files[handle] = fd;
    return handle;
}

static int descriptor(int handle)
{
    const auto it = open_files.find(handle);
    return it == open_files.end() ? -1 : it->second;
}

long file_seek(int handle, long offset, int whence)
{
    const int fd = descriptor(handle);
    if (fd < 0) return -1;
    return static_cast<long>(::lseek(fd, offset, whence));
}

int file_read(int handle, void* buf, unsigned count)
{
    const int fd = descriptor(handle);
    if (fd < 0) return -1;
    if (count > INT_MAX) count = INT_MAX;
    for (;;) {
        const ssize_t n = ::read(fd, buf, count);
        if (n >= 0) return static_cast<int>(n);
        if (errno != EINTR) return -1;
    }
}

void file_close(int handle)
{
    const int fd = descriptor(handle);
    if (fd < 0) return;
    ::close(fd);
    open_files.erase(handle);
}
