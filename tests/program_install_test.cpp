// Installing: `cmake --install` of this build into a staging folder
// (DESTDIR, as packagers do) puts the program, its data, the man page, the
// desktop entry, its metainfo and icons in their places; the installed
// program finds its data from any directory, and one without data says where
// it looked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "assets/data_files.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs `program` with `args`; what it printed, both outputs together.
program_result run_tool(const std::string& program, const std::vector<std::string>& args)
{
    program_call call;
    call.program = program;
    call.args = args;
    call.err_into_out = true;
    return run_program(call);
}

// `text` cut at each `sep`.
std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find(sep, at), text.size());
        parts.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// An installation directory as configured, below the staging folder.
fs::path staged(const fs::path& root, const std::string& dir)
{
    const fs::path d(dir);
    return root / (d.is_absolute() ? d : fs::path(VELMARIK_INSTALL_PREFIX) / d).relative_path();
}

class Install : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        staging = std::make_unique<scratch_folder>("install");
        root = staging->path;
        program_call install;
        install.program = VELMARIK_CMAKE_COMMAND;
        install.args = {"--install", VELMARIK_BUILD_DIR};
        install.env = {"DESTDIR=" + root.string()};
        installed = !staging->path.empty() && run_program(install).status == 0;
    }
    static void TearDownTestSuite() { staging.reset(); }

    void SetUp() override { ASSERT_TRUE(installed) << "cmake --install failed"; }

    static fs::path bin() { return staged(root, VELMARIK_INSTALL_BINDIR) / "velmarik"; }
    static fs::path data() { return staged(root, VELMARIK_INSTALL_DATADIR); }
    static fs::path share() { return staged(root, VELMARIK_INSTALL_SHAREDIR); }

    // A fresh empty folder in the staging area.
    static fs::path empty_dir(const std::string& name)
    {
        const fs::path dir = root / "elsewhere" / name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        return dir;
    }

    // Runs `program` in `dir` for a reproducible headless pass; its status,
    // with standard error in `err`.
    static int run_pass(const fs::path& program, const fs::path& dir, const std::vector<std::string>& extra,
                        std::string& err)
    {
        program_call call;
        call.program = program;
        call.dir = dir;
        // No --data: the installed program finds its own.
        call.args = headless_run(extra, {.data = ""});
        const program_result r = run_program(call);
        err = r.err;
        return r.status;
    }

    static inline std::unique_ptr<scratch_folder> staging;
    static inline fs::path root;
    static inline bool installed = false;
};

TEST_F(Install, PutsEverythingInItsPlace)
{
    EXPECT_EQ(::access(bin().c_str(), X_OK), 0) << bin();
    for (const data_file& f : DATA_FILES) {
        const fs::path file = data() / f.name;
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
        EXPECT_EQ(read_file(file), read_file(fs::path(VELMARIK_TEST_DATA_DIR) / file.filename())) << file;
    }
    const fs::path man = staged(root, VELMARIK_INSTALL_MANDIR) / "man6" / "velmarik.6";
    const std::string id = VELMARIK_APP_ID;
    const fs::path desktop = share() / "applications" / (id + ".desktop");
    const fs::path metainfo = share() / "metainfo" / (id + ".metainfo.xml");
    ASSERT_TRUE(fs::is_regular_file(man)) << man;
    ASSERT_TRUE(fs::is_regular_file(desktop)) << desktop;
    ASSERT_TRUE(fs::is_regular_file(metainfo)) << metainfo;
    const std::string entry = read_file(desktop);
    EXPECT_NE(entry.find("\nExec=velmarik\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=" + id + "\n"), std::string::npos);
    // The icon the entry names, in every size, each a PNG of that size.
    for (const std::string& size : split(VELMARIK_ICON_SIZES, ' ')) {
        const fs::path icon = share() / "icons/hicolor" / (size + "x" + size) / "apps" / (id + ".png");
        const std::string png = read_file(icon);
        ASSERT_GE(png.size(), 24u) << icon;
        EXPECT_EQ(png.substr(1, 3), "PNG") << icon;
        const auto be32 = [&](size_t at) {
            return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
                   uint32_t(uint8_t(png[at + 2])) << 8 | uint8_t(png[at + 3]);
        };
        EXPECT_EQ(be32(16), std::stoul(size)) << icon;
        EXPECT_EQ(be32(20), std::stoul(size)) << icon;
    }
    // No placeholder of the build left unfilled.
    for (const fs::path& configured : {man, metainfo})
        EXPECT_EQ(read_file(configured).find('@'), std::string::npos) << configured;
    // Checked by the tools that read them, where they are installed.
    if (program_installed("desktop-file-validate")) {
        const program_result r = run_tool("desktop-file-validate", {desktop});
        EXPECT_EQ(r.status, 0) << r.out;
    }
    if (program_installed("appstreamcli")) {
        const program_result r = run_tool("appstreamcli", {"validate", "--pedantic", "--no-net", metainfo});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("W:"), std::string::npos) << r.out;
    }
    if (program_installed("groff")) {
        EXPECT_EQ(run_tool("groff", {"-man", "-ww", "-z", man}).out, "");
    }
}

TEST_F(Install, TheInstalledProgramFindsItsDataFromElsewhere)
{
    const fs::path here = empty_dir("pass");
    std::string err;
    ASSERT_EQ(run_pass(bin(), here, {"--frame-log", "frames.txt"}, err), 0) << err;
    EXPECT_EQ(err, "");
    // The same pass as the build's program on the build's data.
    const fs::path there = empty_dir("reference");
    ASSERT_EQ(run_pass(VELMARIK_BINARY, there, {"--frame-log", "frames.txt", "--data", VELMARIK_TEST_DATA_DIR}, err), 0)
        << err;
    const std::string frames = read_file(here / "frames.txt");
    EXPECT_GT(frames.size(), 100000u);
    EXPECT_TRUE(frames == read_file(there / "frames.txt"));
}

TEST_F(Install, WithoutDataItSaysWhereItLookedAndDataStillWins)
{
    const fs::path installed_data = VELMARIK_INSTALL_FULL_DATADIR;
    if (fs::exists(installed_data / "VELMARIK.10")) GTEST_SKIP() << "a real installation is in " << installed_data;
    // The program alone, far from any data.
    const fs::path lonely = empty_dir("lonely");
    const fs::path program = lonely / "velmarik";
    fs::copy_file(bin(), program);
    const fs::path here = empty_dir("nodata");
    std::string err;
    run_pass(program, here, {}, err);
    const std::string looked = "velmarik: no data files found; looked in the current directory, '" +
                               (lonely / "data").string() + "', '" + (lonely / VELMARIK_DATADIR_FROM_BINDIR).string() +
                               "', '" + installed_data.string() + "' (--data DIR names the folder)\n";
    EXPECT_NE(err.find(looked), std::string::npos) << err;
    EXPECT_EQ(err.find("looked in", err.find("looked in") + 1), std::string::npos) << "said once only";
    // A missing file names where it was looked for.
    EXPECT_NE(err.find("cannot open '" + (installed_data / "VELMARIK.").string()), std::string::npos) << err;
    // --data wins over the installed data.
    const fs::path wrong = empty_dir("wrong");
    run_pass(bin(), here, {"--data", wrong}, err);
    EXPECT_NE(err.find("cannot open '" + (wrong / "VELMARIK.").string()), std::string::npos) << err;
    EXPECT_EQ(err.find("looked in"), std::string::npos) << err;
}

}  // namespace
