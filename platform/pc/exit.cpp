// platform_exit.
#include "platform/pc/exit.h"

// Ends the run by throwing, so destructors in the unwound frames still run.
void platform_exit(int status) { throw platform_ended{status, ""}; }
