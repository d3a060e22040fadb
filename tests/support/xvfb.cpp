#include "support/xvfb.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "support/files.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"

namespace {

// How long a server may take to start before the test gives up on it: a
// guard against a hang, not a measure.
constexpr int START_LIMIT_MS = 30000;

constexpr const char* CHILD_VARIABLE = "VELMARIK_XVFB_CHILD";

// Whether display `number` takes a connection on its local socket.
bool accepts_connection(const std::string& number)
{
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%s", number.c_str());
    const bool connected = ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

// The child under a server of its own; both its outputs in `out`.
program_result run_tests_under_xvfb(const std::string& filter, const std::vector<std::string>& env, int time_limit_s,
                                    const std::string& screen)
{
    const xvfb_server server(screen);
    if (server.display().empty()) {
        program_result failed;
        failed.out = server.problem();
        return failed;
    }
    program_call call;
    call.program = this_executable();
    call.args = {"--gtest_filter=" + filter};
    // The window goes to this server, whatever the desktop around the test.
    call.env = {std::string(CHILD_VARIABLE) + "=1", "DISPLAY=" + server.display(), "XAUTHORITY=/dev/null",
                "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    call.env.insert(call.env.end(), env.begin(), env.end());
    call.err_into_out = true;
    call.time_limit_s = time_limit_s;
    return run_program(call);
}

}  // namespace

bool xvfb_installed() { return program_installed("Xvfb"); }

xvfb_server::xvfb_server(const std::string& screen)
{
    const scratch_folder scratch("xvfb");
    int pipe_ends[2];
    if (scratch.path.empty() || ::pipe2(pipe_ends, O_CLOEXEC) != 0) {
        problem_ = "no folder or pipe for the server";
        return;
    }
    const std::string log = scratch / "log";
    const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    program_call call;
    call.program = "Xvfb";
    // The display number comes on the server's standard output.
    call.args = {"-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", screen};
    pid_ = start_program(call, pipe_ends[1], err);
    ::close(pipe_ends[1]);
    ::close(err);

    std::string number;
    for (char c = 0; pid_ > 0 && c != '\n';) {
        pollfd p{pipe_ends[0], POLLIN, 0};
        if (::poll(&p, 1, START_LIMIT_MS) <= 0 || ::read(pipe_ends[0], &c, 1) != 1) break;
        if (c != '\n') number += c;
    }
    ::close(pipe_ends[0]);
    if (number.empty() || !accepts_connection(number)) {
        problem_ = "Xvfb did not start: " + read_file(log);
        return;
    }
    display_ = ":" + number;
}

xvfb_server::~xvfb_server()
{
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

bool in_xvfb_child() { return std::getenv(CHILD_VARIABLE) != nullptr; }

void expect_passing_under_xvfb(const std::string& filter, int tests, const std::vector<std::string>& env,
                               int time_limit_s, const std::string& screen)
{
    const program_result r = run_tests_under_xvfb(filter, env, time_limit_s, screen);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string passed = "[  PASSED  ] " + std::to_string(tests) + (tests == 1 ? " test." : " tests.");
    EXPECT_NE(r.out.find(passed), std::string::npos) << r.out;
}
