// Telling output names of one file apart from names of different files.
#include "platform/record/output_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/host/file_identity.h"
#include "platform/host/path_names.h"
#include "platform/pc/quoted_name.h"
#include "platform/pc/standard_descriptors.h"

namespace fs = std::filesystem;

// Devices keep nothing of what is written: they never clash.
static std::string key_of(file_found found, const std::string& identity)
{
    return found == file_found::file ? "file " + identity : "";
}

// A symbolic link to a file that does not exist yet: writing the output
// creates the link's target, so that is the name to compare.
static fs::path follow_dangling_links(fs::path path)
{
    // As many links as the kernel follows before it gives up.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
        const fs::path target = fs::read_symlink(path, error);
        if (error) return path;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

std::string creation_name(const std::string& name) { return name_of(follow_dangling_links(path_of(name))); }

std::string output_file_key(const std::string& name)
{
    std::string identity;
    if (const file_found f = file_identity(name, identity); f != file_found::none) return key_of(f, identity);
    const fs::path path = follow_dangling_links(path_of(name));
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (const file_found f = file_identity(name_of(folder), identity); f != file_found::none)
        return key_of(f, identity) + " " + name_of(path.filename());
    // No folder to create it in: the output fails when it opens, and until
    // then the name is all there is.
    std::error_code error;
    return "name " + name_of(fs::absolute(path, error).lexically_normal());
}

std::string standard_output_key()
{
    std::string identity;
    return key_of(standard_output_identity(identity), identity);
}

std::string program_file_key()
{
    std::string identity;
    return key_of(program_file_identity(identity), identity);
}

// The descriptor of this process that `name` reaches through the kernel's
// links to it (/dev/stdout, /dev/fd/N, /proc/self/fd/N, a link to one of
// them); -1 for any other name.
static int descriptor_named(const std::string& name)
{
    std::error_code error;
    const fs::path own = fs::path("/proc") / std::to_string(::getpid()) / "fd";
    fs::path path = fs::absolute(path_of(name), error);
    for (int hops = 0; hops < 40 && !error; ++hops) {
        const fs::path folder = fs::weakly_canonical(path.parent_path(), error);
        const std::string file = name_of(path.filename());
        if (folder == own && !file.empty() && file.find_first_not_of("0123456789") == std::string::npos &&
            file.size() < 10)
            return std::stoi(file);
        if (!fs::is_symlink(fs::symlink_status(path, error))) return -1;
        const fs::path target = fs::read_symlink(path, error);
        path = target.is_absolute() ? target : folder / target;
    }
    return -1;
}

// Asked of the file system rather than tried, so that nothing is created or
// truncated before every output has passed.
bool output_creatable(const std::string& name, std::string& error)
{
    struct stat st {};
    int failure = 0;
    if (standard_descriptor_held(descriptor_named(name))) {
        failure = EBADF;
    } else if (::stat(name.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            failure = EISDIR;
        else if (::access(name.c_str(), W_OK) != 0)
            failure = errno;
    } else if (errno != ENOENT) {
        failure = errno;
    } else {
        const fs::path folder = follow_dangling_links(path_of(name)).parent_path();
        if (::access(folder.empty() ? "." : name_of(folder).c_str(), W_OK | X_OK) != 0) failure = errno;
    }
    if (failure == 0) return true;
    error = "velmarik: cannot create " + quoted_name(name) + ": " + std::strerror(failure);
    return false;
}
