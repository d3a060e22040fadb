// The generated pictures as files: the PCX form that image tools and the
// demo's reader both take, their palettes (the shared block, the entries
// the parts draw with) and a repeat run of the generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assets/data_files.h"
#include "support/data_pictures.h"
#include "support/files.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"

namespace {

// Checks the picture files from two sides: as raw bytes on disk and as the image and palette the
// demo's reader makes of them. The suite setup loads both forms once for each non-module entry of
// DATA_FILES into one shared list, which the tests then only read. One group of tests holds the
// raw bytes against fixed header values, a strict decoder or the reader's result; another looks
// only at the decoded colours. The last test leaves the list alone and runs the generator again
// into a scratch folder to compare whole files.
struct data_picture {
    std::string number;
    bytes file, image, palette;  // image and palette as the demo's reader gives them
};

// Reads a 16-bit value stored low byte first: the bytes 0x3F, 0x01 give 63 | 256 = 319.
int word(const bytes& file, int at) { return file[at] | file[at + 1] << 8; }

// The three channels are added as ints, so the sum cannot wrap round to 0 for a colour that is not
// black.
bool black(const bytes& palette, int i) { return palette[i * 3] + palette[i * 3 + 1] + palette[i * 3 + 2] == 0; }

// Decodes the pixel data line by line: every run must end within its line
// and the data must end right at the palette marker. Returns the fault, or
// an empty string with `image` filled.
std::string decode_lines(const bytes& file, bytes& image)
{
    image.clear();
    // The tail is one marker byte and 768 palette bytes. The subtraction is unsigned, so the
    // caller must first make sure that the file is longer than header and tail together.
    const size_t end = file.size() - 769;
    size_t in = 128;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320;) {
            if (in >= end) return "the data ends in line " + std::to_string(y);
            const uint8_t b = file[in++];
            int n = 1;
            uint8_t v = b;
            // Both top bits set mark a run with its length in the low six bits: 0xC5, 0x07 gives
            // five pixels of 7. A single pixel of 0xC0 or more therefore has to be stored as a run
            // too, 0xC1 and then its value.
            if (b >= 0xC0) {
                // A length of 0 counts as 256 pixels, so 0xC0 still moves x forward and the loop
                // ends.
                n = (b & 0x3F) ? (b & 0x3F) : 256;
                if (in >= end) return "a run without its value";
                v = file[in++];
            }
            // Checked before the pixels are added: at x 300 a run of 20 just fits, one of 21 is a
            // fault.
            if (x + n > 320) return "a run crosses the end of line " + std::to_string(y);
            image.insert(image.end(), size_t(n), v);
            x += n;
        }
    // The checks above never let `in` pass `end`, so the difference is a true count of leftover
    // bytes.
    if (in != end) return std::to_string(end - in) + " bytes between the pixels and the marker";
    return "";
}

class DataPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const data_file& f : DATA_FILES) {
            if (f.module) continue;
            loaded_picture loaded = load_data_picture(f.name);
            // Drops the nine characters of "VELMARIK.", so "VELMARIK.20" is found under "20".
            pictures.push_back({std::string(f.name).substr(9),
                                read_bytes(std::string(VELMARIK_TEST_DATA_DIR) + "/" + f.name), std::move(loaded.image),
                                std::move(loaded.palette)});
        }
    }
    static void TearDownTestSuite() { pictures.clear(); }

    // An unknown number gives an empty picture instead of a failure here, so callers check the
    // palette size before they index into it.
    static const data_picture& picture(const std::string& number)
    {
        for (const data_picture& p : pictures)
            if (p.number == number) return p;
        static const data_picture none;
        return none;
    }

    // Static because the framework builds a new fixture object for each test, while the files are
    // loaded once.
    static std::vector<data_picture> pictures;
};

std::vector<data_picture> DataPictures::pictures;

TEST_F(DataPictures, EveryFileHasTheStandardHeaderAndPaletteMarker)
{
    for (const data_picture& p : pictures) {
        SCOPED_TRACE("VELMARIK." + p.number);
        // Room for the header, the tail and at least one byte of pixel data; the reads below rely
        // on it.
        ASSERT_GT(p.file.size(), 128u + 769u);
        EXPECT_EQ(p.file[0], 10);  // manufacturer
        EXPECT_EQ(p.file[1], 5);   // version with a 256-colour palette
        EXPECT_EQ(p.file[2], 1);   // run-length encoded
        EXPECT_EQ(p.file[3], 8);   // bits per pixel
        EXPECT_EQ(word(p.file, 4), 0);
        EXPECT_EQ(word(p.file, 6), 0);
        // The window's corners are inclusive, so 319 and 199 mean 320 by 200 pixels.
        EXPECT_EQ(word(p.file, 8), 319);
        EXPECT_EQ(word(p.file, 10), 199);
        EXPECT_EQ(p.file[65], 1);  // planes
        EXPECT_EQ(word(p.file, 66), 320);
        EXPECT_EQ(p.file[p.file.size() - 769], 0x0C);
    }
}

