// Scripted keys on the virtual clock: kbhit never consumes, getch jumps to
// the next key, extended keys come as two codes, the script can run out.
#include <gtest/gtest.h>

#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "support/test_machine.h"

namespace {

TEST(Keyboard, KeyWaitsOnlyOnceTheClockReachesIt)
{
    reset_test_machine("2:a");
    EXPECT_FALSE(kbhit());
    wait_seconds(1);
    EXPECT_FALSE(kbhit());
    wait_seconds(1);
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(clock_now_ns(), 2000000000);
}

TEST(Keyboard, KbhitNeverConsumes)
{
    reset_test_machine("0:x");
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'x');
    EXPECT_FALSE(kbhit());
}

TEST(Keyboard, GetchJumpsToTheNextScriptedKey)
{
    reset_test_machine("1.5:y 4.25:N");
    EXPECT_EQ(getch(), 'y');
    EXPECT_EQ(clock_now_ns(), 1500000000);
    EXPECT_EQ(getch(), 'N');
    EXPECT_EQ(clock_now_ns(), 4250000000);
}

TEST(Keyboard, WaitingKeyIsReadWithoutTimePassing)
{
    reset_test_machine("1:a");
    wait_seconds(3);
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(clock_now_ns(), 3000000000);
}

TEST(Keyboard, ExtendedKeyGivesZeroThenItsScanCode)
{
    reset_test_machine("0:alt+esc 0:f1 0:enter");
    EXPECT_EQ(getch(), 0);
    EXPECT_TRUE(kbhit());  // the scan code still waits
    EXPECT_EQ(getch(), 1);
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 0x3B);
    EXPECT_EQ(getch(), 13);
    EXPECT_FALSE(kbhit());
}

TEST(Keyboard, ExhaustedScriptEndsWithStatus3InsteadOfHanging)
{
    reset_test_machine("1:a");
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(exit_status_of([] { getch(); }), 3);
    reset_test_machine();
    EXPECT_EQ(exit_status_of([] { getch(); }), 3);
}

TEST(Keyboard, BufferHoldsFifteenKeystrokesLikeTheBios)
{
    std::string script;
    for (int i = 0; i < 20; ++i) script += "0:" + std::string(1, static_cast<char>('a' + i)) + " ";
    reset_test_machine(script);
    std::string read;
    while (kbhit()) read += static_cast<char>(getch());
    EXPECT_EQ(read, "abcdefghijklmno");
}

TEST(Keyboard, ResetForgetsWaitingKeys)
{
    reset_test_machine("0:a 0:f2");
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(getch(), 0);  // leaves the scan code of F2 pending
    reset_test_machine();
    EXPECT_FALSE(kbhit());
}

TEST(Keyboard, MalformedScriptIsRefused) { EXPECT_THROW(reset_test_machine("1:nokey"), std::invalid_argument); }

}  // namespace
