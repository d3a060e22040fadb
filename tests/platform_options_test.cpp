// The host command line.
#include <gtest/gtest.h>
#include <xmp.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/command_line_checks.h"
#include "platform/options.h"
#include "support/parsed_arguments.h"
#include "support/program_run.h"

namespace {

TEST(Options, DefaultsWithoutArguments)
{
    const parsed_arguments p = parse_arguments({});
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
    const parsed_arguments p = parse_arguments({"--data",
                                                "/d",
                                                "--headless",
                                                "--clock",
                                                "virtual",
                                                "--fps",
                                                "0",
                                                "--seed",
                                                "4294967295",
                                                "--keys",
                                                "1:y 2:n",
                                                "--frame-log",
                                                "f.log",
                                                "--snapshot",
                                                "1.5:a.png",
                                                "--snapshot=3:b:c.png",
                                                "--text-log",
                                                "t.log",
                                                "--snapshot",
                                                "end:e.PNG",
                                                "--record-audio",
                                                "s.wav",
                                                "--fullscreen",
                                                "--scale=square",
                                                "4"});
    ASSERT_EQ(p.status, -1) << p.err;
    const platform_config& c = p.line.config;
    EXPECT_EQ(c.data_dir, "/d");
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.clock, clock_kind::virtual_clock);
    EXPECT_EQ(c.fps, 0);
    EXPECT_TRUE(c.has_seed);
    EXPECT_EQ(c.seed, 4294967295u);
    EXPECT_EQ(c.keys, parse_key_script("1:y 2:n"));
    EXPECT_EQ(c.frame_log, "f.log");
    EXPECT_EQ(c.text_log, "t.log");
    ASSERT_EQ(c.snapshots.size(), 3u);
    EXPECT_DOUBLE_EQ(c.snapshots[0].seconds, 1.5);
    EXPECT_EQ(c.snapshots[0].path, "a.png");
    EXPECT_EQ(c.snapshots[1].path, "b:c.png");
    EXPECT_FALSE(c.snapshots[1].at_end);
    EXPECT_EQ(c.snapshots[2].path, "e.PNG");
    EXPECT_TRUE(c.snapshots[2].at_end);
    EXPECT_EQ(c.record_audio, "s.wav");
    EXPECT_TRUE(c.fullscreen);
    EXPECT_EQ(c.scale, scale_mode::square);
    EXPECT_TRUE(p.line.has_start);
    EXPECT_EQ(p.line.start, "4");
}

TEST(Options, NegativeNumberIsTheStart)
{
    const parsed_arguments p = parse_arguments({"-5", "--headless"});
    ASSERT_EQ(p.status, -1) << p.err;
    EXPECT_EQ(p.line.start, "-5");
    EXPECT_TRUE(p.line.config.headless);
}

TEST(Options, DoubleDashEndsTheOptions)
{
    const parsed_arguments p = parse_arguments({"--headless", "--", "--fps"});
    ASSERT_EQ(p.status, -1) << p.err;
    EXPECT_EQ(p.line.start, "--fps");
    EXPECT_EQ(p.line.config.fps, 70);
}

TEST(Options, HelpAndVersion)
{
    for (const char* option : {"--help", "-h"}) {
        const parsed_arguments help = parse_arguments({"--headless", option});
        EXPECT_EQ(help.status, 0) << option;
        EXPECT_EQ(help.out, usage_text()) << option;
    }
    // The usage shows both names on one line.
    EXPECT_NE(usage_text().find("\n  -h, --help "), std::string::npos) << usage_text();
    const parsed_arguments version = parse_arguments({"--version"});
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
        {{"--record-video", "v.y4m", "--record-size", "641x400"}, "641x400"},
        {{"--record-video", "v.y4m", "--record-size", "640x401"}, "640x401"},
        {{"--record-video", "v.y4m", "--record-size", "640"}, "'640'"},
        {{"--record-video", "v.y4m", "--record-size", "640x"}, "640x"},
        {{"--record-video", "v.y4m", "--record-size", "x400"}, "x400"},
        {{"--record-video", "v.y4m", "--record-size", "640X400"}, "640X400"},
        {{"--record-video", "v.y4m", "--record-size", "-640x400"}, "-640x400"},
        {{"--record-video", "v.y4m", "--record-size", "0x0"}, "0x0"},
        {{"--record-video", "v.y4m", "--record-size", "8x8"}, "8x8"},
        {{"--record-video", "v.y4m", "--record-size", "3842x400"}, "3842x400"},
        {{"--record-video", "v.y4m", "--record-size", "640x2402"}, "640x2402"},
        {{"--record-video", "v.y4m", "--record-size"}, "--record-size"},
        {{"--record-size", "640x400"}, "--record-size"},
        {{"--record-look", "crt"}, "--record-look"},
        {{"--record-video", "v.y4m", "--record-look", "wavy"}, "wavy"},
        {{"--record", "demo.avi"}, "demo.avi"},
        {{"--record", "mkv"}, "'mkv'"},
        {{"--record-video", ""}, "--record-video"},
    };
    for (const auto& c : cases) {
        const parsed_arguments p = parse_arguments(c.args);
        EXPECT_EQ(p.status, 2) << c.named;
        const std::string first_line = p.err.substr(0, p.err.find('\n'));
        EXPECT_NE(first_line.find(c.named), std::string::npos) << first_line;
        EXPECT_NE(p.err.find(usage_text()), std::string::npos);
        EXPECT_TRUE(p.out.empty());
    }
}

