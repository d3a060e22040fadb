// The looks of the picture: how the screen's pixels are drawn into a larger
// rectangle, by the window, the page and the recorders alike. Each look is a
// row of one table, which the options' readers, the tests of the usage and
// the manuals, and the shader's numbers follow.
#pragma once
#include <span>
#include <string>

enum class scale_mode { sharp, nearest, square, crt };

struct look_row {
    scale_mode look;
    const char* name;  // as --scale, --record-look and the page's ?scale= take it
    int shader;        // the fragment shader's u_look: one of look.frag's LOOK_ numbers
    bool recorded;     // --record-look takes it: it fills the whole 4:3 frame
};

// The looks, in the usage's order (scale_mode's, which the table follows).
std::span<const look_row> look_table();

// The row of `look`.
const look_row& look_of(scale_mode look);

// The look called `name`, or nullptr.
const look_row* find_look(const std::string& name);
