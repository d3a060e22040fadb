// The point sets that timed parts start from, built with the era's random
// draws or from fixed layouts; exposed so their tests can check them.
#pragma once
#include "engine/trx_3d.h"

constexpr int STAR_COUNT = 80;
constexpr int LOGO_BALLS = 53;
constexpr int CREDIT_BALLS = 8;

// The space trip's 80 stars inside the cube of trx::_3d_clipping: seven
// draws per star (x, its sign, y, its sign, z, its sign, the colour).
void space_trip_stars(point_type_3d* stars);

// The logo of vball_tarnex: the word in records 0 to 51, the far ball in 52.
// Sets x, y and z only.
void vball_tarnex_logo(point_type_3d* logo);

// The credits' 8 balls inside the cube of trx::_3d_clipping, nine draws
// each (x, y, z with their signs, then the signs of the three velocities).
void credits_balls(point_type_3d* balls);
