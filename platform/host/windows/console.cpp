// The standard streams of a Windows program without a console of its own.
// velmarik.exe is a GUI program, so that a double-click opens no console
// window; run from cmd or PowerShell it takes its parent's console for its
// output (--help, --version, messages, the final text screen), in UTF-8,
// unless its output is redirected, which it then keeps.
#include "platform/host/windows/console.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

// The console's output code page before the program changed it, put back
// at the end (0: unchanged).
static UINT callers_code_page = 0;

static bool has_stream(DWORD which)
{
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

static void restore_code_page() { SetConsoleOutputCP(callers_code_page); }

void attach_console()
{
    const bool out = has_stream(STD_OUTPUT_HANDLE), err = has_stream(STD_ERROR_HANDLE);
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!out) std::freopen("CONOUT$", "w", stdout);
    if (!err) std::freopen("CONOUT$", "w", stderr);
    callers_code_page = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    std::atexit(restore_code_page);
}
