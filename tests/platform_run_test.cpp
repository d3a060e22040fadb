// Whole headless runs of small DOS programs: exit statuses, the final text
// screen on standard output, the frame log, snapshots and the WAV recording.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <sstream>

#include "platform/pc/clock.h"
#include "platform/pc/config.h"
#include "platform/pc/exit.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/pacing.h"
#include "platform/pc/sound.h"
#include "platform/pc/textcon.h"
#include "platform/pc/vga.h"
#include "support/display_refresh.h"
#include "support/files.h"
#include "support/png_pixels.h"
#include "support/scratch_folder.h"
#include "support/test_machine.h"
#include "support/wav.h"

namespace {

TEST(Run, NormalEndGivesTheEntrysStatusAndDumpsTheTextScreen)
{
    const run_result r = run_captured(test_machine_config(), [](int, char**) {
        con_printf("Thank you\n  for viewing   \n");
        return 0;
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Thank you\n  for viewing\n");
}

TEST(Run, PlatformExitEndsWithItsStatusAndStillDumps)
{
    const run_result r = run_captured(test_machine_config(), [](int, char**) -> int {
        con_printf("aborted");
        platform_exit(255);
    });
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "aborted\n");
}

TEST(Run, ExhaustedKeyScriptEndsWithStatus3AndOneLine)
{
    const run_result r = run_captured(test_machine_config("1:y"), [](int, char**) {
        getch();
        con_printf("asked again");
        getch();
        return 0;
    });
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "asked again\n");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("key"), std::string::npos);
}

TEST(Run, AbortPathStatusIsVisibleToTests)
{
    reset_test_machine();
    EXPECT_EQ(exit_status_of([] { platform_exit(255); }), 255);
    EXPECT_EQ(exit_status_of([] {}), -1);
}

TEST(Run, FrameLogHasOneLinePerFrame)
{
    const scratch_folder scratch("run");
    platform_config c = test_machine_config();
    c.frame_log = scratch / "frames.log";
    const run_result r = run_captured(c, [](int, char**) {
        vga_set_mode(0x13);
        for (int f = 0; f < 3; ++f) {
            vga_memory()[f] = 1;
            end_of_frame("wire_cube", f, 100 + f);
        }
        return 0;
    });
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string log = read_file(c.frame_log);
    const std::regex line("wire_cube ([0-9]+) ([0-9]+) ([0-9a-f]{8}) ([0-9a-f]{8})");
    std::istringstream lines(log);
    std::string l;
    int n = 0;
    std::string first_screen_crc;
    while (std::getline(lines, l)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line)) << l;
        EXPECT_EQ(m[1].str(), std::to_string(n));
        EXPECT_EQ(m[2].str(), std::to_string(100 + n));
        if (n == 0) {
            first_screen_crc = m[3].str();
        } else {
            EXPECT_NE(m[3].str(), first_screen_crc);
        }
        ++n;
    }
    EXPECT_EQ(n, 3);
}

TEST(Run, FrameLogCrcsAreZlibCrc32)
{
    const scratch_folder scratch("run");
    platform_config c = test_machine_config();
    c.frame_log = scratch / "crc.log";
    run_captured(c, [](int, char**) {
        vga_set_mode(0x13);
        uint8_t black[768] = {};
        vga_set_dac_block(0, 256, black);
        end_of_frame("p", 0, 1);
        return 0;
    });
    // 64000 and 768 zero bytes.
    EXPECT_EQ(read_file(c.frame_log), "p 0 1 7dc291ab f5a0f415\n");
}

// Width and height of a PNG file, -1 when it is no PNG.
std::pair<int, int> png_size(const std::string& path)
{
    int w = -1, h = -1;
    read_png(path, w, h);
    return {w, h};
}

