// The arguments of a headless run of the built program with seed 1: on the
// virtual clock, the same run every time, unless a test asks for the real one.
#pragma once
#include <string>
#include <vector>

// The greeting and the setup answered, and no second pass: one whole pass.
constexpr const char* WHOLE_PASS_KEYS = "5:enter 6:n";

// What varies between the tests' runs besides the options they add.
struct run_choices {
    std::string keys = WHOLE_PASS_KEYS;         // empty: no --keys (the test gives its own)
    std::string data = VELMARIK_TEST_DATA_DIR;  // empty: no --data (the test gives its own, or none)
    std::string clock = "virtual";
};

// "--headless --clock C --seed 1 --keys K --data D", then `extra`.
std::vector<std::string> headless_run(const std::vector<std::string>& extra = {}, const run_choices& choices = {});
