// A child process fed through pipes, in Windows' terms. Each pipe is a named
// pipe whose reading end the child inherits as its C library's descriptor
// 3 + i (the table the C runtime hands to a child it starts, in
// STARTUPINFO's lpReserved2, which msvcrt and the UCRT both read). This
// program writes its end with overlapped I/O: a write that the pipe cannot
// take at once stays in flight, and its event says when it is done, so
// that nothing waits longer than it is asked to. The child is found on the
// PATH alone (not in the current folder first), gets a process group of its
// own (the console's Ctrl+C is not its), no console window, and a temporary
// file for its standard error.
#include "platform/host/process.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/windows/wide.h"

// A write in flight takes at most this much from the caller.
static constexpr size_t CHUNK = 64 * 1024;
// The most pipes a child gets.
static constexpr int MAX_PIPES = 4;

struct child_pipe {
    HANDLE handle = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped{};
    std::vector<uint8_t> flight;
    bool pending = false;
};

struct child_process {
    HANDLE process = nullptr;
    HANDLE errors = INVALID_HANDLE_VALUE;
    int pipe_count = 0;
    child_pipe pipes[MAX_PIPES];
};

static std::wstring found_on_path(const char* name)
{
    const DWORD length = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (length == 0) return L"";
    std::wstring path(length, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), length));
    wchar_t found[32768];
    const DWORD n = SearchPathW(path.c_str(), wide(name).c_str(), L".exe", 32768, found, nullptr);
    return n > 0 && n < 32768 ? std::wstring(found, n) : L"";
}

bool program_on_path(const char* name) { return !found_on_path(name).empty(); }

// One argument as the child's C library splits its command line back: in
// quotes, a quote escaped, and the backslashes before a quote doubled.
static std::wstring quoted(const std::wstring& arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

static std::string last_error()
{
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = text ? utf8(text) : "error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

// A pipe to the child: this end for overlapped writes, the child's
// inheritable, for reading.
static bool make_pipe(child_pipe& p, HANDLE& child_end)
{
    static LONG made = 0;
    const std::wstring name = L"\\\\.\\pipe\\velmarik-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(InterlockedIncrement(&made));
    p.handle =
        CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                         PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, CHUNK, 0, 0, nullptr);
    if (p.handle == INVALID_HANDLE_VALUE) return false;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    child_end = CreateFileW(name.c_str(), GENERIC_READ, 0, &inherited, OPEN_EXISTING, 0, nullptr);
    p.overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return child_end != INVALID_HANDLE_VALUE && p.overlapped.hEvent != nullptr;
}

static void close_pipe(child_pipe& p)
{
    if (p.pending) {
        CancelIoEx(p.handle, &p.overlapped);
        DWORD ignored = 0;
        GetOverlappedResult(p.handle, &p.overlapped, &ignored, TRUE);
        p.pending = false;
    }
    if (p.handle != INVALID_HANDLE_VALUE) CloseHandle(p.handle);
    p.handle = INVALID_HANDLE_VALUE;
}

child_process* child_start(const std::vector<std::string>& args, int pipes, std::string& error)
{
    const std::wstring program = found_on_path(args[0].c_str());
    if (program.empty()) {
        error = "there is no " + args[0] + ".exe on the PATH";
        return nullptr;
    }
    auto* c = new child_process;
    c->pipe_count = pipes;
    std::vector<HANDLE> child_ends(static_cast<size_t>(pipes), INVALID_HANDLE_VALUE);
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE nothing =
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    wchar_t folder[MAX_PATH + 1], file[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) && GetTempFileNameW(folder, L"vmk", 0, file))
        c->errors =
            CreateFileW(file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    bool made = nothing != INVALID_HANDLE_VALUE && pipes <= MAX_PIPES;
    for (int i = 0; made && i < pipes; ++i) made = make_pipe(c->pipes[i], child_ends[static_cast<size_t>(i)]);

    // The C runtime's table: a count, then a flag byte and a handle for
    // each descriptor from 0 on; 0 to 2 come from the standard handles.
    const int count = 3 + pipes;
    std::vector<uint8_t> table(sizeof(int) + static_cast<size_t>(count) * (1 + sizeof(HANDLE)));
    std::memcpy(table.data(), &count, sizeof(int));
    constexpr uint8_t FOPEN = 0x01, FPIPE = 0x08;
    for (int fd = 0; fd < count; ++fd) {
        const HANDLE h = fd < 3 ? INVALID_HANDLE_VALUE : child_ends[static_cast<size_t>(fd - 3)];
        table[sizeof(int) + static_cast<size_t>(fd)] = fd < 3 ? 0 : FOPEN | FPIPE;
        std::memcpy(table.data() + sizeof(int) + count + static_cast<size_t>(fd) * sizeof(HANDLE), &h, sizeof h);
    }
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = nothing;
    start.hStdOutput = c->errors != INVALID_HANDLE_VALUE ? c->errors : GetStdHandle(STD_ERROR_HANDLE);
    start.hStdError = start.hStdOutput;
    start.cbReserved2 = static_cast<WORD>(table.size());
    start.lpReserved2 = table.data();
    std::wstring command;
    for (const std::string& a : args) command += (command.empty() ? L"" : L" ") + quoted(wide(a));
    PROCESS_INFORMATION info{};
    if (made)
        made = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                              CREATE_NEW_PROCESS_GROUP | CREATE_NO_WINDOW, nullptr, nullptr, &start, &info);
    if (!made) error = "cannot start " + utf8(program) + ": " + last_error();
    for (HANDLE h : child_ends)
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (nothing != INVALID_HANDLE_VALUE) CloseHandle(nothing);
    if (!made) {
        child_free(c);
        return nullptr;
    }
    CloseHandle(info.hThread);
    c->process = info.hProcess;
    return c;
}

