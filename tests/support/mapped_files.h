// The files this process has mapped, as Linux's /proc/self/maps lists them.
#pragma once
#include <string>

// The path of the file mapped at `address`, as the kernel names it (links
// followed: libxmp.so.4.5.0, not libxmp.so.4); "" when no file is mapped
// there.
std::string mapped_file(const void* address);
