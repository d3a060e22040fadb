// The looks' table.
#include "platform/look/looks.h"

#include <cstddef>

#include "look_params.h"

// Square is nearest in a rectangle of whole multiples (placement.cpp), so
// the shader draws it as nearest; it leaves black around the picture, so
// no recording takes it.
static constexpr look_row looks[] = {
    {scale_mode::sharp, "sharp", LOOK_SHARP, true},
    {scale_mode::nearest, "nearest", LOOK_NEAREST, true},
    {scale_mode::square, "square", LOOK_NEAREST, false},
    {scale_mode::crt, "crt", LOOK_CRT, true},
};

static constexpr bool rows_in_scale_mode_order()
{
    for (size_t i = 0; i < std::size(looks); ++i)
        if (looks[i].look != static_cast<scale_mode>(i)) return false;
    return true;
}
static_assert(rows_in_scale_mode_order(), "the looks' rows follow scale_mode's order, one row each");

std::span<const look_row> look_table() { return looks; }

const look_row& look_of(scale_mode look) { return looks[static_cast<size_t>(look)]; }

const look_row* find_look(const std::string& name)
{
    for (const look_row& row : looks)
        if (name == row.name) return &row;
    return nullptr;
}
