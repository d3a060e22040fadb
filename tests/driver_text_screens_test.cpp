// The text-mode screens: centred output, the greeting, the setup screen's
// keys and choices, and the end screen's rows, columns and colours.
#include <gtest/gtest.h>

#include <string>

#include "driver/3dcube.h"
#include "platform/pc/clock.h"
#include "platform/pc/textcon.h"
#include "support/test_machine.h"

namespace {

class TextScreenTest : public ::testing::Test {
protected:
    void SetUp() override { start(""); }
    void TearDown() override { driver_reset_for_tests(); }

    // A fresh machine whose keyboard holds `keys` (names as in --keys) at once.
    static void start(const std::string& keys)
    {
        std::string script;
        for (size_t from = 0; from < keys.size();) {
            size_t to = keys.find(' ', from);
            if (to == std::string::npos) to = keys.size();
            script += "0:" + keys.substr(from, to - from) + " ";
            from = to + 1;
        }
        reset_driver_machine(test_machine_config(script));
    }

    // The text of row `row` from column `col` (both from 1), `length` cells.
    static std::string text_at(int col, int row, int length)
    {
        std::string text;
        for (int i = 0; i < length; ++i) text += static_cast<char>(text_cells()[(row - 1) * 80 + col - 1 + i] & 0xFF);
        return text;
    }
    static int colour_at(int col, int row) { return text_cells()[(row - 1) * 80 + col - 1] >> 8 & 0x0F; }
    static std::string row_text(int row) { return text_at(1, row, 80); }
    static std::string trimmed_row(int row)
    {
        std::string text = row_text(row);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    struct choices {
        int16_t music = -1, rate = -1, device = -1, loop = -1;
    };
    static choices setup()
    {
        choices c;
        get_setup_info(&c.music, &c.rate, &c.device, &c.loop);
        return c;
    }
};

TEST_F(TextScreenTest, CtrPrintfCentresOnTheCursorRow)
{
    struct centring {
        int length;
        int column;
    };
    const centring cases[] = {{60, 10}, {61, 10}, {79, 1}, {64, 8}, {59, 11}, {29, 26}, {1, 40}};
    int row = 1;
    for (const centring& c : cases) {
        gotoxy(33, row);
        const std::string text(c.length, '#');
        ctr_printf(text.c_str());
        EXPECT_EQ(std::string(c.column - 1, ' ') + text, trimmed_row(row)) << c.length << " characters";
        ++row;
    }
}

TEST_F(TextScreenTest, SayHelloShowsTheNoticeForFourSeconds)
{
    const int64_t before = clock_now_ns();
    say_hello();
    EXPECT_NEAR(4e9, static_cast<double>(clock_now_ns() - before), 1e6);

    for (int row : {1, 8, 12, 15, 25}) EXPECT_EQ("", trimmed_row(row)) << row;
    for (int row : {9, 10, 11, 13, 14}) {
        EXPECT_EQ("     ", text_at(1, row, 5)) << row;
        EXPECT_NE(' ', text_at(6, row, 1)[0]) << row;
    }
    const std::string rights = row_text(9);
    for (const char* word : {"Velmarik", "1994", "Tarnex Group"}) EXPECT_NE(std::string::npos, rights.find(word));
    EXPECT_NE(std::string::npos, row_text(13).find("Velmarik"));
    EXPECT_NE(std::string::npos, row_text(14).find("Corvane Engine"));
}

TEST_F(TextScreenTest, EnterAtOnceLeavesTheMusicOff)
{
    start("enter n");
    const choices c = setup();
    EXPECT_EQ(0, c.music);
    EXPECT_EQ(0, c.loop);
    EXPECT_EQ(-1, c.rate);
    EXPECT_EQ(-1, c.device);

    EXPECT_EQ("Special thanx go to him for releasing such a quality product!", trimmed_row(2).substr(9));
    EXPECT_GE(trimmed_row(1).size(), 1u);
    EXPECT_LE(trimmed_row(1).size(), 79u);
    EXPECT_EQ("    Music: Off", trimmed_row(7));
    EXPECT_EQ("Do you want the demo to loop (Y/N)?", trimmed_row(11));
    EXPECT_EQ(std::string(25, ' ') + "Please type either \"Y\" or \"N\"", trimmed_row(24));
}

// Each label is written over the longest one before it, one full round on.
TEST_F(TextScreenTest, SpaceCyclesTheChoicesAndLeavesNoTrace)
{
    struct choice {
        int spaces;
        const char* label;
        int16_t music, device, rate;
    };
    const choice table[] = {
        {5, "Off", 0, -1, -1},
        {6, "PC Speaker (ack)", 1, 0, 7000},
        {7, "Sound Blaster Quality - Low    (286 / Slow 386)", 1, 7, 5000},
        {8, "Sound Blaster Quality - Normal (386 / Slow 486)", 1, 7, 7000},
        {9, "Sound Blaster Quality - High   (486 / Pentium?)", 1, 7, 15000},
        {10, "Off", 0, -1, -1},
    };
    for (const choice& t : table) {
        std::string keys;
        for (int i = 0; i < t.spaces; ++i) keys += "space ";
        start(keys + "enter y");
        const choices c = setup();
        EXPECT_EQ("    Music: " + std::string(t.label), trimmed_row(7)) << t.spaces << " spaces";
        EXPECT_EQ(t.music, c.music) << t.spaces << " spaces";
        EXPECT_EQ(t.device, c.device) << t.spaces << " spaces";
        EXPECT_EQ(t.rate, c.rate) << t.spaces << " spaces";
        EXPECT_EQ(1, c.loop);
    }
}

TEST_F(TextScreenTest, OtherKeysChangeNoChoice)
{
    start("a f1 1 space x enter y");
    const choices c = setup();
    EXPECT_EQ("    Music: PC Speaker (ack)", trimmed_row(7));
    EXPECT_EQ(1, c.music);
    EXPECT_EQ(0, c.device);
    EXPECT_EQ(7000, c.rate);
}

TEST_F(TextScreenTest, TheLoopQuestionTakesYOrNInEitherCase)
{
    struct answer {
        const char* keys;
        int16_t loop;
    };
    const answer answers[] = {
        {"enter y", 1},      {"enter Y", 1}, {"enter n", 0}, {"enter N", 0}, {"enter x 1 enter esc space f1 N", 0},
        {"enter q z Y n", 1}};
    for (const answer& a : answers) {
        start(a.keys);
        EXPECT_EQ(a.loop, setup().loop) << a.keys;
        EXPECT_EQ("Do you want the demo to loop (Y/N)?", trimmed_row(11)) << a.keys;
    }
}

TEST_F(TextScreenTest, EndScreenRowsColumnsAndColours)
{
    gotoxy(1, 5);
    write_end_screen();
    const char* const rows[] = {
        "",
        "Official Tarnex Distribution Sites:",
        "    The Midnight Forge BBS   (312) 555-0142  [Chicago, IL]",
        "    Crystal Lattice BBS      (503) 555-0187  [Portland, OR]",
        "    Northern Relay BBS       (612) 555-0119  [Minneapolis, MN]",
        "",
        "You can write to us at:",
        "    Tarnex Group",
        "    2217 Quarry Hill Road",
        "    Harlow Springs, OH 45999",
        "",
        "See ya in the future, probably in a world we create!",
    };
    for (int i = 0; i < 12; ++i) EXPECT_EQ(rows[i], trimmed_row(5 + i)) << "row " << 5 + i;
    for (int row = 17; row <= 25; ++row) EXPECT_EQ("", trimmed_row(row)) << row;

    EXPECT_EQ(11, colour_at(1, 6));
    for (int row = 7; row <= 9; ++row) {
        EXPECT_EQ(9, colour_at(5, row));
        EXPECT_EQ(14, colour_at(30, row));
        EXPECT_EQ('(', text_at(30, row, 1)[0]);
    }
    EXPECT_EQ(11, colour_at(1, 11));
    for (int row = 12; row <= 14; ++row) EXPECT_EQ(10, colour_at(5, row));
    EXPECT_EQ(15, colour_at(1, 16));

    // Standard output is light grey again, from column 1 of the next row.
    con_printf("x");
    EXPECT_EQ(7, colour_at(1, 18));
    EXPECT_EQ("x", trimmed_row(18));
}

}  // namespace
