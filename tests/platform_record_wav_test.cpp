// The sound recording, a WAV file: into a pipe with a streaming header, and
// after a killed run a file that plays to about its last second, counted
// from the first write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "platform/pc/config.h"
#include "platform/record/wav_writer.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/recorded_program.h"
#include "support/scratch_folder.h"
#include "support/test_machine.h"
#include "support/wav.h"

namespace {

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
    ASSERT_TRUE(wav.open(path, ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644), 48000, error)) << error;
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

}  // namespace
