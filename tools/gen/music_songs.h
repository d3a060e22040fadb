// The two compositions, as modules ready to be written.
#pragma once
#include "mod_format.h"

// The composer both modules name in their sample table, as the music
// credit card shows him.
constexpr const char* MUSIC_COMPOSER_SAMPLE = "by Jarek Solvane";

mod_module compose_starward_drift();  // VELMARIK.06, the first module of a pass
mod_module compose_glass_horizon();   // VELMARIK.01, the second
