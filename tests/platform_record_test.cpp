// Recording: the Y4M stream (header, frame size, one frame per refresh) and
// its sync with the WAV, frames equal to snapshots of their time, write
// errors, pipes, killed runs, --record through ffmpeg (also killed), the
// recording options, screenshots, and recording and F12 in a real window.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/host/ffmpeg_encoder.h"
#include "platform/look/draw_look.h"
#include "platform/options.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/pacing.h"
#include "platform/pc/render.h"
#include "platform/pc/sound.h"
#include "platform/pc/textcon.h"
#include "platform/pc/vga.h"
#include "platform/platform.h"
#include "platform/record/picture_resize.h"
#include "platform/record/screenshot.h"
#include "platform/record/wav_writer.h"
#include "platform/record/y4m_writer.h"
#include "support/display_refresh.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/test_machine.h"
#include "support/wav.h"
#include "support/xvfb.h"
#include "support/y4m.h"

namespace fs = std::filesystem;

namespace {

size_t line_count(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// The run's end on its clock, as the program saw it last.
int64_t end_ns = 0;

TEST(Recording, HeaderAndOneFramePerRefreshAtEverySize)
{
    const struct {
        int w, h;
        const char* header;
    } cases[] = {
        {640, 400, "YUV4MPEG2 W640 H400 F125875:1796 Ip A5:6 C420jpeg XCOLORRANGE=LIMITED"},
        {320, 200, "YUV4MPEG2 W320 H200 F125875:1796 Ip A5:6 C420jpeg XCOLORRANGE=LIMITED"},
        {720, 400, "YUV4MPEG2 W720 H400 F125875:1796 Ip A20:27 C420jpeg XCOLORRANGE=LIMITED"},
        {1280, 720, "YUV4MPEG2 W1280 H720 F125875:1796 Ip A3:4 C420jpeg XCOLORRANGE=LIMITED"},
        {32, 20, "YUV4MPEG2 W32 H20 F125875:1796 Ip A5:6 C420jpeg XCOLORRANGE=LIMITED"},
    };
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    for (const auto& c : cases) {
        platform_config config = test_machine_config();
        config.record_video = dir + "/v.y4m";
        config.record_width = c.w;
        config.record_height = c.h;
        const run_result r = run_captured(config, [](int, char**) {
            con_printf("text first");
            wait_seconds(1);
            vga_set_mode(0x13);
            vga_wait_retrace();
            return 0;
        });
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string data = read_file(config.record_video);
        const y4m_file f = parse_y4m(data);
        EXPECT_EQ(f.header, c.header);
        EXPECT_EQ(y4m_header(c.w, c.h), std::string(c.header) + "\n");
        // The run ended at refresh 71's start: frames for refreshes 0 to 71.
        EXPECT_EQ(f.frames.size(), 72u) << c.w << "x" << c.h;
        EXPECT_EQ(data.size(), f.header.size() + 1 + 72 * (6 + static_cast<size_t>(c.w) * c.h * 3 / 2));
    }
}

TEST(Recording, SoundAndVideoLastTheSameOverLongAndShortRuns)
{
    // Each program ends at a different point between refreshes and samples.
    const struct {
        const char* name;
        dos_entry entry;
    } cases[] = {
        {"at once",
         [](int, char**) {
             end_ns = clock_now_ns();
             return 0;
         }},
        {"one second",
         [](int, char**) {
             wait_seconds(1);
             end_ns = clock_now_ns();
             return 0;
         }},
        {"frames",
         [](int, char**) {
             vga_set_mode(0x13);
             for (int f = 0; f < 500; ++f) end_of_frame("f", f, f);
             end_ns = clock_now_ns();
             return 0;
         }},
        {"ten minutes",
         [](int, char**) {
             for (int i = 0; i < 100; ++i) {
                 wait_seconds(6);
                 vga_wait_retrace();
                 bios_ticks();
             }
             end_ns = clock_now_ns();
             return 0;
         }},
    };
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    for (const auto& c : cases) {
        platform_config config = test_machine_config();
        config.record_video = dir + "/v.y4m";
        config.record_audio = dir + "/a.wav";
        config.record_width = 16;
        config.record_height = 16;
        const run_result r = run_captured(config, c.entry);
        ASSERT_EQ(r.status, 0) << r.err;
        const int64_t frames = static_cast<int64_t>(parse_y4m(read_file(config.record_video)).frames.size());
        const int64_t samples = (static_cast<int64_t>(fs::file_size(config.record_audio)) - WAV_HEADER_BYTES) / 4;
        EXPECT_EQ(frames, refreshes_until(end_ns)) << c.name;
        EXPECT_EQ(samples, samples_until(end_ns)) << c.name;
        // So the two lengths differ by one frame at most.
        EXPECT_LE(std::abs(static_cast<double>(frames) * REFRESH_SECONDS - static_cast<double>(samples) / 48000),
                  REFRESH_SECONDS)
            << c.name;
    }
}

// When the sound source was called, on the run's clock.
std::vector<int64_t> source_calls;

// On the real clock a sleeping program still wakes for the recordings, so
// that they grow as the run goes (a run that is killed keeps them up to
// there) and a viewer's sound plays on.
TEST(Recording, FollowsTheRealClockThroughAWait)
{
    const scratch_folder scratch("record");
    platform_config config = test_machine_config();
    config.clock = clock_kind::real;
    config.record_audio = scratch / "a.wav";
    source_calls.clear();
    const run_result r = run_captured(config, [](int, char**) {
        sound_set_source(
            [](int16_t* out, int frames, void*) {
                source_calls.push_back(clock_now_ns());
                std::fill(out, out + 2 * frames, int16_t{0});
            },
            nullptr);
        wait_seconds(1);
        sound_set_source(nullptr, nullptr);
        return 0;
    });
    ASSERT_EQ(r.status, 0) << r.err;
    // About every 10 ms; any five in the middle of the wait show it.
    const auto during = std::count_if(source_calls.begin(), source_calls.end(),
                                      [](int64_t t) { return t > 100000000 && t < 900000000; });
    EXPECT_GE(during, 5) << source_calls.size() << " calls in all";
}

// Interrupted, a run still records up to its end, not only up to the
// program's last platform call: here it computed for 0.2 s before the
// interrupt came.
TEST(Recording, AnInterruptedRunIsRecordedToItsEnd)
{
    const scratch_folder scratch("record");
    platform_config config = test_machine_config();
    config.clock = clock_kind::real;
    config.record_audio = scratch / "a.wav";
    config.record_video = scratch / "v.y4m";
    config.record_width = 16;
    config.record_height = 16;
    const run_result r = run_captured(config, [](int, char**) {
        vga_set_mode(0x13);
        while (clock_now_ns() < 200000000) {}
        end_ns = clock_now_ns();
        std::raise(SIGTERM);
        vga_wait_retrace();
        return 0;
    });
    EXPECT_EQ(r.status, 130) << r.err;
    const int64_t frames = static_cast<int64_t>(parse_y4m(read_file(config.record_video)).frames.size());
    const int64_t samples = (static_cast<int64_t>(fs::file_size(config.record_audio)) - WAV_HEADER_BYTES) / 4;
    EXPECT_GE(frames, refreshes_until(end_ns));
    EXPECT_GE(samples, samples_until(end_ns));
    EXPECT_LE(std::abs(static_cast<double>(frames) * REFRESH_SECONDS - static_cast<double>(samples) / 48000),
              REFRESH_SECONDS);
}

// A PNG file's pixels as 0x00RRGGBB, with its size.
std::vector<uint32_t> read_png(const std::string& path, int& w, int& h)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint32_t> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return pixels;
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    for (size_t i = 0; i < rgb.size(); i += 3)
        pixels.push_back(static_cast<uint32_t>(rgb[i]) << 16 | static_cast<uint32_t>(rgb[i + 1]) << 8 | rgb[i + 2]);
    return pixels;
}

TEST(Recording, AFrameIsTheSnapshotOfItsTimeScaled)
{
    // Text with a blinking cursor for 30 refreshes, then graphics that change
    // at every refresh.
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    platform_config config = test_machine_config();
    config.record_video = dir + "/v.y4m";
    const int64_t wanted[] = {3, 9, 29, 45, 60, 61};
    for (int64_t k : wanted)
        config.snapshots.push_back(
            {static_cast<double>(refresh_start_ns(k)) / 1e9, dir + "/s" + std::to_string(k) + ".png"});
    const run_result r = run_captured(config, [](int, char**) {
        con_printf("Recorded text\n  second line");
        for (int i = 0; i < 30; ++i) vga_wait_retrace();
        vga_set_mode(0x13);
        uint8_t palette[768];
        for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>((i * 7) % 64);
        vga_set_dac_block(0, 256, palette);
        for (int f = 0; f < 40; ++f) {
            for (int i = 0; i < 64000; ++i) vga_memory()[i] = static_cast<uint8_t>(i % 320 + i / 320 * 3 + f * 11);
            end_of_frame("pattern", f, f);
        }
        return 0;
    });
    ASSERT_EQ(r.status, 0) << r.err;
    const y4m_file video = parse_y4m(read_file(config.record_video));
    for (int64_t k : wanted) {
        int w = 0, h = 0;
        const std::vector<uint32_t> shot = read_png(dir + "/s" + std::to_string(k) + ".png", w, h);
        ASSERT_FALSE(shot.empty()) << k;
        EXPECT_EQ(w, k < 30 ? 720 : 320);
        std::vector<uint32_t> scaled(640 * 400);
        resize_xrgb(shot.data(), w, h, scaled.data(), 640, 400);
        std::string expected(y4m_frame_bytes(640, 400), '\0');
        xrgb_to_ycbcr420(scaled.data(), 640, 400, reinterpret_cast<uint8_t*>(expected.data()));
        ASSERT_LT(static_cast<size_t>(k), video.frames.size());
        EXPECT_TRUE(video.frames[static_cast<size_t>(k)] == expected) << "frame " << k;
    }
    // Neighbouring graphics frames differ: each refresh has its own frame.
    EXPECT_NE(video.frames[60], video.frames[61]);
}

// --record-look draws each frame as the window would draw the whole frame:
// the crt look with its beam lines, and a look below its threshold.
TEST(Recording, AFrameInALookIsTheSnapshotDrawnInThatLook)
{
    struct look_case {
        const char* look;
        scale_mode mode;
        int w;
        int h;
    } cases[] = {{"crt", scale_mode::crt, 1600, 1200},
                 {"crt", scale_mode::crt, 640, 480},
                 {"sharp", scale_mode::sharp, 1000, 750}};
    for (const look_case& c : cases) {
        const scratch_folder scratch("record");
        const std::string& dir = scratch.path;
        platform_config config = test_machine_config();
        config.record_video = dir + "/v.y4m";
        config.record_width = c.w;
        config.record_height = c.h;
        command_line parsed;
        const char* argv[] = {"velmarik", "--record-video", "v.y4m", "--record-look", c.look};
        std::ostringstream out, err;
        ASSERT_EQ(parse_command_line(5, argv, parsed, out, err), -1) << err.str();
        config.record_look = parsed.config.record_look;
        ASSERT_EQ(config.record_look, c.mode);
        const int64_t wanted[] = {1, 6};
        for (int64_t k : wanted)
            config.snapshots.push_back(
                {static_cast<double>(refresh_start_ns(k)) / 1e9, dir + "/s" + std::to_string(k) + ".png"});
        const run_result r = run_captured(config, [](int, char**) {
            con_printf("Recorded text\n  second line");
            for (int i = 0; i < 4; ++i) vga_wait_retrace();
            vga_set_mode(0x13);
            uint8_t palette[768];
            for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>((i * 7) % 64);
            vga_set_dac_block(0, 256, palette);
            for (int f = 0; f < 4; ++f) {
                for (int i = 0; i < 64000; ++i) vga_memory()[i] = static_cast<uint8_t>(i % 320 + i / 320 * 3 + f * 11);
                end_of_frame("pattern", f, f);
            }
            return 0;
        });
        ASSERT_EQ(r.status, 0) << r.err;
        const y4m_file video = parse_y4m(read_file(config.record_video));
        for (int64_t k : wanted) {
            int w = 0, h = 0;
            const std::vector<uint32_t> shot = read_png(dir + "/s" + std::to_string(k) + ".png", w, h);
            ASSERT_FALSE(shot.empty()) << k;
            std::vector<uint32_t> drawn(static_cast<size_t>(c.w) * c.h);
            draw_look(c.mode, shot.data(), w, h, drawn.data(), c.w, c.w, c.h);
            std::string expected(y4m_frame_bytes(c.w, c.h), '\0');
            xrgb_to_ycbcr420(drawn.data(), c.w, c.h, reinterpret_cast<uint8_t*>(expected.data()));
            ASSERT_LT(static_cast<size_t>(k), video.frames.size());
            EXPECT_TRUE(video.frames[static_cast<size_t>(k)] == expected) << c.look << " frame " << k;
        }
    }
}

TEST(Recording, ColoursAreBt601InLimitedRange)
{
    const struct {
        uint32_t rgb;
        ycbcr expected;
    } cases[] = {
        {0x000000, {16, 128, 128}}, {0xFFFFFF, {235, 128, 128}}, {0xFF0000, {81, 90, 240}},
        {0x00FF00, {145, 54, 34}},  {0x0000FF, {41, 240, 110}},  {0x808080, {126, 128, 128}},
    };
    for (const auto& c : cases) {
        const ycbcr got = xrgb_to_ycbcr(c.rgb);
        EXPECT_EQ(got.y, c.expected.y) << std::hex << c.rgb;
        EXPECT_EQ(got.cb, c.expected.cb) << std::hex << c.rgb;
        EXPECT_EQ(got.cr, c.expected.cr) << std::hex << c.rgb;
    }
    // A 2x2 block's chroma is that of its average colour; luma stays per pixel.
    const uint32_t block[4] = {0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF};
    uint8_t planes[6];
    xrgb_to_ycbcr420(block, 2, 2, planes);
    const ycbcr mix = xrgb_to_ycbcr(0x800080);
    EXPECT_EQ(planes[0], 81);
    EXPECT_EQ(planes[1], 41);
    EXPECT_NEAR(planes[4], mix.cb, 1);
    EXPECT_NEAR(planes[5], mix.cr, 1);
}

TEST(Recording, ScalingKeepsPixelsAndDropsTheNinthTextColumn)
{
    // 3x2 doubled, a 9-pixel cell to 8 and a 2x2 box averaged.
    const uint32_t small[6] = {1, 2, 3, 4, 5, 6};
    uint32_t doubled[24];
    resize_xrgb(small, 3, 2, doubled, 6, 4);
    const uint32_t want_doubled[24] = {1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6};
    EXPECT_TRUE(std::equal(doubled, doubled + 24, want_doubled));
    uint32_t cells[18];
    for (uint32_t i = 0; i < 18; ++i) cells[i] = i;
    uint32_t narrow[16];
    resize_xrgb(cells, 18, 1, narrow, 16, 1);
    const uint32_t want_narrow[16] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_TRUE(std::equal(narrow, narrow + 16, want_narrow));
    const uint32_t box[4] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000};
    uint32_t one = 0;
    resize_xrgb(box, 2, 2, &one, 1, 1);
    EXPECT_EQ(one, 0x404040u);
}

