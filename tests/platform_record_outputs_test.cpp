// Where a recording goes and how it fails there: a full device or disk and
// a closed pipe are one message and status 1, a full disk leaves whole
// frames only, and an output on standard output keeps the text screen off it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/config.h"
#include "platform/pc/textcon.h"
#include "platform/record/y4m_writer.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/test_machine.h"
#include "support/text_lines.h"
#include "support/wav.h"
#include "support/y4m.h"

namespace {

// On Linux /dev/full can be opened, but each write to it fails as out of space, so the error comes
// up while recording and not when the file is made.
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
    // A five second wait spans some 350 refreshes, so an error told again for each frame would
    // show up here.
    EXPECT_EQ(line_count(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("/dev/full"), std::string::npos) << r.err;
}

// The run has to notice a reader that leaves midway, stop the program inside a wait and name both
// the pipe and the cause.
TEST(Recording, AClosedPipeEndsTheRunWithOneMessage)
{
    const scratch_folder scratch("record");
    const std::string& dir = scratch.path;
    const std::string fifo = dir + "/v.y4m";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader that takes a few frames and goes away.
    std::thread reader([&] {
        // Opening a FIFO for reading blocks until a writer opens it, so the reader needs its own
        // thread beside the run.
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char buf[4096];
        size_t total = 0;
        // At 640x400 a frame is 384006 bytes with its marker, so the reader leaves during the
        // eighth frame.
        while (total < 3000000) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            // Zero is the end of the stream and a negative count an error; without this the loop
            // would spin or add a negative count.
            if (n <= 0) break;
            total += static_cast<size_t>(n);
        }
        ::close(fd);
    });
    platform_config config = test_machine_config();
    config.record_video = fifo;
    const run_result r = run_captured(config, [](int, char**) {
        // A minute is some 4200 frames, far more than the reader takes, so the pipe breaks long
        // before the text below could be printed.
        for (int i = 0; i < 60; ++i) wait_seconds(1);
        con_printf("not reached");
        return 0;
    });
    // The thread must be joined before it goes out of scope, or its destructor ends the whole test
    // process.
    reader.join();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.find("not reached"), std::string::npos);
    EXPECT_EQ(line_count(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find(fifo), std::string::npos) << r.err;
    // This text can only be told if the write returned an error; under the default SIGPIPE action
    // the process would have died silently.
    EXPECT_NE(r.err.find("Broken pipe"), std::string::npos) << r.err;
    // After the run a closed pipe kills again, as it did before.
    struct sigaction now {};
    // With a null new action, `sigaction` only reads the current one.
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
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
        // The audio case runs without the last two arguments, `--record-size` and its value.
        if (std::string(c.option) == "--record-audio") args.resize(args.size() - 2);
        program_call call;
        call.args = args;
        call.dir = dir;
        // The limit falls inside a unit of both formats. The video has a 70 byte header and 96006
        // bytes a frame, so 31 frames fit and 23747 bytes are left over; the WAV has 44 header
        // bytes, then 4 bytes per stereo sample, with 3 left over.
        call.file_size_limit = 3000003;
        const program_result run = run_program(call);
        const std::string& err = run.err;
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_EQ(line_count(err), 1u) << err;
        EXPECT_NE(err.find(c.file), std::string::npos) << err;
        const std::string data = read_file(dir + "/" + c.file);
        if (std::string(c.option) == "--record-video") {
            const size_t header = y4m_header(320, 200).size();
            ASSERT_GT(data.size(), header);
            // 6 bytes are the "FRAME" line, 96000 the planes: 64000 luma and twice 16000 chroma.
            EXPECT_EQ((data.size() - header) % (6 + 96000), 0u) << data.size();
            EXPECT_EQ(parse_y4m(data).frames.size(), (data.size() - header) / (6 + 96000));
        } else {
            const wav_file w = parse_wav(data);
            EXPECT_EQ(w.problem, "");
            EXPECT_GT(w.data_bytes, 2000000u);
            EXPECT_EQ(w.data_bytes % 4, 0u);
            EXPECT_EQ(w.data_size, w.data_bytes);
            // The RIFF size leaves out its own 8 bytes of the 44 byte header, hence 36 more than
            // the sound.
            EXPECT_EQ(w.riff_size, w.data_bytes + 36);
        }
    }
}

// An output written to standard output itself gets it alone: the text
// screen would otherwise land over a file's start or after a pipe's stream.
TEST(Recording, AnOutputOnStandardOutputKeepsTheTextScreenOffIt)
{
    const scratch_folder scratch("record");
    for (const char* option : {"--frame-log", "--text-log", "--record-audio", "--record-video"}) {
        program_call call;
        call.args = headless_run({"--record-size", "16x16", option, scratch / "file"});
        // Takes out `--record-size` and its value but leaves the option and its path last, where
        // the second run replaces the path.
        if (std::string(option) != "--record-video") call.args.erase(call.args.end() - 4, call.args.end() - 2);
        const program_result to_file = run_program(call);
        ASSERT_EQ(to_file.status, 0) << to_file.err;
        // Shows that the text screen does reach standard output when the recording goes elsewhere;
        // otherwise the comparison below would prove little.
        EXPECT_NE(to_file.out.find("statistics"), std::string::npos) << to_file.out;
        call.args.back() = "/dev/stdout";
        const program_result to_stdout = run_program(call);
        EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
        EXPECT_EQ(to_stdout.err, "");
        // The two runs are separate, so this also relies on equal runs giving equal bytes.
        EXPECT_TRUE(to_stdout.out == read_file(scratch / "file")) << option << ": " << to_stdout.out.size();
    }
}

}  // namespace
