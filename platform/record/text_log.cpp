// The text-screen record: the machine's text cells, attributes and cursor
// in a line format that diffs well, the characters in UTF-8.
#include "platform/record/text_log.h"

#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/host/output_writes.h"
#include "platform/pc/cp437.h"
#include "platform/pc/exit.h"
#include "platform/pc/interrupt.h"
#include "platform/pc/machine.h"
#include "platform/pc/quoted_name.h"
#include "platform/pc/show_internal.h"
#include "platform/record/output_failures.h"

// What a record shows: the text screen and its cursor, or graphics mode.
struct text_screen {
    bool text;
    uint16_t cells[TEXT_COLUMNS * TEXT_ROWS];
    int cursor_col;
    int cursor_row;

    bool operator==(const text_screen& other) const
    {
        if (text != other.text) return false;
        return !text || (cursor_col == other.cursor_col && cursor_row == other.cursor_row &&
                         std::memcmp(cells, other.cells, sizeof cells) == 0);
    }
};

// The --text-log file, or nullptr.
static std::FILE* text_log = nullptr;
// Its name, for messages.
static std::string text_log_path;
// The screen of the last record written.
static std::optional<text_screen> recorded;
// The clock's time at the last text_log_follow.
static int64_t seen_ns = 0;
// In a seek's hidden stretch, the last record not written: the screen shown
// at the seek's instant when no later one replaces it there.
static std::optional<std::string> held;

static text_screen screen_now()
{
    text_screen s{};
    // Mode 13h shows display memory; every other mode the text cells.
    s.text = machine.mode != 0x13;
    if (s.text) {
        std::memcpy(s.cells, machine.cells, sizeof s.cells);
        s.cursor_col = machine.cursor_col;
        s.cursor_row = machine.cursor_row;
    }
    return s;
}

static std::string seconds(int64_t ns)
{
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64 ".%09" PRId64, ns / 1000000000, ns % 1000000000);
    return text;
}

static std::string record_lines(const text_screen& s, int64_t ns)
{
    if (!s.text) return "graphics " + seconds(ns) + "\n";
    std::string lines =
        "text " + seconds(ns) + " " + std::to_string(s.cursor_col) + " " + std::to_string(s.cursor_row) + "\n";
    for (int row = 0; row < TEXT_ROWS; ++row) {
        const uint16_t* cells = s.cells + row * TEXT_COLUMNS;
        lines += '|';
        for (int col = 0; col < TEXT_COLUMNS; ++col) lines += cp437_utf8(static_cast<uint8_t>(cells[col] & 0xFF));
        lines += '|';
        // The attributes as runs: two hex digits, '*', how many cells.
        for (int col = 0; col < TEXT_COLUMNS;) {
            int end = col + 1;
            while (end < TEXT_COLUMNS && cells[end] >> 8 == cells[col] >> 8) ++end;
            char run[16];
            std::snprintf(run, sizeof run, " %02x*%d", cells[col] >> 8, end - col);
            lines += run;
            col = end;
        }
        lines += '\n';
    }
    return lines;
}

// Writes `text`; on failure closes the log and returns the message.
static std::optional<std::string> write_lines(const std::string& text)
{
    if (std::fwrite(text.data(), 1, text.size(), text_log) == text.size()) return std::nullopt;
    const std::string error = write_failure("the text log", text_log_path, errno);
    std::fclose(text_log);
    text_log = nullptr;
    return error;
}

// A seeked log is the unbroken one from the record in force at the seek's
// instant on.
static std::optional<std::string> record_if_new(int64_t ns)
{
    const text_screen s = screen_now();
    if (recorded && *recorded == s) return std::nullopt;
    recorded = s;
    const int64_t hidden_until = hidden_until_ns();
    if (ns < hidden_until) {
        held = record_lines(s, ns);
        return std::nullopt;
    }
    std::string lines = record_lines(s, ns);
    if (held && ns > hidden_until) lines = *held + lines;
    held.reset();
    return write_lines(lines);
}

bool text_log_open(const std::string& path, int fd, std::string& error)
{
    if (text_log) std::fclose(text_log);
    text_log = nullptr;
    text_log_path = path;
    recorded.reset();
    held.reset();
    seen_ns = 0;
    if (fd < 0) return true;
    writes_give_way(fd);
    text_log = output_stream(fd, output_wait_ms);
    if (!text_log) {
        error = "velmarik: cannot create " + quoted_name(path) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    return true;
}

void text_log_follow(int64_t now_ns)
{
    if (!text_log || now_ns == seen_ns) return;
    if (const auto error = record_if_new(seen_ns)) throw platform_ended{1, *error};
    seen_ns = now_ns;
}

bool text_log_close(int64_t end_ns, std::string& error)
{
    if (!text_log) return true;
    if (auto failed = record_if_new(seen_ns)) {
        error = *failed;
        return false;
    }
    // A run that ended before the seek's instant shows its last screen.
    if (auto failed = write_lines(held.value_or("") + "end " + seconds(end_ns) + "\n")) {
        error = *failed;
        return false;
    }
    // The last lines go out in the flush, which is where a full disk shows.
    errno = 0;
    const bool flushed = std::fflush(text_log) == 0 && std::ferror(text_log) == 0;
    const int cause = errno;
    const bool closed = std::fclose(text_log) == 0;
    text_log = nullptr;
    if (flushed && closed) return true;
    error = write_failure("the text log", text_log_path, !flushed && cause ? cause : errno);
    return false;
}