TEST(Recording, TheSameRunGivesTheSameBytes)
{
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    platform_config config = test_machine_config("0.7:a 1.9:b");
    config.record_video = dir + "/v.y4m";
    config.record_audio = dir + "/a.wav";
    config.record_width = 64;
    config.record_height = 40;
    auto entry = [](int, char**) {
        static int16_t next = 0;
        next = 0;
        sound_set_source(
            [](int16_t* out, int frames, void*) {
                for (int i = 0; i < 2 * frames; ++i) out[i] = next++;
            },
            nullptr);
        vga_set_mode(0x13);
        for (int f = 0; !kbhit(); ++f) {
            vga_memory()[static_cast<unsigned>(bios_ticks()) * 97 % 64000] = static_cast<uint8_t>(f);
            end_of_frame("same", f, f);
        }
        getch();
        wait_seconds(1);
        sound_set_source(nullptr, nullptr);
        return 0;
    };
    ASSERT_EQ(run_captured(config, entry).status, 0);
    const std::string video = read_file(config.record_video);
    const std::string sound = read_file(config.record_audio);
    ASSERT_EQ(run_captured(config, entry).status, 0);
    EXPECT_TRUE(read_file(config.record_video) == video);
    EXPECT_TRUE(read_file(config.record_audio) == sound);
    EXPECT_GT(parse_y4m(video).frames.size(), 100u);
}

