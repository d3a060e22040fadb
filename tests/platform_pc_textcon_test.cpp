// The 80x25 text console: the two kinds of output, scrolling, clreol and
// the plain-text dump.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/machine.h"
#include "platform/pc/textcon.h"
#include "platform/pc/vga.h"
#include "support/test_machine.h"

namespace {

class TextConsole : public ::testing::Test {
protected:
    void SetUp() override { reset_test_machine(); }
    static unsigned short cell(int col, int row) { return text_cells()[(row - 1) * 80 + (col - 1)]; }
    static std::string row_text(int row)
    {
        std::string s;
        for (int col = 1; col <= 80; ++col) s += static_cast<char>(cell(col, row) & 0xFF);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
};

TEST_F(TextConsole, StartsBlankInLightGreyWithTheCursorHome)
{
    EXPECT_EQ(vga_get_mode(), 3);
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 1);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(text_cells()[i], 0x0720);
    EXPECT_EQ(text_dump(), "");
}

TEST_F(TextConsole, StandardOutputLineFeedStartsANewLineInColumnOne)
{
    gotoxy(5, 3);
    con_printf("ab\ncd %d", 42);
    EXPECT_EQ(row_text(3), "    ab");
    EXPECT_EQ(row_text(4), "cd 42");
    EXPECT_EQ(wherex(), 6);
    EXPECT_EQ(wherey(), 4);
    EXPECT_EQ(cell(1, 4), 0x0700 | 'c');
}

TEST_F(TextConsole, ColourOutputLineFeedKeepsTheColumnAndReturnGoesToColumnOne)
{
    gotoxy(5, 3);
    textcolor(14);
    cprintf("ab\ncd\r\nef");
    EXPECT_EQ(row_text(3), "    ab");
    EXPECT_EQ(row_text(4), "      cd");
    EXPECT_EQ(row_text(5), "ef");
    EXPECT_EQ(cell(7, 4), 0x0E00 | 'c');
    EXPECT_EQ(cell(1, 5), 0x0E00 | 'e');
    con_printf("g");
    EXPECT_EQ(cell(3, 5), 0x0700 | 'g');  // standard output stays light grey
}

TEST_F(TextConsole, LongTextWrapsToTheNextRow)
{
    gotoxy(79, 1);
    con_printf("abc");
    EXPECT_EQ(row_text(1), std::string(78, ' ') + "ab");
    EXPECT_EQ(row_text(2), "c");
}

TEST_F(TextConsole, ScrollsAtTheBottomRow)
{
    for (int i = 1; i <= 26; ++i) con_printf("line %d\n", i);
    // 26 lines and the cursor on a fresh bottom row: lines 1 and 2 scrolled off.
    EXPECT_EQ(row_text(1), "line 3");
    EXPECT_EQ(row_text(24), "line 26");
    EXPECT_EQ(row_text(25), "");
    EXPECT_EQ(wherey(), 25);
    gotoxy(1, 25);
    textcolor(10);
    cprintf("x\n");
    EXPECT_EQ(row_text(24), "x");
    EXPECT_EQ(wherex(), 2);
}

TEST_F(TextConsole, WritingTheLastCellScrolls)
{
    gotoxy(80, 25);
    con_printf("z");
    EXPECT_EQ(row_text(24), std::string(79, ' ') + "z");
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 25);
}

TEST_F(TextConsole, ClreolClearsFromTheCursorOnly)
{
    gotoxy(1, 24);
    con_printf("Use the spacebar to change selection");
    gotoxy(5, 24);
    clreol();
    EXPECT_EQ(row_text(24), "Use");
    EXPECT_EQ(wherex(), 5);
    EXPECT_EQ(wherey(), 24);
}

TEST_F(TextConsole, ClrscrAndOffScreenGotoxy)
{
    con_printf("junk\njunk");
    clrscr();
    EXPECT_EQ(text_dump(), "");
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 1);
    gotoxy(81, 1);
    gotoxy(0, 5);
    gotoxy(3, 26);
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 1);
}

TEST_F(TextConsole, DumpTrimsTrailingBlanksAndEmptyRows)
{
    gotoxy(3, 2);
    con_printf("hello   ");
    gotoxy(1, 5);
    con_printf("x");
    gotoxy(1, 7);
    con_printf("     ");
    EXPECT_EQ(text_dump(), "\n  hello\n\n\nx\n");
}

// What a screen reader is given: the same rows, the characters of code
// page 437 in UTF-8 (box drawing, accents), a cell of code 0 as a blank.
TEST_F(TextConsole, Utf8DumpSpellsCodePage437AsTheTextLogDoes)
{
    gotoxy(2, 2);
    con_printf("\xC9\xCD\xBB caf\x82   ");
    gotoxy(1, 4);
    con_printf("x");
    std::vector<uint16_t> cells(text_cells(), text_cells() + TEXT_COLUMNS * TEXT_ROWS);
    cells[3 * TEXT_COLUMNS + 1] = 0x0700;
    cells[3 * TEXT_COLUMNS + 2] = 0x0700 | 'y';
    EXPECT_EQ(text_screen_utf8(cells.data()), "\n \u2554\u2550\u2557 caf\u00E9\n\nx y\n");
    EXPECT_EQ(text_dump(), "\n \xC9\xCD\xBB caf\x82\n\nx\n");
}

TEST_F(TextConsole, ModeThreeClearsTheScreen)
{
    con_printf("before");
    vga_set_mode(0x13);
    vga_set_mode(0x03);
    EXPECT_EQ(text_dump(), "");
    EXPECT_EQ(wherex(), 1);
}

}  // namespace
