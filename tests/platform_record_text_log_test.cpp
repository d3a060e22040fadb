// The text screen on record: the text log's lines, the last screen as a
// snapshot, and the final text screen in its colours on a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/textcon.h"
#include "platform/pc/vga.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/test_machine.h"

namespace {

// A row of the log: its 80 characters between bars, then the attribute runs.
std::string row(const std::string& text, const std::string& runs = "07*80", size_t width = 0)
{
    std::string cells = text;
    cells.append(80 - (width ? width : text.size()), ' ');
    return "|" + cells + "| " + runs + "\n";
}

std::string blank_rows(int n)
{
    std::string rows;
    for (int i = 0; i < n; ++i) rows += row("");
    return rows;
}

// Draws, redraws at one instant, goes to graphics and back.
int little_program(int, char**)
{
    clrscr();
    con_printf("Hi\n");
    textcolor(14 + 128);
    cprintf("\xC4!");
    wait_seconds(1);
    clrscr();
    con_printf("never seen");
    clrscr();
    gotoxy(3, 4);
    con_printf("B");
    wait_seconds(1);
    vga_set_mode(0x13);
    wait_seconds(1);
    vga_set_mode(0x03);
    return 0;
}

TEST(TextLog, ARecordForEachScreenShownAndTheEnd)
{
    const scratch_folder scratch("text-log");
    platform_config config = test_machine_config();
    config.text_log = scratch / "text.log";
    const run_result r = run_captured(config, little_program);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string expected = "text 0.000000000 3 2\n" + row("Hi") + row("\xE2\x94\x80!", "8e*2 07*78", 2) +
                                 blank_rows(23) +  // U+2500, blinking yellow
                                 "text 1.000000000 4 4\n" + blank_rows(3) + row("  B") + blank_rows(21) +
                                 "graphics 2.000000000\n"
                                 "text 3.000000000 1 1\n" +
                                 blank_rows(25) + "end 3.000000000\n";
    EXPECT_EQ(read_file(scratch / "text.log"), expected);
}

// The width and height of a PNG file, from its header.
std::pair<int, int> png_size(const std::string& path)
{
    const std::string png = read_file(path);
    if (png.size() < 24) return {0, 0};
    auto be32 = [&](size_t at) {
        int v = 0;
        for (size_t i = at; i < at + 4; ++i) v = v << 8 | static_cast<uint8_t>(png[i]);
        return v;
    };
    return {be32(16), be32(20)};
}

int ends_in_graphics(int, char**)
{
    vga_set_mode(0x13);
    std::memset(vga_memory(), 9, SCREEN_BYTES);
    wait_seconds(2);
    return 0;
}

// The end snapshot is the last screen, whichever mode it is in, and is never
// reported as missed.
TEST(EndSnapshot, TheLastScreenInGraphicsMode)
{
    const scratch_folder scratch("end-snapshot");
    platform_config config = test_machine_config();
    config.snapshots = {{0, scratch / "end.png", true}};
    const run_result r = run_captured(config, ends_in_graphics);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(png_size(scratch / "end.png"), std::make_pair(320, 200));
}

// The setup screen changed twice by the spacebar, with music chosen.
const std::vector<std::string> pass_8 = headless_run({"8"}, {.keys = "5:space 5.25:space 5.5:enter 6:n"});

// The rows of the last record before "end", trimmed as the plain text
// screen is.
std::string last_screen_as_text(const std::string& log)
{
    const size_t end = log.rfind("\nend ");
    const size_t start = log.rfind("\ntext ", end);
    if (end == std::string::npos || start == std::string::npos) return "";
    std::istringstream rows(log.substr(log.find('\n', start + 1) + 1, end - log.find('\n', start + 1)));
    std::vector<std::string> lines;
    for (std::string line; std::getline(rows, line);) {
        std::string text = line.substr(1, line.rfind('|') - 1);
        text.erase(text.find_last_not_of(' ') + 1);
        lines.push_back(text);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string dump;
    for (const std::string& line : lines) dump += line + "\n";
    return dump;
}

std::vector<std::string> record_heads(const std::string& log)
{
    std::vector<std::string> heads;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line[0] != '|') heads.push_back(line);
    return heads;
}

TEST(TextLog, AWholeRunIsTheSameEveryTimeAndEndsWithTheScreenPrinted)
{
    const scratch_folder scratch("text-log-run");
    std::vector<std::string> logs;
    std::string out;
    for (const char* name : {"a", "b"}) {
        program_call call;
        call.args = pass_8;
        call.args.insert(call.args.begin(),
                         {"--text-log", scratch / name, "--snapshot", "end:" + scratch / name + ".png"});
        const program_result r = run_program(call);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        logs.push_back(read_file(scratch / name));
        out = r.out;
        EXPECT_EQ(png_size(scratch / name + ".png"), std::make_pair(720, 400));
    }
    EXPECT_TRUE(logs[0] == logs[1]) << "two runs on the virtual clock wrote different logs";
    const std::vector<std::string> heads = record_heads(logs[0]);
    // The greeting, the setup screen, its two changes, the loop question,
    // the demo, the statistics and end screen, the end.
    ASSERT_EQ(heads.size(), 8u) << logs[0];
    const std::vector<std::string> times = {"0.", "4.", "5.", "5.25", "5.5", "6.", "", "end "};
    for (size_t i = 0; i < heads.size(); ++i) {
        const bool graphics = i == 5;
        const std::string kind = i == 7 ? "end " : graphics ? "graphics " : "text ";
        EXPECT_EQ(heads[i].rfind(kind + (i == 7 ? "" : times[i]), 0), 0u) << i << ": " << heads[i];
    }
    EXPECT_EQ(last_screen_as_text(logs[0]), out);
}

// What the program wrote on a pseudo-terminal of its own, to its end.
program_result run_on_terminal(const program_call& call)
{
    program_result result;
    int master = -1;
    int slave = -1;
    struct winsize size {};
    size.ws_col = 80;
    size.ws_row = 25;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return result;
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    const int err = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = start_program(call, slave, err, true);
    ::close(slave);
    ::close(err);
    char buf[4096];
    // Reads until the terminal's last holder has gone (EIO).
    for (;;) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) {
            result.out.append(buf, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    ::close(master);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) result.status = exit_status(status);
    return result;
}

// On a terminal the final text screen shows in its colours, unless the user
// asks for none (NO_COLOR set and not empty) or the terminal shows none
// (TERM=dumb); into a pipe or file it stays plain text, the same text.
TEST(FinalTextScreen, InColoursOnATerminalPlainElsewhere)
{
    program_call call;
    call.args = pass_8;
    const program_result plain = run_program(call);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.find('\x1b'), std::string::npos);
    EXPECT_NE(plain.out.find("\nOfficial Tarnex Distribution Sites:\n"), std::string::npos) << plain.out;

