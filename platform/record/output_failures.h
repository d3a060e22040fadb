// The line an output ends with when it fails: its name and the reason, or
// when the interrupt's grace ran out before its reader took the rest, that
// it is incomplete.
#pragma once
#include <string>

// The line for an output that failed with `error`: "cannot write NAME:
// REASON", or when the interrupt's grace ran out, that `what` ("the frame
// log") NAME is incomplete.
std::string write_failure(const char* what, const std::string& path, int error);
// The same for an output that failed as it was created.
std::string create_failure(const char* what, const std::string& path, int error);
