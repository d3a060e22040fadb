#include "support/statistics.h"

#include <cstdio>

namespace {

long read_time(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    if (at == std::string::npos) return -1;
    long a = 0;
    long b = 0;
    const char* p = text.c_str() + at + label.size();
    if (std::sscanf(p, "%ld minutes, %ld seconds", &a, &b) == 2) return a * 60 + b;
    if (std::sscanf(p, "%ld seconds", &a) == 1) return a;
    return -1;
}

long read_number(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    long v = -1;
    if (at != std::string::npos) std::sscanf(text.c_str() + at + label.size(), "%ld", &v);
    return v;
}

}  // namespace

statistics_report read_statistics(const std::string& text)
{
    statistics_report r;
    r.animation_seconds = read_time(text, "Total animation run time:  ");
    r.frames = read_number(text, "# frames run:  ");
    r.fps = read_number(text, "Frames/sec:  ");
    r.demo_seconds = read_time(text, "Total demo run time:  ");
    return r;
}
