// The music player. libxmp loads the module from memory and renders it, as
// mono, at the mixing rate chosen on the setup screen; the emulated card
// (sound_card.h) turns that into the platform's 48000 Hz. Rendering happens
// in the platform's sound source: on the audio thread in the window, on the
// demo's thread as the virtual clock advances when headless. The demo's
// thread never waits for the music, and the BIOS clock is not touched.
//
// Thread safety: the source alone touches the libxmp player while it is
// installed. modsetup and modstop first uninstall it; sound_set_source
// returns only when no call of the source runs any more, so from then on
// the demo's thread owns the player. Channel volumes reach the source
// through atomics.
//
// Status of modsetup: 0 when the music plays, also when the platform found
// no audio device (it has warned; the player runs on, unheard, so the demo
// behaves alike with and without a device). Otherwise one of the codes below.
#include "modplayer/modplayer.h"

#include <xmp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "modplayer/sound_card.h"
#include "platform/pc/files.h"
#include "platform/pc/quoted_name.h"
#include "platform/pc/sound.h"

constexpr int16_t MOD_STATUS_NO_FILE = 1;            // missing or unreadable
constexpr int16_t MOD_STATUS_NOT_MODULE = 2;         // empty, cut short, garbage or a format libxmp does not play
constexpr int16_t MOD_STATUS_NO_PLAYER = 3;          // libxmp could not start
constexpr int16_t MOD_STATUS_NOT_FOUR_CHANNELS = 4;  // the volumes and the mixing are for four channels
constexpr int16_t MOD_STATUS_TOO_LARGE = 5;          // larger than MAX_MODULE_BYTES

// No module of the era came near this size; a larger file is refused.
constexpr long MAX_MODULE_BYTES = 16L << 20;
// Output frames converted per round inside the source.
constexpr int CHUNK_FRAMES = 1024;

// libxmp's context, created by modinit and kept for the whole run.
static xmp_context player = nullptr;
// True from a successful modsetup until modstop.
static bool playing = false;
// Channel volumes 0..64 from modvolume, applied by whoever owns the player.
static std::atomic<int> channel_volume[4] = {64, 64, 64, 64};
// Set by modvolume; the source applies the volumes when it sees it.
static std::atomic<bool> volume_changed{false};
// The emulated card's state, owned like the player.
static card_output card;
// The mixing-rate samples of one round (at most one per output frame).
static int16_t mix[CHUNK_FRAMES];

static void apply_volumes()
{
    for (int ch = 0; ch < 4; ++ch) xmp_channel_vol(player, ch, channel_volume[ch].load() * 100 / 64);
}

static void music_source(int16_t* out, int frames, void*)
{
    if (volume_changed.exchange(false)) apply_volumes();
    while (frames > 0) {
        const int n = std::min(frames, CHUNK_FRAMES);
        const int need = card_samples_needed(card, n);
        if (need > 0 && xmp_play_buffer(player, mix, need * int(sizeof(int16_t)), 0) != 0)
            std::fill(mix, mix + need, int16_t(0));
        card_convert(card, mix, out, n);
        out += 2 * n;
        frames -= n;
    }
}

// What reading a module file came to.
enum class module_read { whole, unreadable, too_large };

// Reads the whole data file through the platform. A file past the limit is
// known by reading up to it: its size may not fit a long, which has 32 bits
// in the WebAssembly builds.
static module_read read_module_file(const char* name, std::vector<uint8_t>& bytes)
{
    const int handle = file_open(name);
    if (handle < 0) return module_read::unreadable;
    module_read result = module_read::whole;
    uint8_t block[16384];
    for (;;) {
        const int n = file_read(handle, block, sizeof block);
        if (n == 0) break;
        if (n < 0) {
            result = module_read::unreadable;
            break;
        }
        if (long(bytes.size()) + n > MAX_MODULE_BYTES) {
            result = module_read::too_large;
            break;
        }
        bytes.insert(bytes.end(), block, block + n);
    }
    file_close(handle);
    return result;
}

