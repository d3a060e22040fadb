// The host command line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/options.h"

namespace {

struct parsed {
    int status;
    command_line line;
    std::string out;
    std::string err;
};

parsed parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "velmarik");
    parsed p;
    std::ostringstream out;
    std::ostringstream err;
    p.status = parse_command_line(static_cast<int>(args.size()), args.data(), p.line, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(Options, DefaultsWithoutArguments)
{
    const parsed p = parse({});
    EXPECT_EQ(p.status, -1);
    EXPECT_FALSE(p.line.has_start);
    EXPECT_FALSE(p.line.config.headless);
    EXPECT_EQ(p.line.config.clock, clock_kind::real);
    EXPECT_EQ(p.line.config.fps, 70);
    EXPECT_FALSE(p.line.config.has_seed);
    EXPECT_EQ(p.line.config.scale, scale_mode::sharp);
}

TEST(Options, EveryOptionAndStart)
{
    const parsed p = parse({"--data", "/d", "--headless", "--clock", "virtual", "--fps", "0", "--seed", "4294967295",
                            "--keys", "1:y 2:n", "--frame-log", "f.log", "--snapshot", "1.5:a.png", "--snapshot=3:b:c.png",
                            "--record-audio", "s.wav", "--fullscreen", "--scale=square", "4"});
    ASSERT_EQ(p.status, -1) << p.err;
    const platform_config& c = p.line.config;
    EXPECT_EQ(c.data_dir, "/d");
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.clock, clock_kind::virtual_clock);
    EXPECT_EQ(c.fps, 0);
    EXPECT_TRUE(c.has_seed);
    EXPECT_EQ(c.seed, 4294967295u);
    EXPECT_EQ(c.keys, "1:y 2:n");
    EXPECT_EQ(c.frame_log, "f.log");
    ASSERT_EQ(c.snapshots.size(), 2u);
    EXPECT_DOUBLE_EQ(c.snapshots[0].seconds, 1.5);
    EXPECT_EQ(c.snapshots[0].path, "a.png");
    EXPECT_EQ(c.snapshots[1].path, "b:c.png");
    EXPECT_EQ(c.record_audio, "s.wav");
    EXPECT_TRUE(c.fullscreen);
    EXPECT_EQ(c.scale, scale_mode::square);
    EXPECT_TRUE(p.line.has_start);
    EXPECT_EQ(p.line.start, "4");
}

TEST(Options, NegativeNumberIsTheStart)
{
    const parsed p = parse({"-5", "--headless"});
    ASSERT_EQ(p.status, -1) << p.err;
    EXPECT_EQ(p.line.start, "-5");
    EXPECT_TRUE(p.line.config.headless);
}

TEST(Options, DoubleDashEndsTheOptions)
{
    const parsed p = parse({"--headless", "--", "--fps"});
    ASSERT_EQ(p.status, -1) << p.err;
    EXPECT_EQ(p.line.start, "--fps");
    EXPECT_EQ(p.line.config.fps, 70);
}

TEST(Options, HelpAndVersion)
{
    const parsed help = parse({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, usage_text());
    const parsed version = parse({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("velmarik ", 0), 0u);
}

TEST(Options, UsageErrorsNameTheProblemAndGiveStatus2)
{
    const struct {
        std::vector<const char*> args;
        const char* named;
    } cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"-x"}, "-x"},
        {{"--fps"}, "--fps"},
        {{"--fps", "-1"}, "-1"},
        {{"--fps", "fast"}, "fast"},
        {{"--seed", "4294967296"}, "4294967296"},
        {{"--clock", "sundial"}, "sundial"},
        {{"--scale", "blurry"}, "blurry"},
        {{"--keys", "1:y soon:n"}, "soon:n"},
        {{"--snapshot", "a.png"}, "a.png"},
        {{"--snapshot", "2:"}, "2:"},
        {{"--headless=yes"}, "--headless"},
        {{"1", "2"}, "'2'"},
        {{"--clock", "virtual"}, "--headless"},
        {{"--record", "a.wav"}, "a.wav"},
    };
    for (const auto& c : cases) {
        const parsed p = parse(c.args);
        EXPECT_EQ(p.status, 2) << c.named;
        const std::string first_line = p.err.substr(0, p.err.find('\n'));
        EXPECT_NE(first_line.find(c.named), std::string::npos) << first_line;
        EXPECT_NE(p.err.find(usage_text()), std::string::npos);
        EXPECT_TRUE(p.out.empty());
    }
}

// The built program answers before it starts anything.
int run_binary(const std::string& args, std::string& output)
{
    FILE* p = ::popen(("'" + std::string(VELMARIK_BINARY) + "' " + args + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Binary, VersionHelpAndUsageErrors)
{
    std::string out;
    EXPECT_EQ(run_binary("--version", out), 0);
    EXPECT_EQ(out.rfind("velmarik ", 0), 0u) << out;
    out.clear();
    EXPECT_EQ(run_binary("--help", out), 0);
    EXPECT_EQ(out, usage_text());
    out.clear();
    EXPECT_EQ(run_binary("--no-such-option", out), 2);
    EXPECT_EQ(out.rfind("velmarik: unknown option '--no-such-option'\n", 0), 0u) << out;
}

}  // namespace
