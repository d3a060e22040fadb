#include "support/mapped_files.h"

#include <cstdint>
#include <fstream>
#include <sstream>

std::string mapped_file(const void* address)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    // START-END PERMS OFFSET DEV INODE [PATH]
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        uintptr_t start = 0;
        uintptr_t end = 0;
        char dash = 0;
        std::string perms, offset, dev, inode, path;
        fields >> std::hex >> start >> dash >> end >> perms >> offset >> dev >> inode;
        std::getline(fields >> std::ws, path);
        if (at >= start && at < end) return path.rfind('/', 0) == 0 ? path : "";
    }
    return "";
}
