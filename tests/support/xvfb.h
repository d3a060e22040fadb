// Window tests under a virtual X server: this test executable runs again,
// in a child, under an Xvfb of its own, and there the child tests open real
// windows.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// The server's screen (WxHxDEPTH) unless a test asks for another.
inline const std::string DEFAULT_XVFB_SCREEN = "1280x1024x24";

// Whether Xvfb is installed (the tests that need it are skipped otherwise).
bool xvfb_installed();

// An Xvfb for one child. It picks a free display number itself and says
// which once it accepts connections (-displayfd), so that servers started
// side by side never take the same one; and it keeps running as clients
// come and go (-noreset): a server resets when its last client leaves and
// refuses clients meanwhile, so a child's second window would find no
// display.
class xvfb_server {
public:
    // Started and accepting connections, with one screen of `screen`, or
    // display() is empty and problem() says why.
    explicit xvfb_server(const std::string& screen = DEFAULT_XVFB_SCREEN);
    ~xvfb_server();
    xvfb_server(const xvfb_server&) = delete;
    xvfb_server& operator=(const xvfb_server&) = delete;

    const std::string& display() const { return display_; }  // ":N"
    const std::string& problem() const { return problem_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string problem_;
};

// Whether this process is such a child.
bool in_xvfb_child();

// Runs the tests `filter` (a --gtest_filter) of this executable in a child
// under a server of its own, with `env` added (as program_call::env has
// it), and fails unless the child passes `tests` tests; its output, both
// streams, is in the failure. The child is killed after `time_limit_s`.
// The server's screen is `screen`, as xvfb_server takes it.
void expect_passing_under_xvfb(const std::string& filter, int tests, const std::vector<std::string>& env,
                               int time_limit_s, const std::string& screen = DEFAULT_XVFB_SCREEN);
