// The WebAssembly builds have no dynamic loader: every library is linked
// into the one module, so no symbol comes from a shared library.
#include "platform/pc/shared_library.h"

std::string shared_library_file(const char*) { return ""; }
