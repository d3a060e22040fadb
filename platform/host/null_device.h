// The host's device that takes and gives nothing. Each host has its own
// file.
#pragma once

const char* null_device();
