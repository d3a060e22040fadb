// A name is UTF-8; the path holds it as UTF-16.
#include "platform/host/path_names.h"

#include "platform/host/windows/wide.h"

std::filesystem::path path_of(const std::string& name) { return wide(name); }

std::string name_of(const std::filesystem::path& path) { return utf8(path.wstring()); }