TEST(Recording, AFullDeviceIsOneMessageAndStatus1)
{
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    platform_config config = test_machine_config();
    config.record_video = "/dev/full";
    const run_result r = run_captured(config, [](int, char**) {
        wait_seconds(5);
        return 0;
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(line_count(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("/dev/full"), std::string::npos) << r.err;
}

TEST(Recording, AClosedPipeEndsTheRunWithOneMessage)
{
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    const std::string fifo = dir + "/v.y4m";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader that takes a few frames and goes away.
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char buf[4096];
        size_t total = 0;
        while (total < 3000000) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;
            total += static_cast<size_t>(n);
        }
        ::close(fd);
    });
    platform_config config = test_machine_config();
    config.record_video = fifo;
    const run_result r = run_captured(config, [](int, char**) {
        for (int i = 0; i < 60; ++i) wait_seconds(1);
        con_printf("not reached");
        return 0;
    });
    reader.join();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.find("not reached"), std::string::npos);
    EXPECT_EQ(line_count(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find(fifo), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Broken pipe"), std::string::npos) << r.err;
    // After the run a closed pipe kills again, as it did before.
    struct sigaction now {};
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// Runs the built program in `dir` with `args` and a file size limit (0:
// none), past which a write fails as on a full disk. Returns the exit
// status; standard error goes to `err`.
int run_binary(const std::string& dir, const std::vector<std::string>& args, std::string& err, long size_limit = 0)
{
    program_call call;
    call.args = args;
    call.dir = dir;
    call.file_size_limit = size_limit;
    const program_result r = run_program(call);
    err = r.err;
    return r.status;
}

TEST(Recording, AFullDiskLeavesTheFilesWithWholeFramesOnly)
{
    const struct {
        const char* option;
        const char* file;
    } cases[] = {{"--record-video", "v.y4m"}, {"--record-audio", "a.wav"}};
    for (const auto& c : cases) {
        const scratch_folder scratch("record");
        const std::string& dir = scratch.path;
        std::vector<std::string> args = headless_run({c.option, c.file, "--record-size", "320x200"});
        if (std::string(c.option) == "--record-audio") args.resize(args.size() - 2);
        std::string err;
        EXPECT_EQ(run_binary(dir, args, err, 3000003), 1) << c.file;
        EXPECT_EQ(line_count(err), 1u) << err;
        EXPECT_NE(err.find(c.file), std::string::npos) << err;
        const std::string data = read_file(dir + "/" + c.file);
        if (std::string(c.option) == "--record-video") {
            const size_t header = y4m_header(320, 200).size();
            ASSERT_GT(data.size(), header);
            EXPECT_EQ((data.size() - header) % (6 + 96000), 0u) << data.size();
            EXPECT_EQ(parse_y4m(data).frames.size(), (data.size() - header) / (6 + 96000));
        } else {
            const wav_file w = parse_wav(data);
            EXPECT_EQ(w.problem, "");
            EXPECT_GT(w.data_bytes, 2000000u);
            EXPECT_EQ(w.data_bytes % 4, 0u);
            EXPECT_EQ(w.data_size, w.data_bytes);
            EXPECT_EQ(w.riff_size, w.data_bytes + 36);
        }
    }
}

TEST(Recording, AWholePassStaysInSyncAndARunWithoutRecordingWritesNothing)
{
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    std::string err;
    ASSERT_EQ(run_binary(dir, headless_run(), err), 0) << err;
    EXPECT_TRUE(fs::is_empty(dir));
    const std::vector<std::string> args =
        headless_run({"--record-video", "v.y4m", "--record-audio", "a.wav", "--record-size", "16x16"});
    ASSERT_EQ(run_binary(dir, args, err), 0) << err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.wav", "v.y4m"}));
    const double frames = static_cast<double>(parse_y4m(read_file(dir + "/v.y4m")).frames.size());
    const double samples = static_cast<double>((fs::file_size(dir + "/a.wav") - WAV_HEADER_BYTES) / 4);
    // A pass lasts over four minutes.
    EXPECT_GT(samples / 48000, 240);
    EXPECT_LE(std::abs(frames * REFRESH_SECONDS - samples / 48000), REFRESH_SECONDS);
}

// Two seconds of graphics changing at every refresh, with a sound source.
int two_seconds(int, char**)
{
    static int16_t next = 0;
    next = 0;
    sound_set_source(
        [](int16_t* out, int frames, void*) {
            for (int i = 0; i < 2 * frames; ++i) out[i] = static_cast<int16_t>(next++ * 3);
        },
        nullptr);
    vga_set_mode(0x13);
    for (int f = 0; f < 140; ++f) {
        for (int i = 0; i < 64000; ++i) vga_memory()[i] = static_cast<uint8_t>(i / 320 + f);
        end_of_frame("two", f, f);
    }
    sound_set_source(nullptr, nullptr);
    end_ns = clock_now_ns();
    return 0;
}

// A pipe cannot be sought back to: the WAV header goes out first with its
// sizes at their maximum, the sound follows, and the run ends well.
TEST(Recording, AWavIntoAPipeHasAStreamingHeader)
{
    const scratch_folder scratch("record");
    const std::string fifo = scratch / "a.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string piped;
    std::thread reader([&] { piped = read_file(fifo); });
    platform_config config = test_machine_config();
    config.record_audio = fifo;
    const run_result r = run_captured(config, two_seconds);
    reader.join();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const wav_file w = parse_wav(piped);
    ASSERT_EQ(w.problem, "");
    EXPECT_EQ(w.riff_size, 0xFFFFFFFFu);
    EXPECT_EQ(w.data_size, 0xFFFFFFFFu);
    // The same sound as in a file, whose header has the sizes.
    config.record_audio = scratch / "file.wav";
    ASSERT_EQ(run_captured(config, two_seconds).status, 0);
    const std::string file = read_file(config.record_audio);
    EXPECT_EQ(parse_wav(file).data_size, file.size() - WAV_HEADER_BYTES);
    EXPECT_TRUE(piped.substr(WAV_HEADER_BYTES) == file.substr(WAV_HEADER_BYTES));
    EXPECT_EQ(static_cast<int64_t>(w.data_bytes) / 4, samples_until(end_ns));
}

// A run killed at any moment leaves a WAV file whose header counts all but
// at most the last second of its sound (and a chunk rendered after it).
TEST(Recording, AKilledRunLeavesAWavThatPlaysToAboutItsLastSecond)
{
    const scratch_folder scratch("record");
    const std::string wav = scratch / "a.wav";
    program_call call;
    // The greeting waits a day for its key, recording silence all along.
    call.args = headless_run({"--record-audio", wav}, {.keys = "86400:enter"});
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = start_program(call, null, null);
    ::close(null);
    ASSERT_GT(pid, 0);
    // Some twenty seconds of sound, written within moments.
    auto size = [&] {
        struct stat st {};
        return ::stat(wav.c_str(), &st) == 0 ? st.st_size : 0;
    };
    for (int i = 0; i < 6000 && size() < 4000000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(pid, SIGKILL);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGKILL);
    const std::string data = read_file(wav);
    ASSERT_GE(data.size(), 4000000u);
    const wav_file w = parse_wav(data);
    EXPECT_EQ(w.problem, "");
    EXPECT_EQ(w.data_size % 4, 0u);
    EXPECT_EQ(w.riff_size, w.data_size + 36);
    EXPECT_LE(w.data_size, w.data_bytes);
    EXPECT_LT(w.data_bytes - w.data_size, 48000u * 4 + 4096 * 4)
        << w.data_bytes << " bytes, " << w.data_size << " counted";
}

// What a killed run leaves is what reached the file: its header counts the
// sound from the first 10 ms written, then all but about its last second.
TEST(Recording, AWavCountsItsSoundFromTheFirstWrite)
{
    const scratch_folder scratch("record");
    const std::string path = scratch / "a.wav";
    wav_writer wav;
    std::string error;
    ASSERT_TRUE(wav.open(path, 48000, error)) << error;
    const std::vector<int16_t> chunk(2 * 480, 1000);
    for (int written = 1; written <= 300; ++written) {
        ASSERT_TRUE(wav.write(chunk.data(), 480, error)) << error;
        const wav_file w = parse_wav(read_file(path));
        EXPECT_EQ(w.problem, "") << "after " << written * 10 << " ms";
        EXPECT_GT(w.data_size, 0u) << "after " << written * 10 << " ms";
        EXPECT_LE(w.data_size, w.data_bytes);
        EXPECT_LE(written * 480u * 4 - w.data_size, 48000u * 4) << "after " << written * 10 << " ms";
    }
    ASSERT_TRUE(wav.close(error)) << error;
}

// An output written to standard output itself gets it alone: the text
// screen would otherwise land over a file's start or after a pipe's stream.
TEST(Recording, AnOutputOnStandardOutputKeepsTheTextScreenOffIt)
{
    const scratch_folder scratch("record");
    for (const char* option : {"--frame-log", "--text-log", "--record-audio", "--record-video"}) {
        program_call call;
        call.args = headless_run({"--record-size", "16x16", option, scratch / "file"});
        if (std::string(option) != "--record-video") call.args.erase(call.args.end() - 4, call.args.end() - 2);
        const program_result to_file = run_program(call);
        ASSERT_EQ(to_file.status, 0) << to_file.err;
        EXPECT_NE(to_file.out.find("statistics"), std::string::npos) << to_file.out;
        call.args.back() = "/dev/stdout";
        const program_result to_stdout = run_program(call);
        EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
        EXPECT_EQ(to_stdout.err, "");
        EXPECT_TRUE(to_stdout.out == read_file(scratch / "file")) << option << ": " << to_stdout.out.size();
    }
}

bool have_ffmpeg() { return program_installed("ffmpeg") && program_installed("ffprobe"); }

// What a tool wrote on its standard output.
std::string output_of(const std::string& tool, const std::vector<std::string>& args)
{
    program_call call;
    call.program = tool;
    call.args = args;
    return run_program(call).out;
}

TEST(Ffmpeg, MkvIsLosslessAndAsLongAsTheRun)
{
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    platform_config config = test_machine_config();
    // A name that ffmpeg would take for an option and a protocol, were it
    // not handed over as a plain file name.
    config.record = "-pipe:1.mkv";
    config.record_audio = dir + "/a.wav";
    config.record_width = 160;
    config.record_height = 100;
    config.snapshots = {{static_cast<double>(refresh_start_ns(50)) / 1e9, dir + "/s50.png"}};
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    const run_result r = run_captured(config, two_seconds);
    fs::current_path(before);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = "file:" + dir + "/" + config.record;
    const std::string frames = output_of("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                                     "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", file});
    EXPECT_EQ(std::stoll(frames), refreshes_until(end_ns));
    // The sound is the WAV recording's, sample for sample.
    const std::string sound = output_of("ffmpeg", {"-v", "error", "-i", file, "-map", "0:a", "-f", "s16le", "-"});
    EXPECT_TRUE(sound == read_file(config.record_audio).substr(WAV_HEADER_BYTES));
    EXPECT_EQ(static_cast<int64_t>(sound.size() / 4), samples_until(end_ns));
    // Frame 50 is the snapshot of its time, scaled, in exact colours.
    const std::string rgb = output_of("ffmpeg", {"-v", "error", "-i", file, "-map", "0:v", "-vf", "select=eq(n\\,50)",
                                                 "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    int w = 0, h = 0;
    const std::vector<uint32_t> shot = read_png(dir + "/s50.png", w, h);
    std::vector<uint32_t> scaled(160 * 100);
    resize_xrgb(shot.data(), w, h, scaled.data(), 160, 100);
    ASSERT_EQ(rgb.size(), scaled.size() * 3);
    size_t differing = 0;
    for (size_t i = 0; i < scaled.size(); ++i) {
        const uint32_t p = static_cast<uint32_t>(static_cast<uint8_t>(rgb[3 * i])) << 16 |
                           static_cast<uint32_t>(static_cast<uint8_t>(rgb[3 * i + 1])) << 8 |
                           static_cast<uint8_t>(rgb[3 * i + 2]);
        differing += p != scaled[i];
    }
    EXPECT_EQ(differing, 0u);
}

TEST(Ffmpeg, Mp4HasEveryFrame)
{
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    platform_config config = test_machine_config();
    config.record = dir + "/v.MP4";
    config.record_width = 160;
    config.record_height = 100;
    const run_result r = run_captured(config, two_seconds);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string info =
        output_of("ffprobe", {"-v", "error", "-count_frames", "-show_entries", "stream=codec_name,nb_read_frames",
                              "-of", "csv=p=0", config.record});
    EXPECT_EQ(info.rfind("h264," + std::to_string(refreshes_until(end_ns)) + "\naac,", 0), 0u) << info;
}

// The process this one started under `name`, or -1.
pid_t child_named(const std::string& name)
{
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string pid = e.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        // "PID (NAME) STATE PPID ...", NAME in parentheses that may hold any character.
        const std::string stat = read_file(e.path() / "stat");
        const size_t open = stat.find('(');
        const size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid() && stat.substr(open + 1, close - open - 1) == name)
            return static_cast<pid_t>(std::stol(pid));
    }
    return -1;
}

// Whether every thread of `pid` sleeps, one of them at least reading a
// pipe: it has taken all it will take and waits for more. (ffmpeg reads the
// input whose stream lags; x264 holding frames back, that is the video,
// while the sound may wait in its pipe.)
bool waiting_on_a_pipe(pid_t pid)
{
    int reading = 0;
    std::error_code error;
    for (const auto& t : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        const std::string stat = read_file(t.path() / "stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || stat.compare(close, 3, ") S") != 0) return false;
        // pipe_read, or anon_pipe_read in newer kernels.
        reading += read_file(t.path() / "wchan").find("pipe_read") != std::string::npos;
    }
    return reading > 0;
}

// Waits until ffmpeg has taken all it will; false after a minute.
bool ffmpeg_has_taken_all(pid_t pid)
{
    for (int i = 0; i < 3000; ++i) {
        // Thrice in a row, so that no thread was only passing through.
        int seen = 0;
        while (seen < 3 && waiting_on_a_pipe(pid)) {
            ++seen;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (seen == 3) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

struct killed_encoder_case {
    const char* file;
    int64_t kept_frames;  // at least, of the 420 given
};

void PrintTo(const killed_encoder_case& c, std::ostream* os) { *os << c.file; }

class KilledEncoder : public ::testing::TestWithParam<killed_encoder_case> {};

// ffmpeg killed (with the program, or by a power cut) after six seconds of
// input leaves a file that plays: all but about its last second, with what
// the encoder still holds back (x264 looks ahead some 40 frames) inside it.
TEST_P(KilledEncoder, LeavesAFileThatPlaysToAboutItsLastSecond)
{
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const killed_encoder_case& c = GetParam();
    const scratch_folder scratch("record");
    const std::string path = scratch / c.file;
    // Pipes to a killed ffmpeg break: an error to see, not a signal to die of.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    ffmpeg_encoder encoder;
    std::string error;
    ASSERT_TRUE(encoder.start(path, 16, 16, error)) << error;
    const pid_t ffmpeg = child_named("ffmpeg");
    ASSERT_GT(ffmpeg, 0);
    // Six seconds of a picture that changes at every refresh, each frame
    // with its sound.
    const int64_t frames = 420;
    std::vector<uint8_t> rgb(16 * 16 * 3);
    std::vector<int16_t> sound;
    for (int64_t k = 0; k < frames; ++k) {
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + k * 3);
        ASSERT_TRUE(encoder.write_video(rgb.data(), error)) << error;
        const int64_t n = samples_until(refresh_start_ns(k + 1)) - samples_until(refresh_start_ns(k));
        sound.assign(static_cast<size_t>(2 * n), static_cast<int16_t>(k * 50));
        ASSERT_TRUE(encoder.write_audio(sound.data(), static_cast<int>(n), error)) << error;
    }
    // What the pipes did not take waits with us: each call hands on what
    // they take now, and ffmpeg empties them in between, up to 64 KiB each
    // time; forty times empties a backlog of more than all the input.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(encoder.write_audio(sound.data(), 0, error)) << error;
        ASSERT_TRUE(ffmpeg_has_taken_all(ffmpeg)) << "ffmpeg still busy after a minute";
    }
    ::kill(ffmpeg, SIGKILL);
    EXPECT_FALSE(encoder.finish(error));
    EXPECT_NE(error.find("signal 9"), std::string::npos) << error;
    sigaction(SIGPIPE, &previous, nullptr);
    const std::string info =
        output_of("ffprobe", {"-v", "quiet", "-count_frames", "-show_entries", "stream=codec_type,nb_read_frames",
                              "-of", "csv=p=0", "file:" + path});
    std::istringstream lines(info);
    int64_t video = 0, audio = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        const int64_t n = std::stoll(line.substr(comma + 1));
        (line.compare(0, comma, "video") == 0 ? video : audio) = n;
    }
    EXPECT_GE(video, c.kept_frames) << info;
    EXPECT_GT(audio, 0) << info;
}

INSTANTIATE_TEST_SUITE_P(Formats, KilledEncoder,
                         ::testing::Values(killed_encoder_case{"v.mkv", 420 - 70},
                                           killed_encoder_case{"v.mp4", 420 - 90}),
                         [](const ::testing::TestParamInfo<killed_encoder_case>& info) {
                             return std::string(info.param.file).substr(2);
                         });

// A file ffmpeg cannot make is one line and status 1: a missing folder or a
// file in its place is found before ffmpeg starts and told as for the other
// outputs, a full disk in ffmpeg's own first words; nothing else of
// ffmpeg's reaches the terminal.
TEST(Ffmpeg, AFileItCannotMakeIsOneLineAndStatus1)
{
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const struct {
        const char* file;
        long size_limit;
        const char* line;  // how the line begins
        const char* cause;
    } cases[] = {
        {"nowhere/v.mkv", 0, "velmarik: cannot create 'nowhere/v.mkv': ", "No such file or directory"},
        {"a-file/v.mp4", 0, "velmarik: cannot create 'a-file/v.mp4': ", "Not a directory"},
        {"full.mkv", 100000, "velmarik: ffmpeg could not make 'full.mkv': ", "File too large"},
        {"full.mp4", 100000, "velmarik: ffmpeg could not make 'full.mp4': ", "File too large"},
    };
    for (const auto& c : cases) {
        const scratch_folder scratch("record");
        write_file(scratch / "a-file", "");
        const std::vector<std::string> args = headless_run({"--record", c.file, "--record-size", "32x20"});
        std::string err;
        EXPECT_EQ(run_binary(scratch.path, args, err, c.size_limit), 1) << c.file;
        EXPECT_EQ(line_count(err), 1u) << err;
        EXPECT_EQ(err.rfind(c.line, 0), 0u) << err;
        EXPECT_NE(err.find(c.cause), std::string::npos) << err;
        if (c.size_limit > 0) continue;
        // Found before anything was made.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(scratch.path)) names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"a-file"}) << c.file;
    }
}

TEST(Ffmpeg, WithoutFfmpegOneLineAndNoFiles)
{
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", dir.c_str(), 1);
    platform_config config = test_machine_config();
    config.record = dir + "/v.mkv";
    config.record_video = dir + "/v.y4m";
    config.record_audio = dir + "/a.wav";
    const run_result r = run_captured(config, [](int, char**) { return 0; });
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(line_count(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("ffmpeg"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(dir));
}

screen_view graphics_view()
{
    static screen_view view;
    view = {};
    view.mode = 0x13;
    for (int i = 0; i < 64000; ++i) view.memory[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 768; ++i) view.dac[i] = static_cast<uint8_t>(i % 64);
    return view;
}

TEST(Screenshot, NamesCountOnAndNeverOverwrite)
{
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    write_file(dir + "/velmarik-0001.png", "mine");
    write_file(dir + "/velmarik-0002-view.png", "mine too");
    screen_view view = graphics_view();
    std::string names;
    std::string error;
    ASSERT_TRUE(write_screenshot(dir, view, {true, true}, names, error)) << error;
    EXPECT_EQ(names, "velmarik-0003.png and velmarik-0003-view.png");
    view.mode = 0x03;
    ASSERT_TRUE(write_screenshot(dir, view, {true, true}, names, error)) << error;
    EXPECT_EQ(names, "velmarik-0004.png and velmarik-0004-view.png");
    EXPECT_EQ(read_file(dir + "/velmarik-0001.png"), "mine");
    EXPECT_EQ(read_file(dir + "/velmarik-0002-view.png"), "mine too");
    EXPECT_FALSE(fs::exists(dir + "/velmarik-0002.png"));
    const struct {
        const char* name;
        int w, h;
    } sizes[] = {{"velmarik-0003.png", 320, 200},
                 {"velmarik-0003-view.png", 640, 480},
                 {"velmarik-0004.png", 720, 400},
                 {"velmarik-0004-view.png", 720, 540}};
    for (const auto& s : sizes) {
        int w = 0, h = 0;
        const std::vector<uint32_t> pixels = read_png(dir + "/" + s.name, w, h);
        EXPECT_EQ(w, s.w) << s.name;
        EXPECT_EQ(h, s.h) << s.name;
    }
    // The exact picture holds the screen's own colours.
    int w = 0, h = 0;
    const std::vector<uint32_t> pixels = read_png(dir + "/velmarik-0003.png", w, h);
    uint32_t colours[256];
    dac_to_xrgb(view.dac, colours);
    ASSERT_EQ(pixels.size(), 64000u);
    EXPECT_EQ(pixels[1000], colours[1000 % 256]);
    EXPECT_FALSE(write_screenshot(dir + "/missing", view, {true, true}, names, error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

// The window: the test re-runs this executable under Xvfb, where the child
// test records in a real window.
TEST(WindowRecording, RunsUnderXvfb)
{
    if (in_xvfb_child()) GTEST_SKIP();
    if (!xvfb_installed()) GTEST_SKIP() << "Xvfb is not installed";
    expect_passing_under_xvfb("WindowRecordingChild.*", 1, {"SDL_AUDIODRIVER=dummy"}, 60);
}

// Whether a key code reached the program after F12.
bool f12_delivered = true;

TEST(WindowRecordingChild, RecordsInSyncAndF12TakesAScreenshot)
{
    if (!in_xvfb_child()) GTEST_SKIP() << "runs under Xvfb only";
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    platform_config config;
    // The key closes the window after the run.
    config.keys = parse_key_script("3:space");
    config.record_video = "v.y4m";
    config.record_audio = "a.wav";
    config.record_width = 32;
    config.record_height = 20;
    std::string name = "velmarik";
    char* argv[] = {name.data(), nullptr};
    ::testing::internal::CaptureStdout();
    const int status = platform_run(
        config,
        [](int, char**) {
            static int16_t next = 0;
            sound_set_source(
                [](int16_t* out, int frames, void*) {
                    for (int i = 0; i < 2 * frames; ++i) out[i] = next++;
                },
                nullptr);
            vga_set_mode(0x13);
            for (int f = 0; f < 35; ++f) {
                vga_memory()[f] = 15;
                end_of_frame("window", f, f);
            }
            // F12 as the window gets it from the desktop.
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.scancode = SDL_SCANCODE_F12;
            e.key.keysym.sym = SDLK_F12;
            SDL_PushEvent(&e);
            wait_seconds(1);
            f12_delivered = kbhit();
            sound_set_source(nullptr, nullptr);
            return 0;
        },
        1, argv);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(f12_delivered);
    int w = 0, h = 0;
    EXPECT_FALSE(read_png("velmarik-0001.png", w, h).empty());
    EXPECT_EQ(w, 320);
    EXPECT_FALSE(read_png("velmarik-0001-view.png", w, h).empty());
    EXPECT_EQ(h, 480);
    // About 1.5 s of real time, sound and video of the same length.
    const double frames = static_cast<double>(parse_y4m(read_file("v.y4m")).frames.size());
    const double samples = static_cast<double>((fs::file_size("a.wav") - WAV_HEADER_BYTES) / 4);
    EXPECT_GT(frames, 90);
    EXPECT_LE(std::abs(frames * REFRESH_SECONDS - samples / 48000), REFRESH_SECONDS);
    // The sound was rendered along the clock: the source's samples are there.
    const std::string wav = read_file("a.wav");
    EXPECT_NE(wav.substr(WAV_HEADER_BYTES, 400), std::string(400, '\0'));
    fs::current_path(before);
}

}  // namespace
