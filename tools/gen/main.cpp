// The data generator: paints the twenty pictures and composes the two
// modules into the folder given, identically on every run. On request it
// also writes proof prints of the pictures and the sheet cells, and the
// program's icon at the sizes asked for.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "assets/data_files.h"
#include "contact_sheet.h"
#include "icon.h"
#include "music.h"
#include "picture.h"

// One row of the table below. `number` is also the file extension, so row "02" is written as
// VELMARIK.02; `paint` has to fill the whole picture, palette included.
struct painter {
    const char* number;
    const char* role;
    void (*paint)(picture&);
};

// 01 and 06 have no row because write_modules writes those two. The row order is also the order in
// which the proof sheets receive the pictures.
static const painter painters[] = {
    {"02", "font3 sheet, credits", paint_velmarik_02},
    {"03", "wire cube", paint_velmarik_03},
    {"04", "font4 sheet", paint_velmarik_04},
    {"05", "wire pyramid", paint_velmarik_05},
    {"07", "slide", paint_velmarik_07},
    {"09", "slide", paint_velmarik_09},
    {"10", "opening 1, quote cards", paint_velmarik_10},
    {"11", "opening 2", paint_velmarik_11},
    {"12", "opening 3", paint_velmarik_12},
    {"13", "font2 sheet", paint_velmarik_13},
    {"14", "before the balls", paint_velmarik_14},
    {"15", "ball sheet", paint_velmarik_15},
    {"16", "slide", paint_velmarik_16},
    {"17", "slide, contact card", paint_velmarik_17},
    {"18", "slide", paint_velmarik_18},
    {"19", "slide", paint_velmarik_19},
    {"20", "space trip", paint_velmarik_20},
    {"21", "light cube", paint_velmarik_21},
    {"22", "before the advert", paint_velmarik_22},
    {"23", "advertisement card", paint_velmarik_23},
};
constexpr int PICTURES = int(sizeof painters / sizeof painters[0]);

// Returns 2, so a caller can tell a bad command line from a failed write, which exits with 1.
static int usage()
{
    std::fprintf(
        stderr, "usage: velmarik_gen OUTDIR [--contact-sheet FILE.png] [--cells FILE.png] [--icon SIZE:FILE.png]...\n");
    return 2;
}

int main(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '-') return usage();
    const std::string dir = argv[1];
    std::string contact_sheet, cells;
    struct icon_request {
        int size;
        std::string path;
    };
    std::vector<icon_request> icons;
    // Options come in pairs of flag and value. All are checked before the folder is touched, so a
    // usage error leaves existing data files alone. A repeated --icon adds another icon, while for
    // the other two the last value wins.
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc) return usage();
        if (std::strcmp(argv[i], "--contact-sheet") == 0)
            contact_sheet = argv[i + 1];
        else if (std::strcmp(argv[i], "--cells") == 0)
            cells = argv[i + 1];
        else if (std::strcmp(argv[i], "--icon") == 0) {
            char* end = nullptr;
            const long size = std::strtol(argv[i + 1], &end, 10);
            // "64:out.png" gives size 64 with `end` at the colon, so the path is "out.png". Text
            // without digits parses as 0 and fails the range test, and "64:" fails for its empty
            // path. The colon test must precede `end[1]`, which would otherwise be read past the
            // end of "64".
            if (size < 1 || size > 4096 || *end != ':' || end[1] == '\0') return usage();
            icons.push_back({int(size), end + 1});
        } else
            return usage();
    }
    mkdir(dir.c_str(), 0755);
    // Every data file is made anew, so that one the generator no longer
    // makes shows below.
    for (const data_file& f : DATA_FILES) unlink((dir + "/" + f.name).c_str());
    // On the heap because twenty pictures of 64768 bytes take about 1.3 MB. They must outlive the
    // loop, since `painted` points into them for the proof sheets.
    auto pics = std::make_unique<picture[]>(PICTURES);
    painted_picture painted[PICTURES];
    for (int i = 0; i < PICTURES; ++i) {
        pics[i] = picture{};
        painters[i].paint(pics[i]);
        painted[i] = {painters[i].number, painters[i].role, &pics[i]};
        const std::string path = dir + "/VELMARIK." + painters[i].number;
        if (!write_pcx(path, pics[i])) {
            std::fprintf(stderr, "velmarik_gen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (!write_modules(dir)) {
        std::fprintf(stderr, "velmarik_gen: cannot write the modules in %s\n", dir.c_str());
        return 1;
    }
    // Tests existence only, not contents. A name added to DATA_FILES without a painter or module
    // to write it stops the run here.
    for (const data_file& f : DATA_FILES) {
        struct stat written {};
        if (stat((dir + "/" + f.name).c_str(), &written) != 0) {
            std::fprintf(stderr, "velmarik_gen: made no %s\n", f.name);
            return 1;
        }
    }
    // The proofs come last, so a failure from here on still exits with 1 but leaves the data files
    // written.
    if (!contact_sheet.empty() && !write_contact_sheet(contact_sheet, painted, PICTURES)) {
        std::fprintf(stderr, "velmarik_gen: cannot write %s\n", contact_sheet.c_str());
        return 1;
    }
    if (!cells.empty() && !write_cell_sheet(cells, painted, PICTURES)) {
        std::fprintf(stderr, "velmarik_gen: cannot write %s\n", cells.c_str());
        return 1;
    }
    for (const icon_request& icon : icons)
        if (!write_icon(icon.path, icon.size)) {
            std::fprintf(stderr, "velmarik_gen: cannot write %s\n", icon.path.c_str());
            return 1;
        }
    return 0;
}
