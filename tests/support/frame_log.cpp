#include "support/frame_log.h"

#include <sstream>

#include "driver/pass_steps.h"

const std::vector<std::string> PASS_PARTS = [] {
    std::vector<std::string> parts;
    for (const pass_step& step : pass_steps)
        if (step.part) parts.push_back(step.part);
    return parts;
}();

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
