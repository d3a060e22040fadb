// Seeking (--from) and clips (--to), headless: from the seek's instant on, a
// seeked run's frame log, text log, sound, video and snapshots are the
// unbroken run's with the same seed and answers; a clip ends at its time with
// every output complete; a seek on the real clock goes on on it; the show
// times' forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/display_refresh.h"
#include "support/files.h"
#include "support/headless_run.h"
#include "support/parsed_arguments.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/wav.h"
#include "support/y4m.h"

namespace {

constexpr int64_t SECOND = 1000000000;
// Both runs of a case end here unless the demo ends first: well into the
// second pass (the first ends at about 250 s).
constexpr int64_t END_NS = 290 * SECOND;

std::string seconds_text(int64_t ns)
{
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64 ".%09" PRId64, ns / SECOND, ns % SECOND);
    return text;
}

// What a run wrote.
struct run_outputs {
    program_result result;
    std::string frames;
    std::string text;
    wav_file wav;
    y4m_file video;
    std::vector<std::string> shots;  // the snapshots asked for (empty when the run ended before one)
    std::string end_shot;            // the last screen
};

// A whole run with every output, the music at its best, seeded; the video
// small, since its frames are compared, not looked at.
run_outputs run_with_outputs(const std::vector<std::string>& options, const std::vector<int64_t>& shots_ns)
{
    const scratch_folder scratch("seek");
    std::vector<std::string> args = {"--frame-log",    scratch / "f.txt",
                                     "--text-log",     scratch / "t.txt",
                                     "--record-audio", scratch / "a.wav",
                                     "--record-video", scratch / "v.y4m",
                                     "--record-size",  "16x16",
                                     "--snapshot",     "end:" + scratch / "e.png",
                                     "--to",           seconds_text(END_NS)};
    for (size_t i = 0; i < shots_ns.size(); ++i)
        args.insert(args.end(), {"--snapshot", seconds_text(shots_ns[i]) + ":" + scratch / std::to_string(i) + ".png"});
    args.insert(args.end(), options.begin(), options.end());
    program_call call;
    call.args = headless_run(args, {.keys = ""});
    call.time_limit_s = 120;
    run_outputs o;
    o.result = run_program(call);
    o.frames = read_file(scratch / "f.txt");
    o.text = read_file(scratch / "t.txt");
    o.wav = parse_wav(read_file(scratch / "a.wav"));
    o.video = parse_y4m(read_file(scratch / "v.y4m"));
    for (size_t i = 0; i < shots_ns.size(); ++i) o.shots.push_back(read_file(scratch / std::to_string(i) + ".png"));
    o.end_shot = read_file(scratch / "e.png");
    return o;
}

// The text log from the screen in force at `ns` on: each screen's record
// begins with its kind and the time it is shown from.
std::string text_log_from(const std::string& log, int64_t ns)
{
    size_t in_force = 0;
    for (size_t at = 0; at < log.size(); at = log.find('\n', at) + 1) {
        const bool screen = log.compare(at, 5, "text ") == 0 || log.compare(at, 9, "graphics ") == 0;
        if (!screen) continue;
        const size_t time_at = log.find(' ', at) + 1;
        const std::string time = log.substr(time_at, log.find_first_of(" \n", time_at) - time_at);
        const size_t dot = time.find('.');
        const int64_t t = std::stoll(time.substr(0, dot)) * SECOND + std::stoll(time.substr(dot + 1));
        if (t > ns) break;
        in_force = at;
    }
    return log.substr(in_force);
}

// The first refresh at or after `ns`: as many as start before it.
int64_t first_refresh_from(int64_t ns) { return ns == 0 ? 0 : refreshes_until(ns - 1); }

struct seek_case {
    const char* name;
    const char* from;  // as written on the command line
    int64_t from_ns;   // the same in nanoseconds
    bool loop;
    // What makes the case what it says: the first line of its frame log
    // begins so (empty: no frame after the seek).
    const char* first_frame;
};

// A snapshot 1.5 s after the seek.
constexpr int64_t shot_after(const seek_case& c) { return c.from_ns + 1500000000; }

extern const seek_case seek_cases[];
extern const size_t seek_case_count;

class SeekedRun : public ::testing::TestWithParam<size_t> {
protected:
    // The unbroken run with a loop answer, its snapshots at every case's
    // time; made once for all the cases.
    static const run_outputs& unbroken(bool loop)
    {
        static std::optional<run_outputs> runs[2];
        if (!runs[loop]) {
            std::vector<int64_t> shots;
            for (size_t i = 0; i < seek_case_count; ++i) shots.push_back(shot_after(seek_cases[i]));
            runs[loop] = run_with_outputs({"--music", "high", "--loop", loop ? "yes" : "no"}, shots);
        }
        return *runs[loop];
    }
};

