// A name is the path's bytes as they are.
#include "platform/host/path_names.h"

std::filesystem::path path_of(const std::string& name) { return name; }

std::string name_of(const std::filesystem::path& path) { return path.string(); }
