// Starting and ending the emulated PC: the host's entry into a run, and the
// tests' fresh machine.
#pragma once

#include "platform/pc/config.h"

// The DOS program's entry, run on the emulated PC: argv[1] is the start
// number when given.
using dos_entry = int (*)(int argc, char** argv);

// Brings up the chosen backend, runs `entry` and returns the process's exit
// status. Called once by the host's main.
int platform_run(const platform_config& config, dos_entry entry, int argc, char** argv);

// Tests: a fresh headless machine on the virtual clock at time 0, with the
// given settings (key script included), without running an entry. There
// platform_exit and a key read with no scripted key left throw
// platform_ended for the test to catch. An output file that cannot be
// created throws std::invalid_argument.
void platform_reset_for_tests(const platform_config& config);
