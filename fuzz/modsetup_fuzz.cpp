// The music player on any module file: the input is written as the first
// module of a pass and started through modsetup with one of the setup
// screen's choices (picked by the input's length), played for a second of
// the headless clock when it loads, and stopped. A file that is there is
// never reported missing; a module refused plays nothing, and after modstop
// the sound is silence.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_machine.h"
#include "modplayer/modplayer.h"
#include "platform/pc/clock.h"
#include "platform/pc/sound_internal.h"

// The setup screen's music choices: device and mixing rate.
struct music_choice {
    int16_t device;
    int16_t mixing_rate;
};
static constexpr music_choice choices[] = {{0, 7000}, {7, 5000}, {7, 7000}, {7, 15000}};

// modsetup's status: 0 when the music plays, 1 when the file is missing or
// unreadable, another positive code for the other refusals.
static constexpr int16_t STATUS_NO_FILE = 1;

static void fail(const char* what, int value)
{
    std::fprintf(stderr, "modsetup_fuzz: %s (%d)\n", what, value);
    std::abort();
}

// Nothing is playing: the sound is silence.
static void check_silent(const char* when)
{
    int16_t sound[2 * 64];
    for (int16_t& s : sound) s = 1;
    sound_pull(sound, 64);
    for (int16_t s : sound)
        if (s != 0) fail(when, s);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    write_fuzz_data_file("VELMARIK.06", data, size);
    fresh_fuzz_machine();
    const music_choice& choice = choices[size % 4];
    modinit();
    modvolume(64, 64, 64, 64);
    int16_t status = -1;
    modsetup("VELMARIK.06", 4, 0, choice.mixing_rate, choice.device, &status);
    if (status < 0) fail("no status", status);
    if (status == STATUS_NO_FILE) fail("a file there was reported missing", status);
    if (status == 0)
        wait_seconds(1);
    else
        check_silent("sound from a refused module");
    modstop();
    check_silent("sound after modstop");
    return 0;
}
