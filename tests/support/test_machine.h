// Test helpers around the emulated PC: a fresh headless machine on the
// virtual clock, and the exit status of a path that ends the program.
#pragma once
#include <functional>
#include <string>

#include "platform/platform.h"

// Settings of a test machine: headless, virtual clock, the given key script
// and data folder (empty: the default search).
platform_config test_machine_config(const std::string& keys = "", const std::string& data_dir = "");

// A fresh machine at time 0 in text mode 3, with those settings.
void reset_test_machine(const std::string& keys = "", const std::string& data_dir = "");

// A fresh machine with `config`, and the driver's globals as at program
// start.
void reset_driver_machine(const platform_config& config);

// Runs `body`; the status of the platform_ended it throws (platform_exit,
// a key read with no key left), or -1 when it returns normally.
int exit_status_of(const std::function<void()>& body);

// What a whole run printed on the host, and its exit status.
struct run_result {
    int status;
    std::string out;
    std::string err;
};

// Runs `entry` as the host's main would, capturing standard output and error.
run_result run_captured(const platform_config& config, dos_entry entry);
