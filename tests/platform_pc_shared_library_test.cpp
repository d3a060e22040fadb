// The shared library a symbol comes from, by the name the dynamic loader
// found for it: that name, in the folder of the file the kernel has mapped
// for the symbol's code, is that very file.
#include "platform/pc/shared_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <xmp.h>

#include <filesystem>
#include <string>

#include "support/mapped_files.h"

namespace {

namespace fs = std::filesystem;

TEST(SharedLibraryFile, NamesTheFileEachSymbolIsLoadedFrom)
{
    const struct {
        const char* symbol;
        const char* file_starts;  // the library's name up to its version
    } cases[] = {
        {"xmp_create_context", "libxmp.so"},
        {"cos", "libm.so"},
        {"getpid", "libc.so"},
    };
    // Used here, libxmp is a library this test loads, as the program does.
    xmp_free_context(xmp_create_context());
    for (const auto& c : cases) {
        const std::string file = shared_library_file(c.symbol);
        EXPECT_EQ(file.rfind(c.file_starts, 0), 0u) << c.symbol << ": " << file;
        EXPECT_EQ(file.find('/'), std::string::npos) << c.symbol << ": " << file;
        const fs::path mapped = mapped_file(::dlsym(RTLD_DEFAULT, c.symbol));
        ASSERT_FALSE(mapped.empty()) << c.symbol;
        std::error_code error;
        EXPECT_TRUE(fs::equivalent(mapped.parent_path() / file, mapped, error))
            << c.symbol << ": " << file << " is not " << mapped << " " << error.message();
    }
}

TEST(SharedLibraryFile, IsEmptyForASymbolNoLoadedFileExports)
{
    EXPECT_EQ(shared_library_file("velmarik_no_such_symbol"), "");
}

}  // namespace