// The full size of a four-channel module with 31 samples ("M.K." and its
// kin): header, patterns (as many as the highest in the order list) and
// samples; 0 for any other file. libxmp plays such a module cut short in its
// samples with them missing, which is no longer the music.
static long four_channel_mod_size(const std::vector<uint8_t>& b)
{
    if (b.size() < 1084) return 0;
    const char* const tags[] = {"M.K.", "M!K!", "4CHN", "FLT4"};
    if (std::none_of(std::begin(tags), std::end(tags), [&](const char* t) { return std::memcmp(&b[1080], t, 4) == 0; }))
        return 0;
    int patterns = 0;
    for (int i = 0; i < 128; ++i) patterns = std::max(patterns, b[952 + i] + 1);
    long size = 1084 + 1024L * patterns;
    for (int i = 0; i < 31; ++i) size += 2L * (b[42 + 30 * i] << 8 | b[43 + 30 * i]);
    return size;
}

static int module_channels()
{
    xmp_module_info info{};
    xmp_get_module_info(player, &info);
    return info.mod ? info.mod->chn : 0;
}

const char* modplayer_file() { return "libxmp.so.4"; }

const char* modplayer_version() { return xmp_version; }

void modinit()
{
    if (!player) player = xmp_create_context();
}

void modvolume(int16_t v1, int16_t v2, int16_t v3, int16_t v4)
{
    const int16_t v[4] = {v1, v2, v3, v4};
    for (int ch = 0; ch < 4; ++ch) channel_volume[ch] = std::clamp<int>(v[ch], 0, 64);
    volume_changed = true;
}

// option1 and option2 (the demo always passes 4 and 0) are accepted and
// ignored: libxmp takes the channel count from the module itself, and the
// module's own order list decides where it loops.
void modsetup(const char* filename, int16_t option1, int16_t option2, int16_t mixing_rate, int16_t device,
              int16_t* status)
{
    (void)option1;
    (void)option2;
    int16_t result = 0;
    modstop();
    modinit();
    std::vector<uint8_t> bytes;
    const std::string path = quoted_name(data_file_path(filename));
    const std::string without = "; going on without this music";
    if (!player) {
        result = MOD_STATUS_NO_PLAYER;
        data_file_warning(filename, "cannot start the music player for " + path + without);
    } else if (const module_read read = read_module_file(filename, bytes); read == module_read::unreadable) {
        result = MOD_STATUS_NO_FILE;
        data_file_warning(filename, "cannot read " + path + without);
    } else if (read == module_read::too_large) {
        result = MOD_STATUS_TOO_LARGE;
        data_file_warning(filename, path + " is too large for a module (over " +
                                        std::to_string(MAX_MODULE_BYTES >> 20) + " MiB)" + without);
    } else if (bytes.empty()) {
        result = MOD_STATUS_NOT_MODULE;
        data_file_warning(filename, path + " is empty" + without);
    } else if (const long full = four_channel_mod_size(bytes); long(bytes.size()) < full) {
        result = MOD_STATUS_NOT_MODULE;
        data_file_warning(filename, path + " is cut short (" + std::to_string(bytes.size()) + " of " +
                                        std::to_string(full) + " bytes)" + without);
    } else if (xmp_load_module_from_memory(player, bytes.data(), long(bytes.size())) != 0) {
        result = MOD_STATUS_NOT_MODULE;
        data_file_warning(filename, path + " is not a module the music player can play" + without);
    } else if (const int channels = module_channels(); channels != 4) {
        xmp_release_module(player);
        result = MOD_STATUS_NOT_FOUR_CHANNELS;
        data_file_warning(filename, path + " has " + std::to_string(channels) +
                                        " channels; the music player plays four-channel modules only" + without);
    } else {
        card_output_reset(card, sound_card_for_device(device), mixing_rate);
        if (xmp_start_player(player, card.rate, XMP_FORMAT_MONO) != 0) {
            xmp_release_module(player);
            result = MOD_STATUS_NO_PLAYER;
            data_file_warning(filename, "cannot start the music player for " + path + without);
        } else {
            // The era's mixers did not interpolate; their grain is part of the sound.
            xmp_set_player(player, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
            volume_changed = false;
            apply_volumes();
            playing = true;
            sound_set_source(music_source, nullptr);
        }
    }
    if (status) *status = result;
}

void modstop()
{
    if (!playing) return;
    sound_set_source(nullptr, nullptr);
    xmp_end_player(player);
    xmp_release_module(player);
    playing = false;
}

void modreset()
{
    modstop();
    for (std::atomic<int>& volume : channel_volume) volume = 64;
    volume_changed = false;
    card = card_output{};
}
