// The vector balls' look, shared by the ball sheet and the program's icon:
// a sphere lit from the upper left, and the tilted checks of the checkered
// ball.
#pragma once

#include "art.h"

// Brightness of the sphere at unit normal n (x right, y down, z towards the
// viewer), 0 (unlit) to 1 (highlight).
float sphere_light(vec3 n);

// Whether the checkered ball shows its second (white) colour at unit normal n:
// 12 segments around, 6 bands from pole to pole, tilted.
bool second_check(vec3 n);
