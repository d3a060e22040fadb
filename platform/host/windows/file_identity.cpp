// Files told apart by their volume's serial number and their file index
// (Windows' C library gives every file inode 0); the console, NUL and pipes
// are devices.
#include "platform/host/file_identity.h"

#include <windows.h>

#include <vector>

#include "platform/host/windows/wide.h"

static file_found found(HANDLE h, std::string& identity)
{
    const DWORD type = GetFileType(h);
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) return file_found::device;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) return file_found::none;
    identity = std::to_string(info.dwVolumeSerialNumber) + ":" +
               std::to_string((static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
    return file_found::file;
}

file_found file_identity(const std::string& path, std::string& identity)
{
    // No access asked for: reading the identity opens even a file in use;
    // FILE_FLAG_BACKUP_SEMANTICS opens folders too.
    const HANDLE h = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return file_found::none;
    const file_found f = found(h, identity);
    CloseHandle(h);
    return f;
}

file_found standard_output_identity(std::string& identity)
{
    const HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
    if (h == INVALID_HANDLE_VALUE || h == nullptr) return file_found::none;
    return found(h, identity);
}

file_found program_file_identity(std::string& identity)
{
    std::vector<wchar_t> name(32768);
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0 || n >= name.size()) return file_found::none;
    return file_identity(utf8(std::wstring(name.data(), n)), identity);
}
