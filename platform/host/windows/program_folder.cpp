// The running program's folder, from Windows (GetModuleFileNameW), in UTF-8
// with forward slashes, as the rest of the program writes paths.
#include <windows.h>

#include <vector>

#include "platform/host/program_folder.h"
#include "platform/host/windows/wide.h"

std::string program_folder()
{
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0) return "";
        if (n < name.size()) {
            name.resize(n);
            break;
        }
        name.resize(name.size() * 2);
    }
    std::string path = utf8(std::wstring(name.data(), name.size()));
    for (char& c : path)
        if (c == '\\') c = '/';
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    path.resize(slash);
    return path;
}
