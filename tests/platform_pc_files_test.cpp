// The data files: the data folder's choice, reading, seeking and the
// failures that must not crash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/pc/files.h"
#include "support/files.h"
#include "support/scratch_folder.h"
#include "support/test_machine.h"

namespace {

// The data folder holds one file of ten digits, so each byte equals its offset, and a directory
// named like a data file.
class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_file(scratch / "VELMARIK.10", "0123456789");
        ::mkdir((scratch / "VELMARIK.99").c_str(), 0755);
        reset_test_machine("", dir);
    }
    // Returns the machine to its default set-up, so later tests don't go on using this folder.
    void TearDown() override { reset_test_machine(); }

    // Must stay above dir, which refers to its path: members are initialised in the order of
    // declaration.
    const scratch_folder scratch{"files"};
    const std::string& dir = scratch.path;
};

TEST_F(Files, ReadsSeeksAndReportsTheEnd)
{
    EXPECT_EQ(data_file_path("VELMARIK.10"), dir + "/VELMARIK.10");
    const int h = file_open("VELMARIK.10");
    ASSERT_GE(h, 0);
    char buf[16] = {};
    EXPECT_EQ(file_read(h, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    // Two before the end of ten bytes is offset 8, so the next read asks for 16 and gets 2, and
    // the one after it gets 0, the sign of the end.
    EXPECT_EQ(file_seek(h, -2, SEEK_END), 8);
    EXPECT_EQ(file_read(h, buf, sizeof buf), 2);
    EXPECT_EQ(std::string(buf, 2), "89");
    EXPECT_EQ(file_read(h, buf, sizeof buf), 0);
    EXPECT_EQ(file_seek(h, 1, SEEK_SET), 1);
    EXPECT_EQ(file_seek(h, 2, SEEK_CUR), 3);
    // A target before the start fails with -1.
    EXPECT_EQ(file_seek(h, -5, SEEK_SET), -1);
    file_close(h);
}

TEST_F(Files, MissingFilesAndDirectoriesDoNotOpen)
{
    EXPECT_EQ(file_open("VELMARIK.08"), -1);
    // POSIX lets a directory be opened for reading, so file_open has to refuse it itself.
    EXPECT_EQ(file_open("VELMARIK.99"), -1);
}

TEST_F(Files, WrongHandlesFailQuietly)
{
    char buf[4];
    EXPECT_EQ(file_read(-1, buf, 4), -1);
    EXPECT_EQ(file_read(1, buf, 4), -1);  // never the host's standard output
    EXPECT_EQ(file_seek(12345, 0, SEEK_SET), -1);
    const int h = file_open("VELMARIK.10");
    file_close(h);
    EXPECT_EQ(file_read(h, buf, 4), -1);
    // Closing a handle a second time must do no harm.
    file_close(h);
}

// A handle from before the reset must not reach a file afterwards.
TEST_F(Files, ResetClosesOpenFiles)
{
    const int h = file_open("VELMARIK.10");
    ASSERT_GE(h, 0);
    reset_test_machine("", dir);
    char buf[4];
    EXPECT_EQ(file_read(h, buf, 4), -1);
}

TEST_F(Files, CurrentFolderWithTheDataComesFirstWithoutDataOption)
{
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    // Called inside the folder and without a path, this drops the one chosen in SetUp.
    reset_test_machine();
    const std::string path = data_file_path("VELMARIK.01");
    const int h = file_open("VELMARIK.10");
    // Back to the old folder before the checks, so that a failing one can't leave later tests in
    // the wrong place.
    ASSERT_EQ(::chdir(here), 0);
    EXPECT_EQ(path, "./VELMARIK.01");
    EXPECT_GE(h, 0);
    file_close(h);
}

}  // namespace