    const struct {
        std::vector<std::string> env;
        bool colours;
    } terminals[] = {
        {{"NO_COLOR", "TERM=xterm-256color"}, true},
        {{"NO_COLOR=", "TERM=xterm-256color"}, true},
        {{"NO_COLOR=1", "TERM=xterm-256color"}, false},
        {{"NO_COLOR", "TERM=dumb"}, false},
    };
    for (const auto& t : terminals) {
        call.env = t.env;
        const program_result shown = run_on_terminal(call);
        ASSERT_EQ(shown.status, 0) << shown.out;
        const std::string env = t.env[0] + " " + t.env[1];
        if (t.colours) {
            // Light cyan (PC 11), light blue (9), yellow (14) on black.
            for (const char* seen : {"\x1b[0;96;40mOfficial Tarnex Distribution Sites:\x1b[0m\r\n",
                                     "\x1b[0;94;40m    The Midnight Forge BBS\x1b[0;93;40m   (312) 555-0142",
                                     "\x1b[0;97;40mSee ya in the future"})
                EXPECT_NE(shown.out.find(seen), std::string::npos) << seen << " not in:\n" << shown.out;
        } else {
            EXPECT_EQ(shown.out.find('\x1b'), std::string::npos) << env << ":\n" << shown.out;
        }
        // Without its colours and the terminal's line ends, the same text.
        const std::string text = std::regex_replace(shown.out, std::regex("\x1b\\[[0-9;]*m|\r"), "");
        EXPECT_EQ(text, plain.out) << env;
    }
}

}  // namespace