// Takes the end of a write in flight, when it has ended; false when the
// pipe failed.
static bool settle(child_pipe& p, size_t& sent)
{
    DWORD written = 0;
    if (GetOverlappedResult(p.handle, &p.overlapped, &written, FALSE)) {
        p.pending = false;
        sent += written;
        return true;
    }
    return GetLastError() == ERROR_IO_INCOMPLETE;
}

pipe_state child_write(child_process* c, int i, const uint8_t* data, size_t size, size_t& sent)
{
    child_pipe& p = c->pipes[i];
    if (p.handle == INVALID_HANDLE_VALUE) return pipe_state::closed;
    for (;;) {
        if (p.pending) {
            // The bytes in flight are the first of `data`: taken, they are
            // counted as sent, and the next write begins after them.
            const size_t before = sent;
            if (!settle(p, sent)) return pipe_state::closed;
            if (p.pending) return pipe_state::open;
            data += sent - before;
            size -= sent - before;
        }
        if (size == 0) return pipe_state::open;
        p.flight.assign(data, data + std::min(size, CHUNK));
        ResetEvent(p.overlapped.hEvent);
        if (!WriteFile(p.handle, p.flight.data(), static_cast<DWORD>(p.flight.size()), nullptr, &p.overlapped) &&
            GetLastError() != ERROR_IO_PENDING)
            return pipe_state::closed;
        p.pending = true;
    }
}

void child_wait_writable(child_process* c, unsigned pipes, int ms)
{
    HANDLE events[MAX_PIPES];
    DWORD n = 0;
    for (int i = 0; i < c->pipe_count; ++i)
        if (pipes >> i & 1 && c->pipes[i].pending) events[n++] = c->pipes[i].overlapped.hEvent;
    if (n > 0) WaitForMultipleObjects(n, events, FALSE, static_cast<DWORD>(ms));
}

void child_close_pipe(child_process* c, int i) { close_pipe(c->pipes[i]); }

bool child_wait(child_process* c, int ms, std::string& ending)
{
    if (WaitForSingleObject(c->process, static_cast<DWORD>(ms)) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    GetExitCodeProcess(c->process, &code);
    ending.clear();
    if (code >= 0xC0000000) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08lX", static_cast<unsigned long>(code));
        ending = std::string("it crashed (exception 0x") + hex + ")";
    } else if (code != 0) {
        ending = "it exited with status " + std::to_string(code);
    }
    return true;
}

void child_kill(child_process* c)
{
    TerminateProcess(c->process, 1);
    WaitForSingleObject(c->process, INFINITE);
}

std::string child_errors(const child_process* c)
{
    if (c->errors == INVALID_HANDLE_VALUE) return "";
    char said[1024];
    DWORD n = 0;
    OVERLAPPED from_start{};
    if (!ReadFile(c->errors, said, sizeof said, &n, &from_start)) return "";
    return std::string(said, n);
}

void child_free(child_process* c)
{
    for (child_pipe& p : c->pipes) {
        close_pipe(p);
        if (p.overlapped.hEvent) CloseHandle(p.overlapped.hEvent);
    }
    if (c->errors != INVALID_HANDLE_VALUE) CloseHandle(c->errors);
    if (c->process) CloseHandle(c->process);
    delete c;
}
