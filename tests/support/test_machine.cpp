// Test helpers around the emulated PC.
#include "support/test_machine.h"

#include <gtest/gtest.h>

#include "driver/3dcube.h"
#include "platform/pc/exit.h"

platform_config test_machine_config(const std::string& keys, const std::string& data_dir)
{
    platform_config config;
    config.headless = true;
    config.clock = clock_kind::virtual_clock;
    config.keys = parse_key_script(keys);
    config.data_dir = data_dir;
    return config;
}

void reset_test_machine(const std::string& keys, const std::string& data_dir)
{
    platform_reset_for_tests(test_machine_config(keys, data_dir));
}

void reset_driver_machine(const platform_config& config)
{
    platform_reset_for_tests(config);
    driver_reset_for_tests();
}

int exit_status_of(const std::function<void()>& body)
{
    try {
        body();
    } catch (const platform_ended& e) {
        return e.status;
    }
    return -1;
}

run_result run_captured(const platform_config& config, dos_entry entry)
{
    std::string name = "velmarik";
    char* argv[] = {name.data(), nullptr};
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = platform_run(config, entry, 1, argv);
    return {status, ::testing::internal::GetCapturedStdout(), ::testing::internal::GetCapturedStderr()};
}
