// The running program's folder under node. Needs nothing and cannot know
// it: /proc/self/exe is node itself, so the data is searched only in the
// current folder and the installed one (or given with --data).
#include "platform/host/program_folder.h"

std::string program_folder() { return ""; }
