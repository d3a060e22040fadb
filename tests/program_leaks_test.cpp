// The sanitizer build's leak check: a window run of the program ends with
// its own status, the allocations third-party libraries keep past exit
// suppressed (tests/lsan.supp, in LSAN_OPTIONS from CTest); a leak of our
// own still fails. Other builds skip these tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/program_run.h"
#include "support/xvfb.h"

namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

const char* const LEAK_CHILD = "VELMARIK_LEAK_CHILD";

bool suppressions_given()
{
    const char* options = std::getenv("LSAN_OPTIONS");
    return options && std::string(options).find("suppressions=") != std::string::npos;
}

// SIGTERM ends the run with 130, in the window as headless; LeakSanitizer
// reports at exit would turn that into a failure.
TEST(Leaks, AWindowRunEndsWithItsOwnStatus)
{
    if (!SANITIZED) GTEST_SKIP() << "not a sanitizer build";
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(suppressions_given()) << "LSAN_OPTIONS names no suppressions";
    const xvfb_server server;
    ASSERT_FALSE(server.display().empty()) << server.problem();
    program_call call;
    call.args = {"--seed", "1", "--keys", "1:enter 1.5:n", "--data", VELMARIK_TEST_DATA_DIR};
    call.env = {"DISPLAY=" + server.display(), "SDL_AUDIODRIVER=dummy"};
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int err_pipe[2];
    ASSERT_EQ(::pipe2(err_pipe, O_CLOEXEC), 0);
    const pid_t pid = start_program(call, null, err_pipe[1]);
    ::close(null);
    ::close(err_pipe[1]);
    ASSERT_GT(pid, 0);
    // Into the first timed part, the window up for a while.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ::kill(pid, SIGTERM);
    std::string err;
    char buf[4096];
    for (ssize_t n; (n = ::read(err_pipe[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<size_t>(n));
    ::close(err_pipe[0]);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    EXPECT_EQ(exit_status(raw), 130) << err;
    expect_no_sanitizer_report(err);
}

// This executable again, running only the child below: its leak is found
// with the same suppressions in force.
TEST(Leaks, OneOfOursStillFails)
{
    if (!SANITIZED) GTEST_SKIP() << "not a sanitizer build";
    if (std::getenv(LEAK_CHILD)) GTEST_SKIP();
    ASSERT_TRUE(suppressions_given()) << "LSAN_OPTIONS names no suppressions";
    program_call call;
    call.program = this_executable();
    call.args = {"--gtest_filter=LeaksChild.*"};
    call.env = {std::string(LEAK_CHILD) + "=1"};
    call.time_limit_s = 60;
    const program_result r = run_program(call);
    EXPECT_NE(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("program_leaks_test.cpp"), std::string::npos) << r.err;
}

// Kept where the compiler cannot see that it is lost.
volatile char* lost = nullptr;

TEST(LeaksChild, LeaksOnPurpose)
{
    if (!std::getenv(LEAK_CHILD)) GTEST_SKIP() << "runs as the leak test's child only";
    lost = new char[100];
    lost = nullptr;
}

}  // namespace
