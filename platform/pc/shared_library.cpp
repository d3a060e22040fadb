// Shared libraries through the dynamic loader (glibc's dlsym and dladdr).
// Looked up by name: the address of a library function taken in a program
// built without position-independent code is a stub in the program itself.
#include "platform/pc/shared_library.h"

#include <dlfcn.h>

std::string shared_library_file(const char* symbol)
{
    const void* address = ::dlsym(RTLD_DEFAULT, symbol);
    Dl_info info{};
    if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "";
    const std::string path = info.dli_fname;
    return path.substr(path.rfind('/') + 1);
}
