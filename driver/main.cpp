// The host entry: reads the command line and runs the DOS program on the
// emulated PC. The DOS program sees argv = {"velmarik", START} when START
// was given, else {"velmarik"}.
#include <iostream>
#include <string>
#include <vector>

#include "assets/data_files.h"
#include "driver/3dcube.h"
#include "modplayer/modplayer.h"
#include "platform/command_line_checks.h"
#include "platform/options.h"
#include "platform/pc/standard_descriptors.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    hold_standard_descriptors();
    add_version_line(std::string("libxmp ") + modplayer_version());
    command_line line;
    const int status = parse_command_line(argc, argv, line, std::cout, std::cerr);
    if (status >= 0) return status;
    std::vector<std::string> data_files;
    for (const data_file& file : DATA_FILES) data_files.push_back(file.name);
    if (const int checked = check_command_line(line, data_files, std::cerr); checked >= 0) return checked;
    std::string program = "velmarik";
    char* dos_argv[] = {program.data(), line.start.data(), nullptr};
    if (!line.has_start) dos_argv[1] = nullptr;
    return platform_run(line.config, demo_main, line.has_start ? 2 : 1, dos_argv);
}