TEST(Options, RecordingForms)
{
    const parsed_arguments a = parse_arguments({"--record-video", "v.y4m", "--record-audio", "a.wav"});
    EXPECT_EQ(a.status, -1) << a.err;
    EXPECT_EQ(a.line.config.record_video, "v.y4m");
    EXPECT_EQ(a.line.config.record_audio, "a.wav");  // in the window too
    EXPECT_EQ(a.line.config.record_width, 640);
    EXPECT_EQ(a.line.config.record_height, 400);
    const parsed_arguments b = parse_arguments({"--record=demo.MKV", "--record-size", "1280x800"});
    EXPECT_EQ(b.status, -1) << b.err;
    EXPECT_EQ(b.line.config.record, "demo.MKV");
    EXPECT_EQ(b.line.config.record_width, 1280);
    EXPECT_EQ(b.line.config.record_height, 800);
    EXPECT_EQ(parse_arguments({"--record", "demo.mp4"}).status, -1);
}

// An option whose argument names a FILE is an output, whose file every
// output check sees (the same-file, data-file and standard-output checks
// read output_options), and an output's argument names its FILE.
TEST(Options, EachFileArgumentIsAnOutputOfItsOwnFile)
{
    for (const option_row& o : option_table()) {
        const std::string argument = o.argument ? o.argument : "";
        EXPECT_EQ(argument.find("FILE") != std::string::npos, o.writes != nullptr) << o.name;
        if (!o.writes) continue;
        // A value of the argument's form: "T:FILE.png" as "1:out.png",
        // "FILE.mkv|.mp4" as "out.mkv".
        std::string value = argument.substr(0, argument.find('|'));
        value.replace(value.find("FILE"), 4, "out");
        if (value.rfind("T:", 0) == 0) value[0] = '1';
        const parsed_arguments p = parse_arguments({"--headless", o.name, value.c_str()});
        ASSERT_EQ(p.status, -1) << p.err;
        const std::vector<named_output> outputs = output_options(p.line.config);
        ASSERT_EQ(outputs.size(), 1u) << o.name;
        EXPECT_STREQ(outputs[0].option, o.name);
        EXPECT_EQ(outputs[0].path, value.substr(value.find(':') + 1)) << o.name;
    }
}

// The built program answers before it starts anything; its standard output
// and error together.
program_result run_binary(const std::string& option)
{
    program_call call;
    call.args = {option};
    call.err_into_out = true;
    return run_program(call);
}

TEST(Binary, VersionHelpAndUsageErrors)
{
    const program_result version = run_binary("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("velmarik ", 0), 0u) << version.out;
    // The host's facts follow: the libxmp the program runs on, as loaded.
    EXPECT_NE(version.out.find("\nlibxmp " + std::string(xmp_version) + "\n"), std::string::npos) << version.out;
    EXPECT_NE(version.out.find("\nLicense: MIT (Expat)"), std::string::npos) << version.out;
    for (const char* option : {"--help", "-h"}) {
        const program_result help = run_binary(option);
        EXPECT_EQ(help.status, 0) << option;
        EXPECT_EQ(help.out, usage_text()) << option;
    }
    const program_result unknown = run_binary("--no-such-option");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out.rfind("velmarik: unknown option '--no-such-option'\n", 0), 0u) << unknown.out;
}

}  // namespace
