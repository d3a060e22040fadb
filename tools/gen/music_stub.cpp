// Placeholder until the module writer lands: writes empty modules.
#include <cstdio>

#include "music.h"

bool write_modules(const std::string& dir) {
    for (const char* n : {"01", "06"}) {
        FILE* f = std::fopen((dir + "/VELMARIK." + n).c_str(), "wb");
        if (!f) return false;
        std::fclose(f);
    }
    return true;
}
