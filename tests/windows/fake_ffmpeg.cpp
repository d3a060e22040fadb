// A stand-in for ffmpeg.exe in the Windows checks under wine
// (tools/check_windows.sh), which has no ffmpeg of its own: it reads the
// inputs --record gives it (pipe:3 and pipe:4) to their ends, both at once as
// ffmpeg does, and writes into its output ("file:NAME", the last argument)
// how many bytes each held. VELMARIK_FAKE_FFMPEG=stall reads nothing and
// waits for ever; =fail says what ffmpeg says of a full disk and exits 1.
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

static long long drain(int fd)
{
    char buf[65536];
    long long total = 0;
    for (int n; (n = _read(fd, buf, sizeof buf)) > 0;) total += n;
    return total;
}

int main(int argc, char** argv)
{
    const char* mode = std::getenv("VELMARIK_FAKE_FFMPEG");
    const std::string output = argc > 1 ? argv[argc - 1] : "";
    if (mode && std::strcmp(mode, "stall") == 0)
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    if (mode && std::strcmp(mode, "fail") == 0) {
        std::fprintf(stderr, "[matroska @ 0x1d2e3f40] Error opening %s: No space left on device\nConversion failed!\n",
                     output.c_str());
        return 1;
    }
    long long video = 0;
    std::thread audio_reader([&] { video = drain(3); });
    const long long audio = drain(4);
    audio_reader.join();
    if (output.rfind("file:", 0) != 0) return 2;
    FILE* f = std::fopen(output.c_str() + 5, "wb");
    if (!f) return 1;
    std::fprintf(f, "video %lld\naudio %lld\n", video, audio);
    return std::fclose(f) == 0 ? 0 : 1;
}
