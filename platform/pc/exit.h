// Ending the DOS program from inside it, and the exception that unwinds it.
#pragma once
#include <string>

// Thrown by the platform to unwind the DOS program: platform_exit, a key
// read with no scripted key left (status 3), an interrupted run (status 130),
// a failed recording. platform_run catches it and ends with `status`, after
// writing `message` (when not empty) to standard error; tests catch it to
// check an exit path. Deliberately not a std::exception, so that no
// catch-all for library errors in the program swallows it.
struct platform_ended {
    int status;
    std::string message;
};

// Ends the DOS program with `status` from anywhere inside it (the frame
// buffer failure, the Alt+Esc abort). The backend still finishes its work:
// the final text screen goes to standard output, recordings are closed.
[[noreturn]] void platform_exit(int status);