TEST_P(SeekedRun, IsTheUnbrokenRunFromItsInstantOn)
{
    const seek_case& c = seek_cases[GetParam()];
    const run_outputs& whole = unbroken(c.loop);
    ASSERT_EQ(whole.result.status, 0) << whole.result.err;
    // Without --music the music is the best Sound Blaster's.
    std::vector<std::string> options = {"--from", c.from};
    if (c.loop) options.insert(options.end(), {"--loop", "yes"});
    const run_outputs seeked = run_with_outputs(options, {shot_after(c)});
    ASSERT_EQ(seeked.result.status, 0) << seeked.result.err;
    EXPECT_EQ(seeked.result.out, whole.result.out) << "the final screen, with the statistics of the whole run";

    ASSERT_LE(seeked.frames.size(), whole.frames.size());
    EXPECT_EQ(seeked.frames, whole.frames.substr(whole.frames.size() - seeked.frames.size()));
    EXPECT_EQ(seeked.frames.substr(0, seeked.frames.find('\n')).rfind(c.first_frame, 0), 0u)
        << seeked.frames.substr(0, seeked.frames.find('\n'));

    EXPECT_EQ(seeked.text, text_log_from(whole.text, c.from_ns));

    ASSERT_EQ(seeked.wav.problem, "");
    ASSERT_EQ(whole.wav.problem, "");
    const size_t first_sample = 2 * static_cast<size_t>(samples_until(c.from_ns));
    const std::vector<int16_t> whole_from(whole.wav.samples.begin() + std::min(first_sample, whole.wav.samples.size()),
                                          whole.wav.samples.end());
    EXPECT_TRUE(seeked.wav.samples == whole_from)
        << seeked.wav.samples.size() << " samples against " << whole_from.size();

    const size_t first_frame = static_cast<size_t>(first_refresh_from(c.from_ns));
    const std::vector<std::string> whole_frames(
        whole.video.frames.begin() + std::min(first_frame, whole.video.frames.size()), whole.video.frames.end());
    EXPECT_TRUE(seeked.video.frames == whole_frames)
        << seeked.video.frames.size() << " video frames against " << whole_frames.size();

    EXPECT_TRUE(seeked.shots[0] == whole.shots[GetParam()]) << "the snapshot 1.5 s after the seek";
    EXPECT_EQ(seeked.shots[0].empty(), c.first_frame[0] == 0) << "taken once, if the run was still going";
    EXPECT_FALSE(seeked.end_shot.empty());
    EXPECT_TRUE(seeked.end_shot == whole.end_shot) << "the last screen";
}

// The show begins at the run's start here (answers given), so show times and
// run times agree. 80.117304420 s is the instant of the second ball part's
// first frame; 120 s falls among the slides before the credits.
const seek_case seek_cases[] = {
    {"AtTheStart", "0", 0, false, "space_trip 0 "},
    {"InsideAPart", "1:35", 95 * SECOND, false, "light_cube "},
    {"OnAPartsFirstFrame", "80.117304420", 80117304420, false, "vball_tarnex 0 "},
    {"JustAfterAPartsFirstFrame", "80.117304421", 80117304421, false, "vball_tarnex 1 "},
    {"InASlidesWait", "2m", 120 * SECOND, false, "credits 0 "},
    {"IntoTheSecondPass", "4m40.25s", 280250000000, true, "space_trip "},
    {"PastTheEndIsTheEndScreen", "270", 270 * SECOND, false, ""},
};
const size_t seek_case_count = std::size(seek_cases);

INSTANTIATE_TEST_SUITE_P(Times, SeekedRun, ::testing::Range<size_t>(0, seek_case_count),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(seek_cases[info.param].name);
                         });

