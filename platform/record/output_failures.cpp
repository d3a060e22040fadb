// The lines of a failed output.
#include "platform/record/output_failures.h"

#include <cerrno>
#include <cstring>

#include "platform/pc/interrupt.h"
#include "platform/pc/quoted_name.h"

static bool grace_ran_out(int error) { return error == EINTR && run_interrupted.load(); }

static std::string incomplete(const char* what, const std::string& path, const char* how)
{
    return "velmarik: " + std::string(what) + " " + quoted_name(path) + " is incomplete: " + how + " within " +
           std::to_string(INTERRUPT_GRACE_NS / 1'000'000) + " ms of the interrupt";
}

std::string write_failure(const char* what, const std::string& path, int error)
{
    if (grace_ran_out(error)) return incomplete(what, path, "its reader did not take the rest");
    return "velmarik: cannot write " + quoted_name(path) + ": " + std::strerror(error ? error : EIO);
}

std::string create_failure(const char* what, const std::string& path, int error)
{
    if (grace_ran_out(error)) return incomplete(what, path, "nothing opened it for reading");
    return "velmarik: cannot create " + quoted_name(path) + ": " + std::strerror(error ? error : EIO);
}