TEST(Run, SnapshotsShowTheScreenAtTheirTime)
{
    const scratch_folder scratch("run");
    platform_config c = test_machine_config();
    c.snapshots = {{0.5, scratch / "text.png"}, {1.5, scratch / "graphics.png"}, {9, scratch / "never.png"}};
    const run_result r = run_captured(c, [](int, char**) {
        con_printf("text mode");
        wait_seconds(1);
        vga_set_mode(0x13);
        wait_seconds(1);
        return 0;
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(png_size(c.snapshots[0].path), std::make_pair(720, 400));
    EXPECT_EQ(png_size(c.snapshots[1].path), std::make_pair(320, 200));
    EXPECT_EQ(png_size(c.snapshots[2].path), std::make_pair(-1, -1));
    EXPECT_NE(r.err.find("never.png"), std::string::npos);  // the run ended before 9 s
}

TEST(Run, RecordedSoundLastsAsLongAsTheRun)
{
    const scratch_folder scratch("run");
    platform_config c = test_machine_config();
    c.record_audio = scratch / "sound.wav";
    const run_result r = run_captured(c, [](int, char**) {
        // A source that counts its samples, installed after 1 s.
        static int16_t next = 0;
        wait_seconds(1);
        sound_set_source(
            [](int16_t* out, int frames, void*) {
                for (int i = 0; i < frames; ++i) {
                    out[2 * i] = next;
                    out[2 * i + 1] = static_cast<int16_t>(-next);
                    ++next;
                }
            },
            nullptr);
        vga_wait_retrace();  // 1.0131 s: refresh 71
        wait_seconds(1);
        return 0;
    });
    ASSERT_EQ(r.status, 0) << r.err;
    const wav_file wav = parse_wav(read_file(c.record_audio));
    ASSERT_EQ(wav.problem, "");
    // The run lasted refresh 71 plus 1 s; samples n/48000 s before its end.
    const int64_t frames = samples_until(refresh_start_ns(71) + 1000000000);
    ASSERT_EQ(wav.data_bytes, 4 * static_cast<size_t>(frames));
    EXPECT_EQ(wav.riff_size, wav.data_bytes + 36);
    EXPECT_EQ(wav.data_size, wav.data_bytes);
    EXPECT_EQ(wav.rate, 48000u);
    // Silence for the first second, then the source's samples in order.
    auto sample = [&](int64_t frame, int channel) { return wav.samples[2 * static_cast<size_t>(frame) + channel]; };
    EXPECT_EQ(sample(47999, 0), 0);
    EXPECT_EQ(sample(48000, 0), 0);
    EXPECT_EQ(sample(48001, 0), 1);
    EXPECT_EQ(sample(48001, 1), -1);
    EXPECT_EQ(sample(frames - 1, 0), static_cast<int16_t>(frames - 1 - 48000));
}

TEST(Run, RecordingWriteErrorEndsTheRunWithAMessage)
{
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    platform_config c = test_machine_config();
    c.record_audio = "/dev/full";
    const run_result r = run_captured(c, [](int, char**) {
        for (int i = 0; i < 600; ++i) wait_seconds(1);
        con_printf("not reached");
        return 0;
    });
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out.find("not reached"), std::string::npos);
    EXPECT_NE(r.err.find("/dev/full"), std::string::npos) << r.err;
}

TEST(Run, UnwritableFrameLogIsReportedBeforeTheRun)
{
    platform_config c = test_machine_config();
    c.frame_log = "/nonexistent-folder/frames.log";
    const run_result r = run_captured(c, [](int, char**) { return 0; });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("/nonexistent-folder/frames.log"), std::string::npos);
}

TEST(Run, SameSeedAndKeysGiveTheSameRun)
{
    const scratch_folder scratch("run");
    platform_config c = test_machine_config("0.3:a 2:b");
    c.frame_log = scratch / "det.log";
    auto entry = [](int, char**) {
        vga_set_mode(0x13);
        for (int f = 0; !kbhit(); ++f) {
            vga_memory()[static_cast<unsigned>(bios_ticks()) % 64000] = static_cast<uint8_t>(f);
            end_of_frame("det", f, f);
        }
        getch();
        return 0;
    };
    run_captured(c, entry);
    const std::string first = read_file(c.frame_log);
    run_captured(c, entry);
    EXPECT_EQ(read_file(c.frame_log), first);
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 15);
}

}  // namespace
