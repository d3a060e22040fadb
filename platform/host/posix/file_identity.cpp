// Files told apart by their device and inode numbers.
#include "platform/host/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

static file_found found(int status, const struct stat& st, std::string& identity)
{
    if (status != 0) return file_found::none;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return file_found::device;
    identity = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    return file_found::file;
}

file_found file_identity(const std::string& path, std::string& identity)
{
    struct stat st {};
    return found(::stat(path.c_str(), &st), st, identity);
}

file_found standard_output_identity(std::string& identity)
{
    struct stat st {};
    return found(::fstat(STDOUT_FILENO, &st), st, identity);
}

file_found program_file_identity(std::string& identity) { return file_identity("/proc/self/exe", identity); }
