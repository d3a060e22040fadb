// The WebAssembly builds start no other program: there is none on the PATH
// and none can be started.
#include "platform/host/process.h"

bool program_on_path(const char*) { return false; }

child_process* child_start(const std::vector<std::string>& args, int, std::string& error)
{
    error = "this build cannot start " + args[0];
    return nullptr;
}

pipe_state child_write(child_process*, int, const uint8_t*, size_t, size_t&) { return pipe_state::closed; }

void child_wait_writable(child_process*, unsigned, int) {}

void child_close_pipe(child_process*, int) {}

bool child_wait(child_process*, int, std::string&) { return true; }

void child_kill(child_process*) {}

std::string child_errors(const child_process*) { return ""; }

void child_free(child_process*) {}
