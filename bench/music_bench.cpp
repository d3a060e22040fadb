// What one second of music costs the audio thread: libxmp rendering the
// second module at each mixing rate, then the card's conversion to 48000 Hz,
// in the 1024-frame rounds the player's source uses.
#include <benchmark/benchmark.h>
#include <xmp.h>

#include <string>
#include <vector>

#include "modplayer/sound_card.h"

static void BM_OneSecondOfMusic(benchmark::State& state)
{
    const int rate = int(state.range(0));
    const auto card = state.range(1) ? sound_card::pc_speaker : sound_card::sound_blaster;
    xmp_context ctx = xmp_create_context();
    const std::string path = std::string(VELMARIK_TEST_DATA_DIR) + "/VELMARIK.01";
    if (xmp_load_module(ctx, path.c_str()) != 0) {
        state.SkipWithError("cannot load VELMARIK.01");
        xmp_free_context(ctx);
        return;
    }
    xmp_start_player(ctx, rate, XMP_FORMAT_MONO);
    xmp_set_player(ctx, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
    card_output out;
    card_output_reset(out, card, rate);
    std::vector<int16_t> mix(1024), stereo(2048);
    for (auto _ : state) {
        for (int frames = 0; frames < 48000; frames += 1024) {
            const int need = card_samples_needed(out, 1024);
            xmp_play_buffer(ctx, mix.data(), need * 2, 0);
            card_convert(out, mix.data(), stereo.data(), 1024);
        }
        benchmark::DoNotOptimize(stereo.data());
    }
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
}
BENCHMARK(BM_OneSecondOfMusic)
    ->Args({5000, 0})
    ->Args({7000, 0})
    ->Args({15000, 0})
    ->Args({7000, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
