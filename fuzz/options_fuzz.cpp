// The command line on any arguments: the input is split into arguments at
// every newline and NUL byte, after the program's name. The parser must end
// in one of its three ways: run (with settings that hold together), print
// the help or the version, or one usage error line followed by the usage.
// When it runs, the DOS program's start number is converted as the driver
// converts it. Nothing is started: the settings name files to create.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/options.h"
#include "platform/pc/c_library.h"
#include "platform/pc/keyscript.h"

static void fail(const char* what)
{
    std::fprintf(stderr, "options_fuzz: %s\n", what);
    std::abort();
}

static bool ends_in_png(const std::string& name)
{
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& ch : tail) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return tail == ".png";
}

static void check_settings(const command_line& line)
{
    const platform_config& c = line.config;
    if (c.clock == clock_kind::virtual_clock && !c.headless) fail("a virtual clock with a window");
    if (c.fps < 0 || c.fps > 100000) fail("frames per second out of range");
    if (c.record_width < 16 || c.record_width > 3840 || c.record_width % 2 != 0 || c.record_height < 16 ||
        c.record_height > 2400 || c.record_height % 2 != 0)
        fail("a recording size out of range");
    for (size_t i = 1; i < c.keys.size(); ++i)
        if (c.keys[i].time_ns < c.keys[i - 1].time_ns) fail("scripted keys out of time order");
    for (const snapshot_request& s : c.snapshots)
        if (s.path.empty() || !(s.seconds >= 0)) fail("a snapshot without a file or time");
    if (line.has_start) demo::atoi(line.start.c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> args = {"velmarik"};
    std::string arg;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n' || data[i] == '\0') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    if (size > 0) args.push_back(arg);
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);

    command_line line;
    std::ostringstream out;
    std::ostringstream err;
    const int status = parse_command_line(static_cast<int>(args.size()), argv.data(), line, out, err);
    if (status == -1) {
        if (!out.str().empty() || !err.str().empty()) fail("a run with something printed");
        check_settings(line);
    } else if (status == 0) {
        if (out.str().empty() || !err.str().empty()) fail("help or version without its text");
    } else if (status == 2) {
        const std::string e = err.str();
        if (!out.str().empty() || e.compare(0, 10, "velmarik: ") != 0 || e.find('\n') == std::string::npos ||
            e.substr(e.find('\n') + 1) != usage_text())
            fail("a usage error without its line and the usage");
    } else {
        fail("an exit status other than -1, 0 and 2");
    }
    return 0;
}
