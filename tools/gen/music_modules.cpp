// Writes the two composed modules into the data folder.
#include <cstdio>

#include "mod_format.h"
#include "music.h"
#include "music_songs.h"

// Serialises each song and writes it to its own file, the second only once the first has
// succeeded.
static bool write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered bytes and can fail too, so both results count.
    return std::fclose(f) == 0 && written;
}

bool write_modules(const std::string& dir)
{
    return write_file(dir + "/VELMARIK.06", mod_serialise(compose_starward_drift())) &&
           write_file(dir + "/VELMARIK.01", mod_serialise(compose_glass_horizon()));
}
