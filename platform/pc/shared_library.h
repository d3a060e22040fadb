// The host's shared libraries, as its dynamic loader loaded them: for the
// credits, which name the file the music player comes from.
#pragma once
#include <string>

// The file name, without its folder, of the file from which the dynamic
// loader takes `symbol`: the name it found (a link is not followed, so
// libxmp.so.4 stays libxmp.so.4). "" when no loaded file exports the
// symbol, as when the program was linked with the library itself.
std::string shared_library_file(const char* symbol);
