// The data generator: paints the twenty pictures and composes the two
// modules into the folder given, identically on every run.
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "music.h"
#include "picture.h"

struct painter {
    const char* number;
    void (*paint)(picture&);
};

static const painter painters[] = {
    {"02", paint_velmarik_02}, {"03", paint_velmarik_03}, {"04", paint_velmarik_04}, {"05", paint_velmarik_05},
    {"07", paint_velmarik_07}, {"09", paint_velmarik_09}, {"10", paint_velmarik_10}, {"11", paint_velmarik_11},
    {"12", paint_velmarik_12}, {"13", paint_velmarik_13}, {"14", paint_velmarik_14}, {"15", paint_velmarik_15},
    {"16", paint_velmarik_16}, {"17", paint_velmarik_17}, {"18", paint_velmarik_18}, {"19", paint_velmarik_19},
    {"20", paint_velmarik_20}, {"21", paint_velmarik_21}, {"22", paint_velmarik_22}, {"23", paint_velmarik_23},
};

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmarik_gen OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    mkdir(dir.c_str(), 0755);
    auto pic = std::make_unique<picture>();
    for (const painter& p : painters) {
        *pic = picture{};
        p.paint(*pic);
        const std::string path = dir + "/VELMARIK." + p.number;
        if (!write_pcx(path, *pic)) {
            std::fprintf(stderr, "velmarik_gen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (!write_modules(dir)) {
        std::fprintf(stderr, "velmarik_gen: cannot write the modules in %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
