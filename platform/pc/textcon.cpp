// The 80x25 colour text console on the machine's text cells.
#include "platform/pc/textcon.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/pc/clock_internal.h"
#include "platform/pc/cp437.h"
#include "platform/pc/machine.h"

static constexpr uint8_t LIGHT_GREY = 0x07;

static uint16_t& cell(int col, int row) { return machine.cells[(row - 1) * TEXT_COLUMNS + (col - 1)]; }

// The cursor moves below the bottom row: everything moves up one row and
// the bottom row is blank.
static void line_feed()
{
    if (machine.cursor_row < TEXT_ROWS) {
        ++machine.cursor_row;
        return;
    }
    for (int i = 0; i < TEXT_COLUMNS * (TEXT_ROWS - 1); ++i) machine.cells[i] = machine.cells[i + TEXT_COLUMNS];
    for (int col = 1; col <= TEXT_COLUMNS; ++col) cell(col, TEXT_ROWS) = 0x0720;
}

// Writes one character at the cursor; past column 80 the text goes on in
// column 1 of the next row.
static void put_char(char c, uint8_t attribute)
{
    cell(machine.cursor_col, machine.cursor_row) = static_cast<uint16_t>(static_cast<uint8_t>(c) | attribute << 8);
    if (++machine.cursor_col > TEXT_COLUMNS) {
        machine.cursor_col = 1;
        line_feed();
    }
}

static void write_text(const std::vector<char>& text, bool colour_output)
{
    const uint8_t attribute = colour_output ? machine.text_attribute : LIGHT_GREY;
    for (char c : text) {
        switch (c) {
        case '\n':
            // Standard output turns a line feed into carriage return and line
            // feed; colour output keeps the column.
            if (!colour_output) machine.cursor_col = 1;
            line_feed();
            break;
        case '\r':
            machine.cursor_col = 1;
            break;
        case '\a':
            break;
        case '\b':
            if (machine.cursor_col > 1) --machine.cursor_col;
            break;
        default:
            put_char(c, attribute);
            break;
        }
    }
}

static std::vector<char> format(const char* fmt, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::vector<char> text(length > 0 ? static_cast<size_t>(length) + 1 : 1);
    std::vsnprintf(text.data(), text.size(), fmt, args);
    text.pop_back();
    return text;
}

void clrscr()
{
    platform_poll();
    for (uint16_t& c : machine.cells) c = 0x0720;
    machine.cursor_col = 1;
    machine.cursor_row = 1;
}

void gotoxy(int col, int row)
{
    // Like the console library, a position off the screen is ignored.
    if (col < 1 || col > TEXT_COLUMNS || row < 1 || row > TEXT_ROWS) return;
    machine.cursor_col = col;
    machine.cursor_row = row;
}

int wherex() { return machine.cursor_col; }
int wherey() { return machine.cursor_row; }

void clreol()
{
    for (int col = machine.cursor_col; col <= TEXT_COLUMNS; ++col)
        cell(col, machine.cursor_row) = static_cast<uint16_t>(' ' | machine.text_attribute << 8);
}

// As in the console library, adding 128 makes the text blink; the
// background stays.
void textcolor(int color)
{
    machine.text_attribute = static_cast<uint8_t>((machine.text_attribute & 0x70) | (color & 0x8F));
}

void con_printf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::vector<char> text = format(fmt, args);
    va_end(args);
    write_text(text, false);
    platform_poll();
}

void cprintf(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::vector<char> text = format(fmt, args);
    va_end(args);
    write_text(text, true);
    platform_poll();
}

void ctr_printf(const char* text)
{
    const int length = static_cast<int>(std::strlen(text));
    gotoxy(40 - length / 2, wherey());
    con_printf("%s", text);
}

// The rows of `cells`, each character as `spell` writes it (0 as a blank),
// trailing blanks trimmed, trailing empty rows dropped, each row ending in
// "\n".
static std::string trimmed_rows(const uint16_t* cells, std::string (*spell)(uint8_t))
{
    std::vector<std::string> rows;
    for (int row = 0; row < TEXT_ROWS; ++row) {
        std::string line;
        for (int col = 0; col < TEXT_COLUMNS; ++col) {
            const uint8_t c = static_cast<uint8_t>(cells[row * TEXT_COLUMNS + col] & 0xFF);
            line += c == 0 ? std::string(" ") : spell(c);
        }
        line.erase(line.find_last_not_of(' ') + 1);
        rows.push_back(line);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string dump;
    for (const std::string& line : rows) dump += line + "\n";
    return dump;
}

std::string text_dump()
{
    return trimmed_rows(machine.cells, [](uint8_t c) { return std::string(1, static_cast<char>(c)); });
}

std::string text_screen_utf8(const uint16_t* cells) { return trimmed_rows(cells, cp437_utf8); }

// An SGR sequence for a text attribute: the PC numbers its colours blue,
// green, red from the lowest bit, ANSI red, green, blue.
static std::string ansi_colours(uint8_t attribute)
{
    static constexpr int ANSI_OF_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int fg = attribute & 0x0F;
    const int bg = attribute >> 4 & 0x07;
    std::string sgr = "\x1b[0;" + std::to_string(fg < 8 ? 30 + ANSI_OF_PC[fg] : 90 + ANSI_OF_PC[fg - 8]) + ";" +
                      std::to_string(40 + ANSI_OF_PC[bg]);
    if (attribute & 0x80) sgr += ";5";
    return sgr + "m";
}

std::string text_dump_ansi()
{
    // A cell that shows nothing: a blank (or 0) on black.
    auto shows_nothing = [](int col, int row) {
        const uint16_t c = cell(col, row);
        return ((c & 0xFF) == ' ' || (c & 0xFF) == 0) && (c >> 8 & 0x70) == 0;
    };
    std::vector<std::string> rows;
    for (int row = 1; row <= TEXT_ROWS; ++row) {
        int last = TEXT_COLUMNS;
        while (last > 0 && shows_nothing(last, row)) --last;
        std::string line;
        int attribute = -1;
        for (int col = 1; col <= last; ++col) {
            const uint16_t c = cell(col, row);
            if (c >> 8 != attribute) {
                attribute = c >> 8;
                line += ansi_colours(static_cast<uint8_t>(attribute));
            }
            line += cp437_utf8(static_cast<uint8_t>(c & 0xFF));
        }
        rows.push_back(line);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string dump;
    for (const std::string& line : rows) dump += line.empty() ? "\n" : line + "\x1b[0m\n";
    return dump;
}

const unsigned short* text_cells() { return machine.cells; }
