#include "support/scratch_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

scratch_folder::scratch_folder(const std::string& what)
{
    std::string name = ::testing::TempDir() + "velmarik-" + what + "-XXXXXX";
    if (::mkdtemp(name.data())) path = name;
}

scratch_folder::~scratch_folder()
{
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}