TEST_F(DataPictures, LinesDecodeOnTheirOwnAndAsTheReaderDecodesThem)
{
    for (const data_picture& p : pictures) {
        SCOPED_TRACE("VELMARIK." + p.number);
        ASSERT_GT(p.file.size(), 128u + 769u);
        bytes lines;
        const std::string fault = decode_lines(p.file, lines);
        ASSERT_EQ(fault, "");
        EXPECT_TRUE(lines == p.image);
    }
}

TEST_F(DataPictures, PaletteValuesSurviveTheReadersShiftExactly)
{
    for (const data_picture& p : pictures) {
        SCOPED_TRACE("VELMARIK." + p.number);
        ASSERT_EQ(p.palette.size(), 768u);
        for (int i = 0; i < 768; ++i) {
            const uint8_t stored = p.file[p.file.size() - 768 + i], v = p.palette[i];
            // Example: 41 is stored as 164 | 2 = 166, and 166 >> 2 is 41 again.
            ASSERT_EQ(v, stored >> 2) << "byte " << i;
            // Stored as (v << 2) | (v >> 4): 63 becomes 255, 0 stays 0.
            ASSERT_EQ(stored, uint8_t(v << 2 | v >> 4)) << "byte " << i;
        }
    }
}

TEST_F(DataPictures, SharedBlockIsTheSameInEveryPalette)
{
    const bytes& first = picture("02").palette;
    ASSERT_EQ(first.size(), 768u);
    EXPECT_TRUE(black(first, 0));
    for (int i = 1; i < 64; ++i) EXPECT_FALSE(black(first, i)) << "entry " << i;
    for (const data_picture& p : pictures) {
        SCOPED_TRACE("VELMARIK." + p.number);
        ASSERT_EQ(p.palette.size(), 768u);
        // Compares 192 bytes, three for each of the entries 0 to 63. This form of std::equal has
        // no end for the second range, so the size check above must come first.
        EXPECT_TRUE(std::equal(first.begin(), first.begin() + 64 * 3, p.palette.begin()));
    }
}

TEST_F(DataPictures, ShownPicturesUseMuchOfTheirPalette)
{
    for (const data_picture& p : pictures) {
        // These four are the font and ball sheets, not pictures shown whole.
        if (p.number == "02" || p.number == "04" || p.number == "13" || p.number == "15") continue;
        SCOPED_TRACE("VELMARIK." + p.number);
        const std::set<uint8_t> used(p.image.begin(), p.image.end());
        EXPECT_GE(used.size(), 64u);
    }
}

TEST_F(DataPictures, EntriesThePartsDrawWithAreVisible)
{
    struct fixed_entries {
        const char* number;
        int first, last;
    };
    static const fixed_entries visible[] = {
        {"20", 230, 244},  // stars
        {"20", 3, 3},      // carpet lines
        {"20", 223, 251},  // tunnel dots
        {"20", 224, 224},  // tunnel flash
        {"21", 208, 223},  // light cube points
        {"03", 237, 237},  // wire cube
        {"05", 160, 160},  // wire pyramid
    };
    for (const fixed_entries& e : visible) {
        const bytes& palette = picture(e.number).palette;
        ASSERT_EQ(palette.size(), 768u) << e.number;
        for (int i = e.first; i <= e.last; ++i) EXPECT_FALSE(black(palette, i)) << e.number << " entry " << i;
    }

    const bytes& trip = picture("20").palette;
    EXPECT_GE(luma(trip, 3), 32) << "the carpet needs a bright line colour";
    // Starts by comparing 224 with 223. Equal neighbours pass, so the next check is what rules out
    // a ramp that never fades.
    for (int i = 224; i <= 251; ++i) EXPECT_LE(luma(trip, i), luma(trip, i - 1)) << "tunnel entry " << i;
    EXPECT_GT(luma(trip, 223), luma(trip, 251));

    const bytes& cube = picture("21").palette;
    std::set<bytes> lights;
    // Each entry goes in as its three bytes; two equal colours would merge and leave fewer than
    // 16.
    for (int i = 208; i <= 223; ++i) lights.insert(bytes(cube.begin() + i * 3, cube.begin() + i * 3 + 3));
    EXPECT_EQ(lights.size(), 16u) << "the light cube's 16 colours are distinct";
}

TEST_F(DataPictures, GeneratorWritesTheSameFilesOnEveryRun)
{
    const std::filesystem::path generator = std::filesystem::path(VELMARIK_BINARY).parent_path() / "velmarik_gen";
    ASSERT_TRUE(std::filesystem::exists(generator));
    const scratch_folder scratch("gen");
    program_call call;
    call.program = generator;
    call.args = {scratch / "data"};
    const program_result r = run_program(call);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const data_file& f : DATA_FILES) {
        const bytes built = read_bytes(std::string(VELMARIK_TEST_DATA_DIR) + "/" + f.name);
        // Without this, two files that both read as empty would count as equal.
        EXPECT_FALSE(built.empty()) << f.name;
        EXPECT_TRUE(built == read_bytes(scratch / "data" + "/" + f.name)) << f.name;
    }
}

}  // namespace
