#include "support/frame_log.h"

#include <sstream>

const std::vector<std::string> PASS_PARTS = {"space_trip",   "flying_carpet", "z_tunnel",
                                             "vector_balls", "vball_tarnex",  "light_cube",
                                             "wire_cube",    "wire_pyramid",  "credits"};

std::vector<std::string> parts_in_frame_log(const std::string& log)
{
    std::vector<std::string> parts;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const std::string part = line.substr(0, line.find(' '));
        if (parts.empty() || parts.back() != part) parts.push_back(part);
    }
    return parts;
}
