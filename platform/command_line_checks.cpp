// Checking the command line against the host's files.
#include "platform/command_line_checks.h"

#include <filesystem>
#include <ostream>
#include <utility>

#include "platform/host/path_names.h"
#include "platform/pc/files_internal.h"
#include "platform/pc/quoted_name.h"
#include "platform/record/output_files.h"

std::vector<named_output> output_options(const platform_config& c)
{
    std::vector<named_output> outputs;
    for (const option_row& o : option_table())
        if (o.writes)
            for (std::string& path : o.writes(c)) outputs.push_back({o.name, std::move(path)});
    return outputs;
}

// Checked on the host's files rather than on the names, since "a",
// "./a", a link to it and a linked folder holding it all write one file,
// which exists or not. Neither may an output be a file the run reads: a
// data file, which it would destroy, or the program itself.
static int check_outputs(const platform_config& c, const std::vector<std::string>& data_files, std::ostream& err)
{
    const std::vector<named_output> outputs = output_options(c);
    std::vector<std::string> keys;
    for (const named_output& o : outputs) keys.push_back(output_file_key(o.path));
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t j = i + 1; j < outputs.size(); ++j)
            if (!keys[i].empty() && keys[i] == keys[j])
                return write_usage_error(err, std::string(outputs[i].option) + " " + quoted_name(outputs[i].path) +
                                                  " and " + outputs[j].option + " " + quoted_name(outputs[j].path) +
                                                  " name the same file");
    std::vector<std::pair<std::string, std::string>> read;  // what the run reads: its key, and what it is
    const std::string folder = data_folder_for(c.data_dir);
    for (const std::string& name : data_files) {
        const std::string path = folder + "/" + name;
        read.push_back({output_file_key(path), "the data file " + quoted_name(path)});
    }
    read.push_back({program_file_key(), "the program itself"});
    for (size_t i = 0; i < outputs.size(); ++i)
        for (const auto& [key, what] : read)
            if (!keys[i].empty() && keys[i] == key)
                return write_usage_error(err, std::string(outputs[i].option) + " " + quoted_name(outputs[i].path) +
                                                  " would overwrite " + what);
    return -1;
}

int check_command_line(const command_line& line, const std::vector<std::string>& data_files, std::ostream& err)
{
    const std::string& dir = line.config.data_dir;
    if (!dir.empty()) {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(path_of(dir), error);
        if (!std::filesystem::exists(status))
            return write_usage_error(err, "bad value for --data: " + quoted_name(dir) + " (no such folder)");
        if (!std::filesystem::is_directory(status))
            return write_usage_error(err, "bad value for --data: " + quoted_name(dir) + " (not a folder)");
    }
    return check_outputs(line.config, data_files, err);
}
