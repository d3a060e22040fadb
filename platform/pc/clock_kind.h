// Which clock a run's machine is on (--clock).
#pragma once

enum class clock_kind { real, virtual_clock };