// A clip ends at its show time with status 0 and every output complete: the
// text log's end there, the sound to that instant with its header's sizes,
// the frames up to the last refresh before it.
TEST(Clip, EndsAtItsTimeWithEveryOutputComplete)
{
    const scratch_folder scratch("clip");
    program_call call;
    call.args = headless_run(
        {"--from", "61", "--to", "1:03.5", "--frame-log", scratch / "f.txt", "--text-log", scratch / "t.txt",
         "--record-audio", scratch / "a.wav", "--record-video", scratch / "v.y4m", "--record-size", "16x16"},
        {.keys = ""});
    const program_result run = run_program(call);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string text = read_file(scratch / "t.txt");
    EXPECT_EQ(text, "graphics 0.000000000\nend 63.500000000\n");
    const wav_file wav = parse_wav(read_file(scratch / "a.wav"));
    ASSERT_EQ(wav.problem, "");
    EXPECT_EQ(wav.data_size, wav.data_bytes);
    EXPECT_EQ(wav.samples.size(), 2 * static_cast<size_t>(samples_until(63500000000) - samples_until(61 * SECOND)));
    const y4m_file video = parse_y4m(read_file(scratch / "v.y4m"));
    EXPECT_EQ(static_cast<int64_t>(video.frames.size()),
              first_refresh_from(63500000001) - first_refresh_from(61 * SECOND));
    // At one frame a refresh, the tunnel's 2.5 s.
    const std::string frames = read_file(scratch / "f.txt");
    EXPECT_NEAR(static_cast<double>(std::count(frames.begin(), frames.end(), '\n')), 2.5 * REFRESHES_PER_SECOND, 2.0);
}

// Shown, the setup screen comes before the show: a clip's end counts from
// the switch to graphics after it.
TEST(Clip, CountsFromTheShowsStartAfterTheSetupScreen)
{
    const scratch_folder scratch("clip-setup");
    program_call call;
    call.args = headless_run({"--to", "10", "--text-log", scratch / "t.txt"});
    const program_result run = run_program(call);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = read_file(scratch / "t.txt");
    EXPECT_EQ(text.rfind("text 0.000000000 ", 0), 0u) << "the greeting first";
    EXPECT_NE(text.find("\ngraphics 6.000000000\nend 16.000000000\n"), std::string::npos) << text;
}

// On the real clock the run reaches the seek's instant at once, then goes on
// in real time, with the frame the virtual clock's seek shows first and the
// same music.
TEST(RealClockSeek, GoesOnInRealTimeFromTheSameFrameAndSound)
{
    const scratch_folder scratch("real-seek");
    struct outputs {
        std::string first_frame;
        std::vector<int16_t> samples;
        std::chrono::steady_clock::duration took;
    };
    const auto seek_on = [&](const std::string& clock) {
        program_call call;
        call.args = headless_run({"--from", "50", "--to", "51.5", "--frame-log", scratch / (clock + ".txt"),
                                  "--record-audio", scratch / (clock + ".wav")},
                                 {.keys = "", .clock = clock});
        const auto before = std::chrono::steady_clock::now();
        const program_result run = run_program(call);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string frames = read_file(scratch / (clock + ".txt"));
        return outputs{frames.substr(0, frames.find('\n')), parse_wav(read_file(scratch / (clock + ".wav"))).samples,
                       std::chrono::steady_clock::now() - before};
    };
    const outputs real = seek_on("real");
    const outputs virtual_clock = seek_on("virtual");
    EXPECT_GE(real.took, std::chrono::milliseconds(1400)) << "the 1.5 s after the seek take their time";
    EXPECT_EQ(real.first_frame.rfind("flying_carpet ", 0), 0u) << real.first_frame;
    EXPECT_EQ(real.first_frame, virtual_clock.first_frame);
    EXPECT_FALSE(real.samples.empty());
    EXPECT_TRUE(real.samples == virtual_clock.samples) << "the music from the seek's instant on";
}

// Show times as video players write them; anything else is refused.
TEST(ShowTimes, TheirForms)
{
    const struct {
        const char* text;
        int64_t ns;
    } good[] = {
        {"95", 95 * SECOND},
        {"95.5", 95500000000},
        {"0", 0},
        {".25", 250000000},
        {"1:35", 95 * SECOND},
        {"01:35", 95 * SECOND},
        {"1:35.5", 95500000000},
        {"1:02:03", 3723 * SECOND},
        {"0:00", 0},
        {"1m35s", 95 * SECOND},
        {"2m", 120 * SECOND},
        {"95s", 95 * SECOND},
        {"1m0.5s", 60500000000},
        {"1h2m3s", 3723 * SECOND},
        {"90m", 5400 * SECOND},
        {"80.117304420", 80117304420},
    };
    for (const auto& g : good) {
        for (const char* option : {"--from", "--to"}) {
            const parsed_arguments r = parse_arguments({option, g.text});
            ASSERT_EQ(r.status, -1) << option << " " << g.text << ": " << r.err;
            const std::optional<int64_t>& got =
                std::string(option) == "--from" ? r.line.config.from_ns : r.line.config.to_ns;
            EXPECT_EQ(got, g.ns) << option << " " << g.text;
        }
    }
}

}  // namespace
