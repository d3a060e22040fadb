// The running program's folder, as the host tells it: each host has its own
// file in platform/host/<host>/.
#pragma once
#include <string>

// The running program's folder, or "" when it is unknown.
std::string program_folder();
