// What the keyboard tells a backend of Alt+Esc: that it waits, that the
// program read it, or that discard_waiting_keys dropped it unread; other
// keys, and an Alt+Esc the full buffer refused, say nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keyboard_internal.h"
#include "support/test_machine.h"

namespace {

std::vector<alt_esc_event> heard;

void hear(alt_esc_event event) { heard.push_back(event); }

std::string name_of(alt_esc_event event)
{
    switch (event) {
    case alt_esc_event::waiting:
        return "waiting";
    case alt_esc_event::read:
        return "read";
    case alt_esc_event::discarded:
        return "discarded";
    }
    return "?";
}

std::string names(const std::vector<alt_esc_event>& events)
{
    std::string text;
    for (alt_esc_event e : events) text += (text.empty() ? "" : " ") + name_of(e);
    return text;
}

struct alt_esc_case {
    const char* name;
    const char* keys;
    std::function<void()> program;
    const char* heard;
};

void PrintTo(const alt_esc_case& c, std::ostream* os) { *os << c.name; }

class AltEscNews : public ::testing::TestWithParam<alt_esc_case> {
protected:
    void SetUp() override
    {
        heard.clear();
        keyboard_watch_alt_esc(hear);
    }
    void TearDown() override { keyboard_watch_alt_esc(nullptr); }
};

TEST_P(AltEscNews, EachFateIsToldOnce)
{
    reset_test_machine(GetParam().keys);
    GetParam().program();
    EXPECT_EQ(names(heard), GetParam().heard);
}

// The driver's abort check: 0, then its scan code.
void read_both_codes()
{
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 1);
}

const alt_esc_case cases[] = {
    {"ReadByTheProgram", "0:alt+esc", read_both_codes, "waiting read"},
    {"DroppedAtAPartsStart", "0:alt+esc", discard_waiting_keys, "waiting discarded"},
    {"DroppedAmongOtherKeys", "0:a 0:alt+esc 0:f1", discard_waiting_keys, "waiting discarded"},
    {"NotYetDueIsNotWaiting", "5:alt+esc", [] { EXPECT_FALSE(kbhit()); }, ""},
    {"OtherKeysSayNothing", "0:esc 0:f1 0:alt+x",
     [] {
         discard_waiting_keys();
         EXPECT_FALSE(kbhit());
     },
     ""},
    // A discard ends with its call: the next Alt+Esc is read.
    {"ReadAfterADiscard", "0:alt+esc 1:alt+esc",
     [] {
         discard_waiting_keys();
         read_both_codes();
     },
     "waiting discarded waiting read"},
    {"RefusedByTheFullBufferNeverWaits", "0:a 0:b 0:c 0:d 0:e 0:f 0:g 0:h 0:i 0:j 0:k 0:l 0:m 0:n 0:o 0:alt+esc",
     discard_waiting_keys, ""},
};

INSTANTIATE_TEST_SUITE_P(Keyboard, AltEscNews, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Keyboard, AltEscWithoutAWatcherIsReadAsEver)
{
    keyboard_watch_alt_esc(nullptr);
    reset_test_machine("0:alt+esc");
    read_both_codes();
    EXPECT_FALSE(kbhit());
}

}  // namespace
