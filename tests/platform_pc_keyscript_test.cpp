// The key script: times, key names, order and errors.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/pc/keyscript.h"
#include "support/param_names.h"

namespace {

struct key_case {
    const char* item;
    int64_t time_ns;
    uint8_t ascii;
    uint8_t scan;
};

void PrintTo(const key_case& c, std::ostream* os) { *os << '"' << c.item << '"'; }

class KeyScriptItem : public ::testing::TestWithParam<key_case> {};

TEST_P(KeyScriptItem, GivesTheConsoleKeystroke)
{
    const key_case& c = GetParam();
    const std::vector<scripted_key> keys = parse_key_script(c.item);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].time_ns, c.time_ns);
    EXPECT_EQ(keys[0].key.ascii, c.ascii);
    EXPECT_EQ(keys[0].key.scan, c.scan);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyScriptItem,
    ::testing::Values(key_case{"0:y", 0, 'y', 0x15}, key_case{"1:N", 1000000000, 'N', 0x31},
                      key_case{"2.5:7", 2500000000, '7', 0x08}, key_case{".25::", 250000000, ':', 0x27},
                      key_case{"3:space", 3000000000, 32, 0x39}, key_case{"3:ENTER", 3000000000, 13, 0x1C},
                      key_case{"0:esc", 0, 27, 0x01}, key_case{"0:Tab", 0, 9, 0x0F},
                      key_case{"0:backspace", 0, 8, 0x0E}, key_case{"0:up", 0, 0, 0x48}, key_case{"0:down", 0, 0, 0x50},
                      key_case{"0:left", 0, 0, 0x4B}, key_case{"0:right", 0, 0, 0x4D}, key_case{"0:f1", 0, 0, 0x3B},
                      key_case{"0:F10", 0, 0, 0x44}, key_case{"0:f11", 0, 0, 0x57}, key_case{"0:f12", 0, 0, 0x58},
                      key_case{"0:alt+esc", 0, 0, 0x01}, key_case{"0:Alt+X", 0, 0, 0x2D},
                      key_case{"0:alt+a", 0, 0, 0x1E}, key_case{"1.000000001:q", 1000000001, 'q', 0x10}),
    [](const ::testing::TestParamInfo<key_case>& info) {
        // "2.5:7" as "7_At2Dot5".
        const std::string item = info.param.item;
        const size_t colon = item.find(':');
        return name_from_text(item.substr(colon + 1)) + "_At" + name_from_text(item.substr(0, colon));
    });

TEST(KeyScript, SortsByTimeAndKeepsTheOrderOfEqualTimes)
{
    const std::vector<scripted_key> keys = parse_key_script("  5:c\t1:a 1:b\n");
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].key.ascii, 'a');
    EXPECT_EQ(keys[1].key.ascii, 'b');
    EXPECT_EQ(keys[2].key.ascii, 'c');
}

TEST(KeyScript, EmptyScriptHasNoKeys) { EXPECT_TRUE(parse_key_script("   ").empty()); }

TEST(KeyScript, RejectsMalformedItemsNamingThem)
{
    for (const char* bad :
         {"5", "x:a", "-1:a", "1:", "1:ab", "1:f13", "1:f0", "1:alt+1", "1e3:a", "1:é", "+2:a", "1..2:a", ":a"}) {
        try {
            parse_key_script(std::string("1:a ") + bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("'") + bad + "'"), std::string::npos) << e.what();
        }
    }
}

TEST(KeyScript, SecondsAreExactNanoseconds)
{
    int64_t ns = 0;
    ASSERT_TRUE(parse_seconds("0.1", ns));
    EXPECT_EQ(ns, 100000000);
    ASSERT_TRUE(parse_seconds("123.456789012", ns));
    EXPECT_EQ(ns, 123456789012);
    ASSERT_TRUE(parse_seconds("7.", ns));
    EXPECT_EQ(ns, 7000000000);
    EXPECT_FALSE(parse_seconds("", ns));
    EXPECT_FALSE(parse_seconds(".", ns));
    EXPECT_FALSE(parse_seconds("99999999999", ns));
}

}  // namespace
